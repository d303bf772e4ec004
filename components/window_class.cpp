/*
 * Registers a window class under a name on first use and returns that name for creating windows.
 */
#include "components/window_class.h"

namespace brenvolt {

const char* RegisterPlainWindowClass(const char* name, HICON icon) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // A second registration of the same name would fail, so an existing class is kept, first icon
    // included.
    if (GetClassInfoExA(GetModuleHandleA(nullptr), name, &existing)) return name;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
    return name;
}

}  // namespace brenvolt
