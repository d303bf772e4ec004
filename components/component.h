// TComponent: a named object with an owner. The owner keeps what it owns in creation order and
// destroys it in reverse order. Every component offers the settings file's view of itself.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_item.h"

namespace brenvolt {

class TComponent : public SettingsItem {
  public:
    TComponent(TComponent* owner, std::string name);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* owner() const { return owner_; }

    // The components this one owns, in creation order.
    SettingsItems components() const { return view_; }

    // Creates a component owned by this one; T's constructor takes the owner first.
    template <class T, class... Args>
    T& create(Args&&... args) {
        auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
        T& created = *component;
        adopt(std::move(component));
        return created;
    }

    // Settings view; a component that holds no text or state has none.
    const std::string& name() const override { return name_; }
    ItemClass itemClass() const override { return ItemClass::Captioned; }
    std::string text() const override { return {}; }
    void setText(std::string_view) override {}
    bool checked() const override { return false; }
    void setChecked(bool) override {}

  protected:
    // Destroys the owned components, newest first.
    void destroyComponents();

  private:
    void adopt(std::unique_ptr<TComponent> component);

    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> owned_;
    std::vector<SettingsItem*> view_;
};

}  // namespace brenvolt
