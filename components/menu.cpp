/*
 * Wraps Win32 menus: a bar, drop-downs on it and commands in them. Each item takes an id from its
 * form, stands in its menu under that id and registers with the form, whose WM_COMMAND handling
 * then calls click(). Later changes of text or state find the item by the same id. The bar must
 * exist before its drop-downs, and a drop-down before its commands.
 */
#include "components/menu.h"

#include "components/application.h"
#include "components/form.h"

namespace brenvolt {
namespace {

TForm& FormOf(TComponent* owner) {
    for (TComponent* component = owner; component; component = component->owner()) {
        if (auto* form = dynamic_cast<TForm*>(component)) return *form;
    }
    std::abort();  // a menu always belongs to a form
}

}  // namespace

TMainMenu::TMainMenu(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), form_(FormOf(owner)), menu_(CreateMenu()) {}

TMainMenu::~TMainMenu() {
    // A menu still attached to its window goes with the window.
    if (GetMenu(form_.handle()) == menu_) SetMenu(form_.handle(), nullptr);
    DestroyMenu(menu_);
}

TMenuItem::TMenuItem(TComponent* owner, std::string name, TMainMenu& bar, std::string_view caption)
    : TComponent(owner, std::move(name)),
      form_(bar.form()),
      parentMenu_(bar.handle()),
      dropDown_(CreatePopupMenu()),
      id_(form_.nextControlId()) {
    // AppendMenuA would take the submenu handle in place of the id; this structure holds both, so
    // the by-command calls find drop-downs too.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.wID = static_cast<UINT>(id_);
    info.hSubMenu = dropDown_;
    std::string text(caption);
    info.dwTypeData = text.data();
    InsertMenuItemA(parentMenu_, GetMenuItemCount(parentMenu_), TRUE, &info);
    form_.registerMenuItem(id_, this);
}

TMenuItem::TMenuItem(TComponent* owner, std::string name, TMenuItem& dropDown,
                     std::string_view caption)
    : TComponent(owner, std::move(name)),
      form_(dropDown.form_),
      parentMenu_(dropDown.dropDown_),
      id_(form_.nextControlId()) {
    // The parent must be a drop-down from the bar; a command's own dropDown_ is null.
    AppendMenuA(parentMenu_, MF_STRING, static_cast<UINT_PTR>(id_), std::string(caption).c_str());
    form_.registerMenuItem(id_, this);
}

TMenuItem::~TMenuItem() {
    // Done first, so that the form holds no pointer to an item being destroyed.
    form_.unregisterMenuItem(id_);
    if (!dropDown_) {
        RemoveMenu(parentMenu_, static_cast<UINT>(id_), MF_BYCOMMAND);
        return;
    }
    // Taken off the bar, the drop-down is ours to destroy.
    for (int position = GetMenuItemCount(parentMenu_) - 1; position >= 0; --position) {
        // RemoveMenu detaches the submenu without destroying it. Counting down keeps the positions
        // still to be visited valid.
        if (GetSubMenu(parentMenu_, position) == dropDown_)
            RemoveMenu(parentMenu_, position, MF_BYPOSITION);
    }
    DestroyMenu(dropDown_);
}

std::string TMenuItem::text() const {
    char caption[512] = {};
    const int length =
        GetMenuStringA(parentMenu_, static_cast<UINT>(id_), caption, sizeof caption, MF_BYCOMMAND);
    return std::string(caption, static_cast<std::size_t>(length > 0 ? length : 0));
}

void TMenuItem::setText(std::string_view caption) {
    std::string text(caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text.data();
    SetMenuItemInfoA(parentMenu_, static_cast<UINT>(id_), FALSE, &info);
    DrawMenuBar(form_.handle());
}

void TMenuItem::setEnabled(bool enabled) {
    EnableMenuItem(parentMenu_, static_cast<UINT>(id_),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    // A bar item is drawn on the window itself and needs a redraw to show its new state.
    if (dropDown_) DrawMenuBar(form_.handle());
}

bool TMenuItem::enabled() const {
    const UINT state = GetMenuState(parentMenu_, static_cast<UINT>(id_), MF_BYCOMMAND);
    // -1 means no such item. For a drop-down the high byte holds its item count; the mask reads
    // only flags in the low one.
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

void TMenuItem::click() {
    if (onClick) form_.application().dispatch([&] { onClick(*this); });
}

}  // namespace brenvolt
