/*
 * Wraps each component of the owner in an item and hands out pointers to the items; reads and
 * writes go straight to the component, which has to outlive the view.
 */
#include "console/settings_view.h"

namespace brenvolt {

ItemClass SettingsView::Item::itemClass() const {
    switch (component_.kind()) {
        case ComponentKind::Edit:
            return ItemClass::Edit;
        case ComponentKind::LabeledEdit:
            return ItemClass::LabeledEdit;
        case ComponentKind::Memo:
            return ItemClass::Memo;
        case ComponentKind::CheckBox:
            return ItemClass::CheckBox;
        case ComponentKind::Captioned:
            return ItemClass::TextOnly;
        case ComponentKind::Menu:
            break;
    }
    return ItemClass::Ignored;
}

SettingsView::SettingsView(const TComponent& owner) {
    items_.reserve(owner.components().size());
    for (TComponent* component : owner.components()) items_.emplace_back(*component);
    // Pointers are taken once the items are all in place: if the vector grew later, its items
    // would move and these would dangle.
    for (Item& item : items_) pointers_.push_back(&item);
}

}  // namespace brenvolt
