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
    // Tells assistive technology that the label is a link whose default action, "打开", clicks it.
    void setLink();

    TNotifyEvent onClick;

  protected:
    void handleCommand(WORD code) override;
    std::optional<long> accessibleRole() const override;
    std::optional<std::string> accessibleDefaultAction() const override;
    void doAccessibleDefaultAction(int item) override;

  private:
    void fitToText();

    bool link_ = false;
};

}  // namespace brenvolt
