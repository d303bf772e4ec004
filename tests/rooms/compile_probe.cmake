# Compiles PROBE with the include folders INCLUDES and fails unless the outcome is EXPECTED
# ("builds" or "fails").
set(flags -std=c++20 -fsyntax-only)
foreach(folder ${INCLUDES})
    list(APPEND flags -I${folder})
endforeach()
# The compiler speaks English here whatever the locale of the test session.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C LANGUAGE=C
    ${COMPILER} ${flags} ${PROBE} RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    set(outcome builds)
else()
    set(outcome fails)
endif()
# Failing for any other reason than a header not found proves nothing.
if(outcome STREQUAL fails AND NOT output MATCHES "No such file or directory")
    message(FATAL_ERROR "${PROBE} fails, but not for a header it cannot see:\n${output}")
endif()
if(NOT outcome STREQUAL EXPECTED)
    message(FATAL_ERROR "${PROBE} ${outcome}, expected: ${EXPECTED}\n${output}")
endif()
message(STATUS "${PROBE} ${outcome}, as expected")
