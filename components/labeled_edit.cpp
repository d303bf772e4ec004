#include "components/labeled_edit.h"

namespace brenvolt {

TLabeledEdit::TLabeledEdit(TComponent* owner, std::string name, TControl& parent,
                           const Bounds& bounds, std::string_view text,
                           std::string_view labelCaption, int labelWidth, EditBorder border)
    : TCustomEdit(owner, std::move(name), parent, bounds, text,
                  ES_AUTOHSCROLL | EditBorderStyle(border), EditBorderExStyle(border)) {
    const int top = bounds.top + (bounds.height - kLabelHeight) / 2;
    label_ =
        CreateWindowExA(0, "STATIC", std::string(labelCaption).c_str(),
                        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                        bounds.left - kLabelSpacing - labelWidth, top, labelWidth, kLabelHeight,
                        parent.handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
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
