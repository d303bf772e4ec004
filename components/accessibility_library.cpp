#include "components/accessibility_library.h"

#include "components/com_apartment.h"

namespace brenvolt {
namespace {

template <class Function>
bool Bind(HMODULE library, const char* name, Function& function) {
    function = library ? reinterpret_cast<Function>(
                             reinterpret_cast<void*>(GetProcAddress(library, name)))
                       : nullptr;
    return function != nullptr;
}

AccessibilityLibrary* Load() {
    static AccessibilityLibrary library{};
    // The objects made with them live in the user interface thread's apartment.
    if (!EnterComApartment()) return nullptr;
    HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE oleaut32 = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const bool bound =
        Bind(oleacc, "CreateStdAccessibleObject", library.createStdAccessibleObject) &&
        Bind(oleacc, "LresultFromObject", library.lresultFromObject) &&
        Bind(oleacc, "AccessibleObjectFromWindow", library.accessibleObjectFromWindow) &&
        Bind(oleaut32, "SysAllocStringLen", library.sysAllocStringLen);
    return bound ? &library : nullptr;
}

}  // namespace

const AccessibilityLibrary* AccessibilityLibrary::Get() {
    static AccessibilityLibrary* const library = Load();
    return library;
}

}  // namespace brenvolt
