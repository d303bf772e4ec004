/*
 * Puts a C++ object behind each window by subclassing it: the object's address sits in the
 * window's user data, and WindowProc finds it there for each message. Messages go through route,
 * inside the application's dispatch; what route does not handle goes on to the procedure that was
 * there before. Notifications arrive at the parent window, and route passes them back to the child
 * control they came from. Either side may go first, the object or its window, and detach cuts the
 * link in both cases.
 */
#include "components/control.h"

#include <commctrl.h>

#include "components/application.h"
#include "components/form.h"

namespace brenvolt {
namespace {

// The procedure ours passes messages on to, for after the control has gone while another
// subclass still sits in front of ours.
constexpr char kPreviousProcProperty[] = "Brenvolt.PreviousProc";

}  // namespace

// The window is subclassed only after it has been created, so messages sent during creation go to
// the window class's own procedure and not to this object. If creation fails, the handle stays
// null and the destructor has nothing to undo.
TControl::TControl(TComponent* owner, std::string name, TControl* parent, const Bounds& bounds,
                   const WindowClass& windowClass, std::string_view text)
    : TComponent(owner, std::move(name)),
      parent_(parent),
      form_(parent ? &parent->form() : nullptr) {
    const std::string caption(text);
    DWORD style = windowClass.style;
    HMENU id = nullptr;
    if (parent) {
        style |= WS_CHILD;
        // For a child window the menu argument of CreateWindowExA carries the control's id.
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(form().nextControlId()));
    }
    handle_ = CreateWindowExA(windowClass.exStyle, windowClass.name, caption.c_str(), style,
                              bounds.left, bounds.top, bounds.width, bounds.height,
                              parent ? parent->handle() : nullptr, id, GetModuleHandleA(nullptr),
                              nullptr);
    if (!handle_) return;
    attach();
    if (parent) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
}

TControl::~TControl() {
    if (!handle_) return;
    HWND window = handle_;
    // Cut off before the window is destroyed: by now the derived parts of the object are gone, and
    // the messages of destruction must not reach them.
    detach();
    DestroyWindow(window);
}

void TControl::attach() {
    // The address goes in before the procedure, so that WindowProc finds the control from its
    // first message on.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
}

// While the window is still there: ours comes out of the chain when it is in front; behind
// another subclass it stays and passes every message on.
void TControl::detach() {
    if (accessible_) {
        // A screen reader may still hold references to the accessible object, so it is told that
        // the control has gone before our own reference is released.
        accessible_->disconnect();
        accessible_->Release();
        accessible_ = nullptr;
    }
    if (annotated_) ClearAccessibilityAnnotation(handle_);
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    // Restoring the old procedure while another subclass is in front would cut that one out of the
    // chain. The old procedure is stored as a window property instead, where WindowProc finds it
    // without the object.
    if (GetWindowLongPtrA(handle_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowProc)) {
        SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    } else {
        SetPropA(handle_, kPreviousProcProperty, reinterpret_cast<HANDLE>(previousProc_));
    }
    handle_ = nullptr;
}

// Only a window whose procedure is ours has a control in its user data.
TControl* TControl::FromHandle(HWND window) {
    if (!window) return nullptr;
    if (GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&WindowProc)) {
        return nullptr;
    }
    return reinterpret_cast<TControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

Bounds TControl::bounds() const {
    RECT rect{};
    GetWindowRect(handle_, &rect);
    // The screen rectangle is mapped as two points into the parent's client area, the same
    // coordinates setBounds takes for a child. A window without a parent keeps screen coordinates.
    if (parent_)
        MapWindowPoints(HWND_DESKTOP, parent_->handle(), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void TControl::setBounds(const Bounds& bounds) {
    SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TControl::text() const {
    const int length = GetWindowTextLengthA(handle_);
    // One more for the terminating zero. The reported length can be more than the text needs, so
    // the string is then cut to what was copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(handle_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void TControl::setText(std::string_view text) {
    SetWindowTextA(handle_, std::string(text).c_str());
}

bool TControl::visible() const {
    return IsWindowVisible(handle_) != FALSE;
}

void TControl::setVisible(bool visible) {
    ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

bool TControl::enabled() const {
    return IsWindowEnabled(handle_) != FALSE;
}

void TControl::setFont(const FontStyle& style) {
    FontStyle scaled = style;
    // The style's height is in layout units, like the bounds given to Scaled; the form's scale
    // turns it into pixels.
    scaled.height = form().scale()(style.height);
    adoptFont(std::make_unique<GdiFont>(scaled));
}

Bounds TControl::Scaled(const TControl& parent, const Bounds& layout) {
    return parent.form().scale()(layout);
}

void TControl::adoptFont(std::unique_ptr<GdiFont> font) {
    ownFont_ = std::move(font);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_->handle()), TRUE);
}

// The nearest font up the parent chain wins: the control's own, then its parent's, and the
// system's default at the top.
HFONT TControl::font() const {
    if (ownFont_) return ownFont_->handle();
    if (parent_) return parent_->font();
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TControl::setHint(const std::string& hint) {
    // hasHint_ tells an empty hint already set from none at all, so a first empty hint is still
    // registered.
    if (hasHint_ && hint == hint_) return;
    form().addToolTip(handle_, hint);
    hint_ = hint;
    hasHint_ = true;
}

void TControl::setAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    announceAccessibility();
}

void TControl::announceAccessibility() {
    announced_ = true;
    // Before the first accessibility question it is enough to note that there is something to say;
    // after it the annotation exists and must be brought up to date.
    if (annotated_) AnnotateAccessibility(handle_, *this);
}

void TControl::fire(const TNotifyEvent& handler) {
    if (!handler) return;
    form().application().dispatch([&] { handler(*this); });
}

// The text background and the returned brush use the same colour, so no box shows behind the
// letters. The brush belongs to the system and must not be deleted.
HBRUSH TControl::controlColor(HDC dc) {
    if (textColor_) SetTextColor(dc, *textColor_);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

bool TControl::handleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

// Only what says more than Windows' own object answers for itself. The annotation is made at
// the first question of any kind, before a UI Automation proxy reads it.
bool TControl::answerObjectRequest(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!announced_) return false;
    if (!annotated_) {
        annotated_ = true;
        AnnotateAccessibility(handle_, *this);
    }
    // Object ids are negative 32-bit numbers that may arrive in 64 bits with or without sign
    // extension. Cutting to 32 bits first makes 0xFFFFFFFC and 0xFFFFFFFFFFFFFFFC both equal to
    // OBJID_CLIENT, which is -4.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return false;
    if (!accessible_) accessible_ = ControlAccessible::Create(handle_, *this);
    if (!accessible_) return false;
    result = accessible_->answer(wParam);
    return true;
}

// While a command waits, the wait cursor over the whole window; else the control's own.
bool TControl::setCursor(WPARAM wParam, LPARAM lParam) {
    if (form().application().busy() && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return true;
    }
    // Windows offers WM_SETCURSOR to the parent before the child, so the window under the mouse is
    // compared; otherwise a parent's cursor would override its children's.
    if (cursor_ && reinterpret_cast<HWND>(wParam) == handle_) {
        SetCursor(LoadCursorA(nullptr, cursor_));
        return true;
    }
    return false;
}

bool TControl::route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // This number comes from a function call, so it cannot be a case label below.
    if (message == ControlAccessible::DefaultActionMessage()) {
        doAccessibleDefaultAction(static_cast<int>(wParam));
        result = 0;
        return true;
    }
    switch (message) {
        case WM_GETOBJECT:
            if (answerObjectRequest(wParam, lParam, result)) return true;
            break;
        case WM_COMMAND:
            // Menu commands carry no window here, so they find no child and go on to
            // handleMessage.
            if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                child->handleCommand(HIWORD(wParam));
                result = 0;
                return true;
            }
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (TControl* child = FromHandle(header->hwndFrom)) {
                if (child->handleNotify(*header, result)) return true;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = child->controlColor(reinterpret_cast<HDC>(wParam))) {
                    result = reinterpret_cast<LRESULT>(brush);
                    return true;
                }
            }
            break;
        case WM_SETCURSOR:
            if (setCursor(wParam, lParam)) {
                result = TRUE;
                return true;
            }
            break;
        default:
            break;
    }
    // Reached by whatever the cases above did not finish, which gives derived classes the last
    // word before the previous procedure.
    return handleMessage(message, wParam, lParam, result);
}

LRESULT CALLBACK TControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) {
        // The control has gone while another subclass kept ours in the chain.
        const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProcProperty));
        if (message == WM_NCDESTROY) RemovePropA(window, kPreviousProcProperty);
        return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                        : DefWindowProcA(window, message, wParam, lParam);
    }
    // Copied now because handling the message may destroy the control; after the dispatch below
    // self must not be used.
    const WNDPROC previous = self->previousProc_;
    if (message == WM_NCDESTROY) {
        // The window is going on its own, for instance with its parent. Detaching clears the
        // handle, so the destructor does not destroy it a second time.
        self->detach();
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    if (!self->form_) return CallWindowProcA(previous, window, message, wParam, lParam);
    if (self->hasHint_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        self->form().relayToToolTip(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool handled = false;
    // If route throws, dispatch reports it and handled stays false, so the message still gets the
    // previous procedure's treatment.
    self->form().application().dispatch(
        [&] { handled = self->route(message, wParam, lParam, result); });
    return handled ? result : CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace brenvolt
