/*
 * Turns the settings file into typed monitor settings, or into one problem text. A missing file, a
 * failed load or a failed start check returns early with the problem set; the values are converted
 * only after all three have passed.
 */
#include "monitor/monitor_settings.h"

#include <algorithm>
#include <exception>

#include "monitor/monitor_texts.h"
#include "settings/file_system.h"
#include "settings/input_checks.h"
#include "settings/plain_settings.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

// A number the console does not check: what it says, or the fallback when it says nothing usable.
int NumberOr(const std::string& text, int fallback, int minimum) {
    // Text that does not parse and a value below minimum both give the fallback: with minimum 1,
    // "0" yields the default.
    const auto value = ParseInteger(text);
    return value && *value >= minimum ? *value : fallback;
}

}  // namespace

SettingsReading ReadMonitorSettings(const std::string& path) {
    SettingsReading reading;
    if (!fs::FileExists(path)) {
        reading.problem = texts::NoSettingsFile(path);
        return reading;
    }
    PlainSettings entries = PlainSettings::Defaults();
    try {
        LoadSettings(path, entries.components());
    } catch (const std::exception& error) {
        reading.problem = texts::SettingsUnreadable(error.what());
        return reading;
    }
    if (auto failure = RunStartChecks(entries.components())) {
        reading.problem = texts::SettingsWrong(*failure);
        return reading;
    }
    MonitorSettings settings;
    settings.url = entries["url"].text();
    // Dereferenced without a test: RunStartChecks must have refused a jg that is no integer, and
    // likewise err below. A value above the cap is lowered to it, not rejected.
    settings.intervalSeconds = std::min(*ParseInteger(entries["jg"].text()), kMaxIntervalSeconds);
    settings.timeoutSeconds =
        std::min(NumberOr(entries["cs"].text(), DefaultNumber("cs"), 1), kMaxTimeoutSeconds);
    settings.keyword = entries["key"].text();
    settings.failureLimit = std::min(*ParseInteger(entries["err"].text()), kMaxFailureLimit);
    // Minimum 0 lets a threshold of 0 through, while cs above needs at least 1.
    settings.cpuThreshold = NumberOr(entries["cpu"].text(), DefaultNumber("cpu"), 0);
    settings.memoryThreshold = NumberOr(entries["mem"].text(), DefaultNumber("mem"), 0);
    settings.runProgram = entries["run"].checked();
    settings.programPath = entries["runfile"].text();
    settings.sms = entries["sms"].checked();
    settings.smsUrl = entries["smsurl"].text();
    settings.reboot = entries["reboot"].checked();
    settings.asService = entries["CheckBox4"].checked();
    reading.settings = settings;
    return reading;
}

}  // namespace brenvolt
