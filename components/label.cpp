#include "components/label.h"

namespace brenvolt {

TLabel::TLabel(TComponent* owner, std::string name, TControl& parent, int left, int top,
               std::string_view caption)
    : TControl(owner, std::move(name), &parent, {left, top, 0, 0},
               {"STATIC", WS_VISIBLE | SS_LEFT | SS_NOTIFY | SS_NOPREFIX}, caption) {
    fitToText();
}

void TLabel::setText(std::string_view caption) {
    TControl::setText(caption);
    fitToText();
}

void TLabel::setFont(const FontStyle& style) {
    TControl::setFont(style);
    fitToText();
}

void TLabel::handleCommand(WORD code) {
    if (code == STN_CLICKED) fire(onClick);
}

void TLabel::fitToText() {
    const std::string caption = text();
    HDC dc = GetDC(handle());
    HGDIOBJ previous = SelectObject(dc, font());
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, caption.empty() ? " " : caption.c_str(), -1, &extent,
              DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(handle(), dc);
    const Bounds at = bounds();
    setBounds({at.left, at.top, extent.right, extent.bottom});
}

}  // namespace brenvolt
