// The thirteen saved entries of the console, in the order the window creates them and the file
// lists them, with their defaults.
#pragma once

#include <array>
#include <string_view>

#include "settings/component.h"

namespace brenvolt {

struct SettingEntry {
    std::string_view name;  // control name, also the name in the file
    ComponentClass controlClass;
    std::string_view defaultText;  // for check boxes "-1" (checked) or "0"
    std::string_view caption;      // what the window calls it, for messages
};

extern const std::array<SettingEntry, 13> kSettingsTable;

// The entry of that name, or nullptr.
const SettingEntry* FindSettingEntry(std::string_view name);

}  // namespace brenvolt
