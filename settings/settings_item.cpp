/*
 * Decides which components get a line in the settings file and with what text, and finds a
 * component by name with a linear scan.
 */
#include "settings/settings_item.h"

namespace brenvolt {

std::optional<ControlKind> SavedKind(const SettingsItem& component) {
    switch (component.itemClass()) {
        case ItemClass::Edit:
            return ControlKind::Edit;
        case ItemClass::LabeledEdit:
            return ControlKind::LabeledEdit;
        case ItemClass::Memo:
            if (component.name() == "Memo1") return std::nullopt;
            return ControlKind::Memo;
        case ItemClass::CheckBox:
            return ControlKind::CheckBox;
        case ItemClass::TextOnly:
        case ItemClass::Ignored:
            break;
    }
    return std::nullopt;
}

std::string SavedValue(const SettingsItem& component) {
    if (component.itemClass() == ItemClass::CheckBox) {
        // ParseTruthValue reads "-1" back as checked because it is a non-zero number.
        return component.checked() ? "-1" : "0";
    }
    return component.text();
}

SettingsItem* FindItem(SettingsItems components, const std::string& name) {
    for (SettingsItem* component : components) {
        // The pointers are used unchecked, so the span must hold no null ones; letter case counts.
        if (component->name() == name) return component;
    }
    return nullptr;
}

}  // namespace brenvolt
