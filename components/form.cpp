#include "components/form.h"

#include <commctrl.h>

#include "components/application.h"
#include "components/menu.h"
#include "components/page_control.h"
#include "components/timer.h"
#include "components/window_class.h"

namespace brenvolt {
namespace {

// No sizing border and no maximise box, so the user cannot resize the form; no WS_VISIBLE, so it
// stays hidden until show(). setClientSize measures with the same constants, so a style changed
// elsewhere would falsify its result.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

const char* FormWindowClass() {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    return RegisterPlainWindowClass("BrenvoltForm",
                                    icon ? icon : LoadIconA(nullptr, IDI_APPLICATION));
}

}  // namespace

TForm::TForm(TApplication& application, std::string name)
    : TControl(nullptr, std::move(name), nullptr, {0, 0, 100, 100},
               {FormWindowClass(), kFormStyle, kFormExStyle}, ""),
      application_(application),
      scale_(DisplayScale::OfScreen()) {
    form_ = this;
}

TForm::~TForm() {
    // The controls go while the window they live in is still there.
    destroyComponents();
    if (toolTip_) DestroyWindow(toolTip_);
}

void TForm::setClientSize(int layoutWidth, int layoutHeight) {
    const int width = scale_(layoutWidth);
    const int height = scale_(layoutHeight);
    RECT rect{0, 0, width, height};
    // The rectangle starts at 0,0 and grows outwards, left and top becoming negative, so the
    // differences below are the full window size.
    AdjustWindowRectEx(&rect, kFormStyle, menu_ != nullptr, kFormExStyle);
    SetWindowPos(handle(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more room than AdjustWindowRectEx allows for.
    RECT client{};
    GetClientRect(handle(), &client);
    // Asked for 400 and left with 380 by a second menu row, the window grows by 400 - 380 = 20.
    if (client.bottom != height) {
        RECT window{};
        GetWindowRect(handle(), &window);
        SetWindowPos(handle(), nullptr, 0, 0, window.right - window.left,
                     window.bottom - window.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::centerOnScreen() {
    RECT window{};
    GetWindowRect(handle(), &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // Primary screen, taskbar included: a window 800 wide on a screen of 1920 starts at (1920 -
    // 800) / 2 = 560.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::setMenu(TMainMenu& menu) {
    menu_ = &menu;
    SetMenu(handle(), menu.handle());
    DrawMenuBar(handle());
}

void TForm::show() {
    const bool first = !shown_;
    if (first) {
        shown_ = true;
        fire(onShow);
    }
    ShowWindow(handle(), SW_SHOWNORMAL);
    UpdateWindow(handle());
    // Posted: the queue gives it before any input that came meanwhile.
    if (first) PostMessageA(handle(), ShownMessage(), 0, 0);
}

UINT TForm::ShownMessage() {
    return WM_APP + 1;
}

void TForm::close() {
    SendMessageA(handle(), WM_CLOSE, 0, 0);
}

void TForm::addToolTip(HWND control, const std::string& text) {
    if (!toolTip_) {
        toolTip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        SendMessageA(toolTip_, TTM_SETMAXTIPWIDTH, 0, scale_(600));
    }
    std::string copy = text;
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // With this flag uId is a window handle. hwnd and uId together identify the tool, which lets
    // the delete below find an earlier entry.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = handle();
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = copy.data();
    // Said again, it replaces what the control's tip said.
    SendMessageA(toolTip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(toolTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Falls back to the first page control when none holds the focus, so that Ctrl+Tab works from
// elsewhere on the form; null if the form has no page control. A caller that needs the focus
// inside must check for itself.
TPageControl* TForm::pageControlHolding(HWND focus) {
    TPageControl* first = nullptr;
    for (TComponent* component : components()) {
        auto* pages = dynamic_cast<TPageControl*>(component);
        if (!pages) continue;
        if (!first) first = pages;
        if (focus == pages->handle() || IsChild(pages->handle(), focus)) return pages;
    }
    return first;
}

bool TForm::handleDialogKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    const HWND focus = GetFocus();
    TPageControl* pages = pageControlHolding(focus);
    if (!pages) return false;
    if (GetKeyState(VK_CONTROL) < 0) return pages->turnPage(backwards);
    // The fallback page control may not hold the focus; plain Tab is then left to the ordinary
    // dialog keys.
    if (focus != pages->handle() && !IsChild(pages->handle(), focus)) return false;
    return pages->stepFocus(focus, backwards);
}

HWND TForm::focusTarget() const {
    // The saved window may since have been destroyed, hidden or disabled, so each is tested before
    // it gets the focus.
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(handle(), lastFocus_) &&
        IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        return lastFocus_;
    }
    // The first child in tab order that takes the focus itself, a page control's strip too.
    for (HWND child = GetWindow(handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Reads the child's own style bit; IsWindowVisible would also ask whether the form itself
        // is visible.
        const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
    }
    return GetNextDlgTabItem(handle(), nullptr, FALSE);
}

void TForm::relayToToolTip(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!toolTip_) return;
    MSG relayed{control, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    const DWORD position = GetMessagePos();
    // Screen coordinates are signed: left of the primary monitor, 0xFFF6 must read as -10, not
    // 65526.
    relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SendMessageA(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void TForm::registerMenuItem(int id, TMenuItem* item) {
    menuItems_[id] = item;
}

void TForm::unregisterMenuItem(int id) {
    menuItems_.erase(id);
}

void TForm::registerTimer(UINT_PTR id, TTimer* timer) {
    timers_[id] = timer;
}

void TForm::unregisterTimer(UINT_PTR id) {
    timers_.erase(id);
}

bool TForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == ShownMessage()) {
        fire(onShown);
        result = 0;
        return true;
    }
    switch (message) {
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                const auto item = menuItems_.find(LOWORD(wParam));
                // A greyed item is not chosen, whoever sends its command.
                if (item != menuItems_.end()) {
                    if (item->second->enabled()) item->second->click();
                    result = 0;
                    return true;
                }
            }
            return false;
        case WM_TIMER: {
            const auto timer = timers_.find(wParam);
            if (timer == timers_.end()) return false;
            timer->second->tick();
            result = 0;
            return true;
        }
        case WM_ACTIVATE:
            // Leaving: remember the control with the focus; Windows gives it back to the bare
            // form, which passes it on (WM_SETFOCUS).
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(handle(), focus)) lastFocus_ = focus;
            }
            return false;
        case WM_SETFOCUS:
            if (const HWND target = focusTarget()) SetFocus(target);
            result = 0;
            return true;
        case WM_CLOSE:
            // Closing the main form ends the program; the window goes with the form object.
            ShowWindow(handle(), SW_HIDE);
            if (application().mainForm() == this) application().terminate();
            result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace brenvolt
