// The button family: TButton (push button), TCheckBox, TGroupBox (a frame with a caption that
// holds other controls).
#pragma once

#include "components/control.h"

namespace brenvolt {

class TButton : public TControl {
  public:
    TButton(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
            std::string_view caption);

    // As a mouse click does.
    void click();

    TNotifyEvent onClick;

  protected:
    void handleCommand(WORD code) override;
};

class TCheckBox : public TControl {
  public:
    TCheckBox(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
              std::string_view caption, bool checked);

    ComponentKind kind() const override { return ComponentKind::CheckBox; }
    bool checked() const override;
    void setChecked(bool checked) override;

    TNotifyEvent onClick;

  protected:
    void handleCommand(WORD code) override;
};

class TGroupBox : public TControl {
  public:
    TGroupBox(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
              std::string_view caption);
};

}  // namespace brenvolt
