# Each room's target shows what links it the room's own headers, as "room/name.h", and no
# others: a header of a room that is not linked is not found. The headers are reached through
# links in the build folder, made anew at each configure.
function(brenvolt_room_headers target)
    set(root ${CMAKE_BINARY_DIR}/rooms/${target})
    file(REMOVE_RECURSE ${root})
    foreach(header ${ARGN})
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
        get_filename_component(folder ${root}/${name} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${name} SYMBOLIC)
    endforeach()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# The same for every header of the target's folder.
function(brenvolt_room target)
    file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    brenvolt_room_headers(${target} ${headers})
endfunction()
