/*
 * Builds the push button, check box and frame from the one system BUTTON class, told apart by
 * their style bits. A click reaches the parent as WM_COMMAND, which TControl::route hands to the
 * button's handleCommand, and that fires onClick.
 */
#include "components/buttons.h"

namespace brenvolt {

TButton::TButton(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                 std::string_view caption)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON}, caption) {}

void TButton::click() {
    // Sent, not posted: onClick has run by the time this returns.
    SendMessageA(handle(), BM_CLICK, 0, 0);
}

void TButton::handleCommand(WORD code) {
    if (code == BN_CLICKED) fire(onClick);
}

TCheckBox::TCheckBox(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                     std::string_view caption, bool checked)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX}, caption) {
    // Needs the window the base constructor has made. BM_SETCHECK raises no BN_CLICKED, so onClick
    // stays quiet here.
    setChecked(checked);
}

bool TCheckBox::checked() const {
    return SendMessageA(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::setChecked(bool checked) {
    SendMessageA(handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::handleCommand(WORD code) {
    // An automatic check box changes its state before it notifies, so onClick already reads the
    // new one.
    if (code == BN_CLICKED) fire(onClick);
}

TGroupBox::TGroupBox(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                     std::string_view caption)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {"BUTTON", WS_VISIBLE | BS_GROUPBOX | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT},
               caption) {}

}  // namespace brenvolt
