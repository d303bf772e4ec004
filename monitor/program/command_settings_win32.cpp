/*
 * Reads the settings for one command from the saved files or from standard input, and returns them
 * in the same form either way.
 */
#include "monitor/program/command_settings.h"

#include <windows.h>

#include "monitor/words/monitor_texts.h"
#include "record/monitor_paths.h"

namespace brenvolt {
namespace {

// Far more than thirteen settings can hold.
constexpr std::size_t kMaxInputBytes = 1u << 20;

// Nothing means no usable input handle or too many bytes; input that is merely empty gives an
// empty string, which is parsed like other text. A failed read, as when a pipe's writer closes,
// ends the input.
std::optional<std::string> StandardInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
        if (bytes.size() > kMaxInputBytes) return std::nullopt;
    }
    return bytes;
}

}  // namespace

SettingsReading CommandSettings(bool fromInput) {
    if (!fromInput) {
        const MonitorPaths paths = MonitorPaths::Fixed();
        SettingsReading reading = ReadMonitorSettings(paths.settingsFile);
        // The further settings are attached only when the main ones were read, since they are
        // stored inside them.
        if (reading.settings)
            reading.settings->more = ReadMoreSettings(paths.moreSettingsFile).settings;
        return reading;
    }
    const std::optional<std::string> bytes = StandardInput();
    if (!bytes) {
        SettingsReading reading;
        reading.problem = texts::kNoSettingsOnInput;
        return reading;
    }
    // Both files' lines, one after the other.
    SettingsReading reading = ReadMonitorSettingsText(*bytes);
    if (reading.settings) reading.settings->more = ReadMoreSettingsText(*bytes).settings;
    return reading;
}

}  // namespace brenvolt
