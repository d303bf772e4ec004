// TMainMenu: a form's menu bar. TMenuItem: a drop-down menu on the bar, or a command in one.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "components/component.h"
#include "components/control.h"

namespace brenvolt {

class TForm;

class TMainMenu : public TComponent {
  public:
    // owner is the form whose menu bar this is.
    TMainMenu(TComponent* owner, std::string name);
    ~TMainMenu() override;

    ComponentKind kind() const override { return ComponentKind::Menu; }
    HMENU handle() const { return menu_; }
    TForm& form() const { return form_; }

  private:
    TForm& form_;
    HMENU menu_;
};

class TMenuItem : public TComponent {
  public:
    // A drop-down menu on the menu bar.
    TMenuItem(TComponent* owner, std::string name, TMainMenu& bar, std::string_view caption);
    // A command in a drop-down menu.
    TMenuItem(TComponent* owner, std::string name, TMenuItem& dropDown, std::string_view caption);
    ~TMenuItem() override;

    ComponentKind kind() const override { return ComponentKind::Menu; }
    std::string text() const override;
    void setText(std::string_view caption) override;

    int id() const { return id_; }
    // Greyed, an item cannot be chosen; a click() still runs its handler.
    void setEnabled(bool enabled);
    bool enabled() const;
    // Runs the click handler, as choosing the item does.
    void click();

    TNotifyEvent onClick;

  private:
    TForm& form_;
    HMENU parentMenu_;          // the menu this item stands in
    HMENU dropDown_ = nullptr;  // the menu it opens, for an item on the bar
    int id_;
};

}  // namespace brenvolt
