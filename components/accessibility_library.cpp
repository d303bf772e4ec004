#include "components/accessibility_library.h"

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
    HMODULE oleacc = LoadLibraryA("oleacc.dll");
    HMODULE oleaut32 = LoadLibraryA("oleaut32.dll");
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
