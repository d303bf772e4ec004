// SettingsItem: the settings file's view of a component a window owns, what LoadSettings and
// SaveSettings need of each one and nothing of what it is in the window.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brenvolt {

enum class ItemClass {
    Edit,         // single-line edit box
    LabeledEdit,  // single-line edit box with an attached caption label
    Memo,         // multi-line text box
    CheckBox,
    TextOnly,  // not saved; a line that names it sets its text (a label's caption, say)
    Ignored,   // neither saved nor loaded
};

// The one-character code a saved control is written with.
enum class ControlKind : char { Edit = '1', LabeledEdit = '2', Memo = '3', CheckBox = '4' };

class SettingsItem {
  public:
    virtual ~SettingsItem() = default;

    virtual ItemClass itemClass() const = 0;
    virtual const std::string& name() const = 0;
    // For an edit box or memo its contents, for anything else its caption.
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    // Meaningful for check boxes only.
    virtual bool checked() const = 0;
    virtual void setChecked(bool checked) = 0;
};

// All components of a window, in creation order.
using SettingsItems = std::span<SettingsItem* const>;

// The kind a component is saved with, or nothing when it is not saved. The description memo
// "Memo1" is never saved.
std::optional<ControlKind> SavedKind(const SettingsItem& component);

// The text that goes into the file for a saved component: its text, or "-1" / "0".
std::string SavedValue(const SettingsItem& component);

// The first component of that exact name, or nullptr.
SettingsItem* FindItem(SettingsItems components, const std::string& name);

}  // namespace brenvolt
