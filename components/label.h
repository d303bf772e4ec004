// TLabel: a static text that sizes itself to its text; clickable, so it can serve as a link.
#pragma once

#include "components/control.h"

namespace brenvolt {

class TLabel : public TControl {
  public:
    TLabel(TComponent* owner, std::string name, TControl& parent, int left, int top,
           std::string_view caption);

    void setText(std::string_view caption) override;
    void setFont(const FontStyle& style);
    void click() { fire(onClick); }

    TNotifyEvent onClick;

  protected:
    void handleCommand(WORD code) override;

  private:
    void fitToText();
};

}  // namespace brenvolt
