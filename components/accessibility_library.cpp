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
    HMODULE ole32 = LoadLibraryA("ole32.dll");
    HMODULE oleaut32 = LoadLibraryA("oleaut32.dll");
    const bool bound =
        Bind(oleacc, "CreateStdAccessibleObject", library.createStdAccessibleObject) &&
        Bind(oleacc, "LresultFromObject", library.lresultFromObject) &&
        Bind(oleacc, "AccessibleObjectFromWindow", library.accessibleObjectFromWindow) &&
        Bind(ole32, "CoCreateInstance", library.coCreateInstance) &&
        Bind(oleaut32, "SysAllocStringLen", library.sysAllocStringLen);
    return bound ? &library : nullptr;
}

}  // namespace

const AccessibilityLibrary* AccessibilityLibrary::Get() {
    static AccessibilityLibrary* const library = Load();
    // Assistive technology's calls come through this thread's messages.
    thread_local const bool apartment = [] {
        using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
        CoInitializeExFunction initialize = nullptr;
        return Bind(GetModuleHandleA("ole32.dll"), "CoInitializeEx", initialize) &&
               SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
    return library && apartment ? library : nullptr;
}

}  // namespace brenvolt
