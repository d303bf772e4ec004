/*
 * Tells which components have a value to save, under which kind and as what text, and finds a
 * component by its name. Captioned components, menus and the memo called "Memo1" have no saved
 * kind.
 */
#include "settings/component.h"

namespace brenvolt {

std::optional<ControlKind> SavedKind(const Component& component) {
    switch (component.componentClass()) {
        case ComponentClass::Edit:
            return ControlKind::Edit;
        case ComponentClass::LabeledEdit:
            return ControlKind::LabeledEdit;
        case ComponentClass::Memo:
            if (component.name() == "Memo1") return std::nullopt;
            return ControlKind::Memo;
        case ComponentClass::CheckBox:
            return ControlKind::CheckBox;
        case ComponentClass::Captioned:
        case ComponentClass::Menu:
            break;
    }
    return std::nullopt;
}

std::string SavedValue(const Component& component) {
    // A check box saves its state, not its text.
    if (component.componentClass() == ComponentClass::CheckBox) {
        return component.checked() ? "-1" : "0";
    }
    return component.text();
}

Component* FindComponent(ComponentList components, const std::string& name) {
    // With a name used twice the first one wins; callers must expect null.
    for (Component* component : components) {
        if (component->name() == name) return component;
    }
    return nullptr;
}

}  // namespace brenvolt
