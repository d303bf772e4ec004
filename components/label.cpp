/*
 * Sizes a static control to its text, at creation and after a change of caption or font. Measuring
 * uses the screen's device context, so it works before the label's own window exists. A mouse
 * click and an accessibility action both end in onClick, the latter only after setLink.
 */
#include "components/label.h"

#include <string>

namespace brenvolt {

namespace {

// The size of one line of text in a font.
SIZE TextSize(HFONT font, std::string_view text) {
    // An empty caption is measured as one blank, so the label keeps a line's height.
    const std::string line = text.empty() ? std::string(" ") : std::string(text);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, line.c_str(), -1, &extent, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {extent.right, extent.bottom};
}

// At its place in the layout, as large as its text.
Bounds Fitted(const TControl& parent, int left, int top, std::string_view text) {
    const SIZE size = TextSize(parent.font(), text);
    // Only the position is scaled; the measured text is already in screen pixels.
    const Bounds at = TControl::Scaled(parent, {left, top, 0, 0});
    return {at.left, at.top, size.cx, size.cy};
}

}  // namespace

// Made at its size: no resizing after the window exists.
TLabel::TLabel(TComponent* owner, std::string name, TControl& parent, int left, int top,
               std::string_view caption)
    : TControl(owner, std::move(name), &parent, Fitted(parent, left, top, caption),
               {"STATIC", WS_VISIBLE | SS_LEFT | SS_NOTIFY | SS_NOPREFIX}, caption) {}

void TLabel::setText(std::string_view caption) {
    TControl::setText(caption);
    fitToText();
}

void TLabel::setFont(const FontStyle& style) {
    TControl::setFont(style);
    fitToText();
}

void TLabel::setLink() {
    link_ = true;
    // link_ must be set first, because accessibleRole answers from it.
    announceAccessibility();
}

std::optional<long> TLabel::accessibleRole() const {
    if (!link_) return std::nullopt;
    return ROLE_SYSTEM_LINK;
}

std::optional<std::string> TLabel::accessibleDefaultAction() const {
    if (!link_) return std::nullopt;
    return "打开";
}

void TLabel::doAccessibleDefaultAction(int item) {
    // Item 0 is the label itself; other numbers are ignored.
    if (link_ && item == 0) click();
}

void TLabel::handleCommand(WORD code) {
    if (code == STN_CLICKED) fire(onClick);
}

void TLabel::fitToText() {
    const SIZE size = TextSize(font(), text());
    const Bounds at = bounds();
    setBounds({at.left, at.top, size.cx, size.cy});
}

}  // namespace brenvolt
