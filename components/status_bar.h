// TStatusBar: a status bar with panels, in the system's status-bar font, without a size grip.
#pragma once

#include <string>
#include <vector>

#include "components/control.h"

namespace brenvolt {

struct TStatusPanel {
    int width;  // in layout pixels; the last panel reaches the right edge whatever its width
    std::string text;
};

class TStatusBar : public TControl {
  public:
    TStatusBar(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
               std::vector<TStatusPanel> panels);

    std::string panelText(int index) const;
    // Shows text in the panel, cut at a whole character with "…" where it is wider than the panel.
    void setPanelText(int index, const std::string& text);

  private:
    std::vector<TStatusPanel> panels_;
};

}  // namespace brenvolt
