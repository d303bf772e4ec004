#include "components/labeled_edit.h"

#include <string>

namespace brenvolt {
namespace {

int TextWidth(HFONT font, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

}  // namespace

TLabeledEdit::TLabeledEdit(TComponent* owner, std::string name, TControl& parent,
                           const Bounds& bounds, std::string_view text,
                           std::string_view labelCaption, int labelWidth, EditBorder border)
    : TCustomEdit(owner, std::move(name), parent, bounds, text,
                  ES_AUTOHSCROLL | EditBorderStyle(border), EditBorderExStyle(border)) {
    const std::string caption(labelCaption);
    const Bounds layout{bounds.left - kLabelSpacing - labelWidth,
                        bounds.top + (bounds.height - kLabelHeight) / 2, labelWidth, kLabelHeight};
    Bounds at = Scaled(parent, layout);
    // Text does not grow quite in step with the DPI: where it needs more room than the layout
    // gives, the label grows to the left, still ending before its box.
    const int needed = TextWidth(font(), caption);
    if (needed > at.width) {
        at.left -= needed - at.width;
        at.width = needed;
    }
    label_ = CreateWindowExA(
        0, "STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, at.left,
        at.top, at.width, at.height, parent.handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    // The label comes just before its box, as a dialog's caption does.
    HWND before = GetWindow(handle(), GW_HWNDPREV);
    SetWindowPos(label_, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TLabeledEdit::~TLabeledEdit() {
    DestroyWindow(label_);
}

}  // namespace brenvolt
