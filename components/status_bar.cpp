/*
 * Shows panels of text along a status bar and shortens a new text that does not fit its panel. The
 * constructor sets the font and the panel edges; setPanelText then measures in that font against
 * the panel's width. Cuts fall between characters, not inside a double-byte one, and are found by
 * binary search. The full text is not kept, so panelText returns what is shown.
 */
#include "components/status_bar.h"

#include <commctrl.h>

#include "components/form.h"

namespace brenvolt {
namespace {

std::unique_ptr<GdiFont> SystemStatusFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    return std::make_unique<GdiFont>(metrics.lfStatusFont);
}

// Room the panel's border and margins take from its width.
constexpr int kPanelPadding = 8;

// Where each character of an ANSI string begins, double-byte characters counted whole.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        // A lead byte takes its partner along; one at the very end of the text, with no partner
        // left, counts alone.
        i += (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    return starts;
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The longest beginning of text that fits into width with an ellipsis after it.
std::string FitToWidth(HDC dc, const std::string& text, int width) {
    if (TextWidth(dc, text) <= width) return text;
    const std::string ellipsis = "…";
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const auto prefix = [&](std::size_t characters) {
        // Turns a character count into a byte offset; a count equal to starts.size() has no entry
        // and means the whole text.
        return text.substr(0, characters < starts.size() ? starts[characters] : text.size());
    };
    std::size_t low = 0;  // characters that fit
    std::size_t high = starts.size();
    while (low < high) {
        // Rounded up: with low 0 and high 1, middle is 1. Rounded down it would be 0, and low =
        // middle would never end the loop.
        const std::size_t middle = (low + high + 1) / 2;
        if (TextWidth(dc, prefix(middle) + ellipsis) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // When not even one character fits, low is 0 and the ellipsis stands alone, whatever its own
    // width.
    return prefix(low) + ellipsis;
}

}  // namespace

TStatusBar::TStatusBar(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                       std::vector<TStatusPanel> panels)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {STATUSCLASSNAMEA, WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER},
               ""),
      panels_(std::move(panels)) {
    if (auto font = SystemStatusFont()) adoptFont(std::move(font));
    std::vector<int> rightEdges;
    int layoutRight = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        layoutRight += panels_[i].width;
        // Edges are running sums, scaled once so that rounding does not pile up. Before scaling,
        // widths 100, 50 and 80 give 100, 150 and -1, which runs to the bar's end.
        rightEdges.push_back(i + 1 == panels_.size() ? -1 : form().scale()(layoutRight));
    }
    SendMessageA(handle(), SB_SETPARTS, rightEdges.size(),
                 reinterpret_cast<LPARAM>(rightEdges.data()));
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        SendMessageA(handle(), SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels_[i].text.c_str()));
    }
}

void TStatusBar::setPanelText(int index, const std::string& text) {
    RECT part{};
    SendMessageA(handle(), SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&part));
    std::string shown = text;
    if (HDC dc = GetDC(handle())) {
        // Text widths depend on the selected font, so the bar's own is used.
        HGDIOBJ previous = SelectObject(dc, font());
        shown = FitToWidth(dc, text, part.right - part.left - kPanelPadding);
        SelectObject(dc, previous);
        ReleaseDC(handle(), dc);
    }
    SendMessageA(handle(), SB_SETTEXTA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(shown.c_str()));
}

std::string TStatusBar::panelText(int index) const {
    // Some status bars count the length in characters: leave room for two bytes each.
    const auto length = LOWORD(SendMessageA(handle(), SB_GETTEXTLENGTHA, index, 0));
    // A reported length of 3 gives 2 * 3 + 1 = 7 bytes, the extra one for the closing zero.
    std::string text(2u * length + 1u, '\0');
    SendMessageA(handle(), SB_GETTEXTA, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace brenvolt
