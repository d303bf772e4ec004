// Components held in memory: the settings table without a window, for the monitor and for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/settings_item.h"

namespace brenvolt {

class PlainComponent final : public SettingsItem {
  public:
    PlainComponent(std::string name, ItemClass itemClass, std::string text = {},
                   bool checked = false);

    ItemClass itemClass() const override { return class_; }
    const std::string& name() const override { return name_; }
    std::string text() const override { return text_; }
    void setText(std::string_view text) override { text_.assign(text); }
    bool checked() const override { return checked_; }
    void setChecked(bool checked) override { checked_ = checked; }

  private:
    std::string name_;
    ItemClass class_;
    std::string text_;
    bool checked_;
};

// An owned list of plain components in creation order.
class PlainSettings {
  public:
    // The thirteen entries of the settings table with their defaults.
    static PlainSettings Defaults();

    PlainComponent& add(std::string name, ItemClass itemClass, std::string text = {},
                        bool checked = false);

    SettingsItems components() const { return pointers_; }
    // The entry of that name; throws std::out_of_range when there is none.
    PlainComponent& operator[](const std::string& name) const;

  private:
    std::vector<std::unique_ptr<PlainComponent>> owned_;
    std::vector<SettingsItem*> pointers_;
};

}  // namespace brenvolt
