/*
 * Keeps setting items in memory, owned by one list and reachable through a second list of plain
 * pointers. Both lists grow only in add, in the same order. Each component is allocated by itself,
 * so its address and the references handed out stay valid while the lists grow.
 */
#include "settings/plain_settings.h"

#include <stdexcept>

#include "settings/settings_table.h"

namespace brenvolt {

PlainComponent::PlainComponent(std::string name, ItemClass itemClass, std::string text,
                               bool checked)
    : name_(std::move(name)), class_(itemClass), text_(std::move(text)), checked_(checked) {}

PlainSettings PlainSettings::Defaults() {
    PlainSettings settings;
    for (const SettingEntry& entry : kSettingsTable) {
        // A check box carries its label as text and its default in the checked flag; other entries
        // carry the default as text.
        if (entry.controlClass == ItemClass::CheckBox) {
            settings.add(std::string(entry.name), entry.controlClass, std::string(entry.label),
                         CheckedByDefault(entry));
        } else {
            settings.add(std::string(entry.name), entry.controlClass,
                         std::string(entry.defaultText));
        }
    }
    return settings;
}

PlainComponent& PlainSettings::add(std::string name, ItemClass itemClass, std::string text,
                                   bool checked) {
    owned_.push_back(
        std::make_unique<PlainComponent>(std::move(name), itemClass, std::move(text), checked));
    pointers_.push_back(owned_.back().get());
    return *owned_.back();
}

PlainComponent& PlainSettings::operator[](const std::string& name) const {
    // Searches in creation order, so the first of two equal names is found.
    for (const auto& component : owned_) {
        if (component->name() == name) return *component;
    }
    throw std::out_of_range("no setting named " + name);
}

}  // namespace brenvolt
