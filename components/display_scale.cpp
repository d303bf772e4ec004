#include "components/display_scale.h"

namespace brenvolt {

// GetDpiForSystem says what this process was given: the system's DPI when its manifest declares
// it aware, 96 when Windows stretches it. Windows before 10 (1607) lacks it; there the screen's
// device context says the same.
DisplayScale DisplayScale::OfScreen() {
    using GetDpiForSystemFunction = UINT(WINAPI*)();
    if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
        if (const auto getDpiForSystem = reinterpret_cast<GetDpiForSystemFunction>(
                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")))) {
            return DisplayScale(static_cast<int>(getDpiForSystem()));
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kLayoutDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return DisplayScale(dpi);
}

Bounds DisplayScale::operator()(const Bounds& layout) const {
    const DisplayScale& scale = *this;
    const int left = scale(layout.left);
    const int top = scale(layout.top);
    return {left, top, scale(layout.left + layout.width) - left,
            scale(layout.top + layout.height) - top};
}

}  // namespace brenvolt
