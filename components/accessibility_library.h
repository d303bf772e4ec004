// oleacc and OLE Automation, loaded the first time assistive technology asks one of our
// controls: a console that no screen reader reads starts without them. The objects made with
// them live in the user interface thread's COM apartment, made then too (com_apartment.h).
#pragma once

#include <windows.h>

#include <oleacc.h>

namespace brenvolt {

struct AccessibilityLibrary {
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject;
    decltype(&::LresultFromObject) lresultFromObject;
    decltype(&::AccessibleObjectFromWindow) accessibleObjectFromWindow;
    decltype(&::SysAllocStringLen) sysAllocStringLen;

    // Null when a library or a function is missing.
    static const AccessibilityLibrary* Get();
};

}  // namespace brenvolt
