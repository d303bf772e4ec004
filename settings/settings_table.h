// The thirteen saved entries of the console, in the order the window creates them and the file
// lists them: their defaults and captions, said here once for the window, the checks and the
// monitor.
#pragma once

#include <array>
#include <string_view>

#include "settings/settings_item.h"

namespace brenvolt {

struct SettingEntry {
    std::string_view name;  // control name, also the name in the file
    ItemClass controlClass;
    std::string_view defaultText;  // for check boxes "-1" (checked) or "0"
    std::string_view caption;      // what the window calls it, for messages
    std::string_view label;        // its label or check box text in the window; empty for none
};

extern const std::array<SettingEntry, 13> kSettingsTable;
// The advanced settings' entries, which kMoreSettingsFile holds in the same line format.
extern const std::array<SettingEntry, 13> kMoreSettingsTable;

// The entry of that name in either table, or nullptr.
const SettingEntry* FindSettingEntry(std::string_view name);
// The entry of a name the table has; throws std::out_of_range for another.
const SettingEntry& SettingNamed(std::string_view name);

// Whether the entry of that name is one of the advanced settings, saved in the second file.
bool InMoreSettings(std::string_view name);
// Whether a check box is checked by default.
bool CheckedByDefault(const SettingEntry& entry);
// The default of a number entry; throws std::out_of_range when it has none.
int DefaultNumber(std::string_view name);

}  // namespace brenvolt
