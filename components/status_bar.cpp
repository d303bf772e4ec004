#include "components/status_bar.h"

#include <commctrl.h>

namespace brenvolt {
namespace {

std::unique_ptr<GdiFont> SystemStatusFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    return std::make_unique<GdiFont>(metrics.lfStatusFont);
}

}  // namespace

TStatusBar::TStatusBar(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                       std::vector<TStatusPanel> panels)
    : TControl(owner, std::move(name), &parent, bounds,
               {STATUSCLASSNAMEA, WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER},
               ""),
      panels_(std::move(panels)) {
    if (auto font = SystemStatusFont()) adoptFont(std::move(font));
    std::vector<int> rightEdges;
    int right = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        right += panels_[i].width;
        rightEdges.push_back(i + 1 == panels_.size() ? -1 : right);
    }
    SendMessageA(handle(), SB_SETPARTS, rightEdges.size(),
                 reinterpret_cast<LPARAM>(rightEdges.data()));
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        SendMessageA(handle(), SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels_[i].text.c_str()));
    }
}

std::string TStatusBar::panelText(int index) const {
    // Some status bars count the length in characters: leave room for two bytes each.
    const auto length = LOWORD(SendMessageA(handle(), SB_GETTEXTLENGTHA, index, 0));
    std::string text(2u * length + 1u, '\0');
    SendMessageA(handle(), SB_GETTEXTA, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace brenvolt
