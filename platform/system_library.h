// A library of the system loaded when it is first needed, from the system folder only, and its
// functions bound by name.
#pragma once

#include <windows.h>

namespace brenvolt {

// Null when it is not there.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Binds the function of that name; false, and a null function, when the library or the function
// is missing.
template <class Function>
bool BindFunction(HMODULE library, const char* name, Function& function) {
    function =
        library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                : nullptr;
    return function != nullptr;
}

}  // namespace brenvolt
