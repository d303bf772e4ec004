// oleacc, COM and OLE Automation, loaded the first time assistive technology asks one of our
// controls: a console that no screen reader reads starts without them.
#pragma once

#include <windows.h>

#include <oleacc.h>

namespace brenvolt {

struct AccessibilityLibrary {
    decltype(&::CreateStdAccessibleObject) createStdAccessibleObject;
    decltype(&::LresultFromObject) lresultFromObject;
    decltype(&::AccessibleObjectFromWindow) accessibleObjectFromWindow;
    decltype(&::CoCreateInstance) coCreateInstance;
    decltype(&::SysAllocStringLen) sysAllocStringLen;

    // Null when a library or a function is missing. The calling thread, the user interface's,
    // is in a single-threaded COM apartment from the first call on.
    static const AccessibilityLibrary* Get();
};

}  // namespace brenvolt
