// The settings a command on demand works with: the saved ones, or, given "-", those the console
// sends on the standard input as the settings file's bytes (the window's values, saved or not).
#pragma once

#include "monitor/settings/monitor_settings.h"

namespace brenvolt {

// The exit code of a command whose settings are missing or wrong.
inline constexpr int kCommandSettingsExit = 2;

SettingsReading CommandSettings(bool fromInput);

}  // namespace brenvolt
