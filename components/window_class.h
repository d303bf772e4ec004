// Our own window classes: a plain window in the button-face colour whose behaviour all comes
// from the control that subclasses it.
#pragma once

#include <windows.h>

namespace brenvolt {

// Registers the class once per name; returns the name.
const char* RegisterPlainWindowClass(const char* name, HICON icon = nullptr);

}  // namespace brenvolt
