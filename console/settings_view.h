// The window's components as the settings file sees them: every component the form owns, in
// creation order, each with the class it is saved (or not saved) with. LoadSettings, SaveSettings
// and the input checks go over them as they would over the components themselves.
#pragma once

#include <vector>

#include "components/component.h"
#include "settings/settings_item.h"

namespace brenvolt {

class SettingsView {
  public:
    explicit SettingsView(const TComponent& owner);
    SettingsView(const SettingsView&) = delete;
    SettingsView& operator=(const SettingsView&) = delete;

    SettingsItems items() const { return pointers_; }

  private:
    class Item final : public SettingsItem {
      public:
        explicit Item(TComponent& component) : component_(component) {}
        ItemClass itemClass() const override;
        const std::string& name() const override { return component_.name(); }
        std::string text() const override { return component_.text(); }
        void setText(std::string_view text) override { component_.setText(text); }
        bool checked() const override { return component_.checked(); }
        void setChecked(bool checked) override { component_.setChecked(checked); }

      private:
        TComponent& component_;
    };

    std::vector<Item> items_;
    std::vector<SettingsItem*> pointers_;
};

}  // namespace brenvolt
