/*
 * Fills one table of oleacc and oleaut32 functions on the first request and gives that same table
 * to later callers. The thread's COM apartment comes first, then the libraries. The outcome is
 * kept either way, so a failure is not tried again.
 */
#include "components/accessibility_library.h"

#include "components/com_apartment.h"
#include "platform/system_library.h"

namespace brenvolt {
namespace {

AccessibilityLibrary* Load() {
    static AccessibilityLibrary library{};
    // The objects made with them live in the user interface thread's apartment.
    if (!EnterComApartment()) return nullptr;
    HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
    HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
    // The chain stops at the first function not found, and the half-filled table is then withheld.
    const bool bound =
        BindFunction(oleacc, "CreateStdAccessibleObject", library.createStdAccessibleObject) &&
        BindFunction(oleacc, "LresultFromObject", library.lresultFromObject) &&
        BindFunction(oleacc, "AccessibleObjectFromWindow", library.accessibleObjectFromWindow) &&
        BindFunction(oleaut32, "SysAllocStringLen", library.sysAllocStringLen);
    return bound ? &library : nullptr;
}

}  // namespace

const AccessibilityLibrary* AccessibilityLibrary::Get() {
    static AccessibilityLibrary* const library = Load();
    return library;
}

}  // namespace brenvolt
