/*
 * Builds the single-line and multi-line edit boxes by turning their options into window styles for
 * Windows' EDIT class, with layout bounds scaled to screen pixels before TControl gets them.
 */
#include "components/edit.h"

namespace brenvolt {

DWORD EditBorderStyle(EditBorder border) {
    return border == EditBorder::Flat ? WS_BORDER : 0;
}

// Flat and Sunken each set a bit in just one of the two style words; None gives 0 in both.
DWORD EditBorderExStyle(EditBorder border) {
    return border == EditBorder::Sunken ? WS_EX_CLIENTEDGE : 0;
}

TCustomEdit::TCustomEdit(TComponent* owner, std::string name, TControl& parent,
                         const Bounds& bounds, std::string_view text, DWORD style, DWORD exStyle)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {"EDIT", WS_VISIBLE | WS_TABSTOP | style, exStyle}, text) {}

HBRUSH TCustomEdit::controlColor(HDC dc) {
    if (!background_) return nullptr;
    // The brush fills the box, but text is painted over the device context's own background
    // colour, so both must match. The system owns the brush; it must not be deleted.
    SetBkColor(dc, GetSysColor(*background_));
    return GetSysColorBrush(*background_);
}

TEdit::TEdit(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
             std::string_view text, EditBorder border)
    : TCustomEdit(owner, std::move(name), parent, bounds, text,
                  ES_AUTOHSCROLL | EditBorderStyle(border), EditBorderExStyle(border)) {}

TMemo::TMemo(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
             std::string_view text, const MemoOptions& options)
    : TCustomEdit(
          owner, std::move(name), parent, bounds, text,
          ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (options.readOnly ? ES_READONLY : 0) |
              (options.verticalScrollBar ? WS_VSCROLL : 0) | EditBorderStyle(options.border),
          EditBorderExStyle(options.border)) {}

int TMemo::lineCount() const {
    // Wrapped lines count too, and an empty box has 1.
    return static_cast<int>(SendMessageA(handle(), EM_GETLINECOUNT, 0, 0));
}

}  // namespace brenvolt
