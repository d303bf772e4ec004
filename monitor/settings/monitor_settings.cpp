/*
 * Turns settings files, or the same bytes held in memory, into values the monitor can use, with
 * words for whatever could not be taken. The main settings are loaded over the defaults, must pass
 * the Start checks, and then have their numbers held to their ranges; a failed load or check
 * yields a problem and no settings. The advanced settings are more lenient: a value that cannot be
 * used adds a problem and leaves its member at the default, while the others still count.
 * Exceptions from loading are caught on both ways and become text. A fingerprint of the file's
 * bytes lets a caller notice that the contents changed.
 */
#include "monitor/settings/monitor_settings.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "monitor/alerting/alert_gateway.h"
#include "monitor/request/outside_text.h"
#include "monitor/words/maintenance_texts.h"
#include "monitor/words/page_rule_texts.h"
#include "monitor/words/repair_texts.h"
#include "monitor/words/monitor_texts.h"
#include "platform/file_system.h"
#include "platform/number_text.h"
#include "platform/system_texts.h"
#include "settings/input_checks.h"
#include "settings/plain_settings.h"
#include "settings/setting_names.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

// The system's numbers for a file, or a folder on its path, that is not there.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

// Names the line only when the error carries one; a number of 0 or less means the error belongs to
// no single line, and the general wording is used.
std::string UnreadableLine(const SettingsError& error) {
    return error.line() > 0 ? texts::SettingsLineUnreadable(error.line(), error.what())
                            : texts::SettingsUnreadable(error.what());
}

// A whole number written in decimal, however large: saturated past the range of long long.
std::optional<long long> DecimalValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The sign is taken off before the digits are checked: " -15 " becomes "15" with negative set,
    // and comes back as -15.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Text such as "1.5" or "12a" ends here with no value, which lets HeldNumber try its other
    // parser before it falls back.
    if (!AllDigits(text)) return std::nullopt;
    // Past the range of long long is far past every limit: it stays far past it.
    const long long value =
        NumberIn<long long>(text).value_or(std::numeric_limits<long long>::max());
    // Negating cannot overflow, since the largest long long has a negative counterpart. A huge
    // negative number therefore stays hugely negative and is later held to the minimum.
    return negative ? -value : value;
}

// A number held to [minimum, maximum]: what it says, the nearer limit when it lies outside, the
// fallback when it is no number at all. Each value it could not take as it stands is noted.
int HeldNumber(const std::string& text, const char* label, const char* unit, int fallback,
               int minimum, int maximum, std::vector<std::string>& notes) {
    // Decimal is tried first because it saturates: a number of thirty digits is then held to the
    // maximum instead of being replaced by the fallback as if it were no number.
    std::optional<long long> value = DecimalValue(text);
    if (!value) {
        if (const auto other = ParseInteger(text)) value = *other;  // "$1F", "0x10" as the console
    }
    if (!value) {
        notes.push_back(texts::ValueReplaced(label, text, fallback, unit));
        return fallback;
    }
    // Compared and clamped as long long, and narrowed to int only once it lies within the int
    // limits. With the interval's limits of 1 and 86400, "100000" gives 86400 and "0" gives 1,
    // each with a note; "120" passes without one.
    const long long held = std::clamp<long long>(*value, minimum, maximum);
    if (held != *value)
        notes.push_back(texts::ValueHeld(label, text, static_cast<int>(held), unit));
    return static_cast<int>(held);
}

// The settings the entries give, once they pass the console's Start checks.
SettingsReading SettingsOf(PlainSettings& entries);

}  // namespace

// Reads in three stages, each of which can end the reading with a problem: the file must exist, it
// must load, and its entries must pass SettingsOf. Only a failure to read the file can be marked
// retryable; wrong contents stay wrong until the file is changed.
SettingsReading ReadMonitorSettings(const std::string& path) {
    SettingsReading reading;
    if (!fs::FileExists(path)) {
        reading.problem = texts::NoSettingsFile(path);
        return reading;
    }
    PlainSettings entries = PlainSettings::Defaults();
    try {
        LoadSettings(path, entries.components());
    } catch (const FileError& error) {
        reading.problem = texts::SettingsUnreadable(error.what());
        // The file can vanish between the check above and the load, and that counts as missing,
        // not as worth another try. Other codes do count, such as 32, the system's number for a
        // sharing violation.
        reading.retryable = error.code() != kFileNotFound && error.code() != kPathNotFound;
        return reading;
    } catch (const SettingsError& error) {
        reading.problem = UnreadableLine(error);
        return reading;
    } catch (const std::exception& error) {
        reading.problem = texts::SettingsUnreadable(error.what());
        return reading;
    }
    return SettingsOf(entries);
}

namespace {

// The ladder's names, waits and bounds; what cannot be used is left out or taken as its
// default, and said.
void ReadRepairs(const PlainComponent& services, const PlainComponent& pools,
                 const PlainComponent& wait, const PlainComponent& limit,
                 MoreSettingsReading& reading) {
    // Each setting here is judged by itself, so a bad wait does not cost the service names, and
    // one bad name does not cost the rest of its list. Names keep the order in which RepairNames
    // returns them.
    MoreSettings& more = reading.settings;
    const auto names = [&](const PlainComponent& field, std::vector<std::string>& into) {
        for (std::string& name : RepairNames(field.text())) {
            // Tested before the name is compared with the monitor's own service, so that a name
            // failing both tests is reported once.
            if (IsUnsafeRepairName(name)) {
                reading.problems.push_back(texts::RepairNameUnusable(ShownValue(name)));
            } else if (&field == &services && IsOwnService(name)) {
                reading.problems.push_back(texts::kOwnServiceNotRepaired);
            } else {
                into.push_back(std::move(name));
            }
        }
    };
    names(services, more.repairServices);
    names(pools, more.repairPools);
    // Without a usable value the member keeps its initial kDefaultRepairWaitSeconds, so the ladder
    // has a wait in either case.
    if (const std::optional<int> seconds = ParseRepairWait(wait.text())) {
        more.repairWaitSeconds = *seconds;
    } else {
        reading.problems.push_back(texts::RepairWaitUnusable(ShownValue(wait.text())));
    }
    if (const std::optional<RepairLimit> bound = ParseRepairLimit(limit.text())) {
        more.repairLimit = *bound;
    } else {
        reading.problems.push_back(texts::RepairLimitUnusable(ShownValue(limit.text())));
    }
}

// The page's rules; one that cannot be used is as if not set, and said.
void ReadPageRules(const PlainComponent& statuses, const PlainComponent& forbidden,
                   const PlainComponent& slow, const PlainComponent& authentication,
                   MoreSettingsReading& reading) {
    // The parsers return nothing for text they cannot use, and the member then keeps its initial
    // value; for the authentication that is PageAuthentication::None.
    MoreSettings& more = reading.settings;
    if (auto accepted = ParseAcceptedStatuses(statuses.text())) {
        more.acceptedStatuses = std::move(*accepted);
    } else {
        reading.problems.push_back(texts::AcceptedStatusesUnusable(ShownValue(statuses.text())));
    }
    // Taken without a check: ForbiddenTexts returns a list whatever the field holds, so this
    // setting has no problem to report.
    more.forbiddenTexts = ForbiddenTexts(forbidden.text());
    if (const auto threshold = ParseSlowThreshold(slow.text())) {
        more.slowThreshold = *threshold;
    } else {
        reading.problems.push_back(texts::SlowThresholdUnusable(ShownValue(slow.text())));
    }
    if (const auto how = ParseAuthentication(authentication.text())) {
        more.authentication = *how;
    } else {
        reading.problems.push_back(
            texts::AuthenticationUnusable(ShownValue(authentication.text())));
    }
}

// load: fills the components from the file or the text.
MoreSettingsReading ReadMore(const std::function<void(SettingsItems)>& load) {
    // Shared by the file and the text reader, which differ only in load. The entries start empty,
    // without PlainSettings::Defaults(), and get just the names added below, so a setting the
    // monitor should read from this file has to be added here before load runs.
    MoreSettingsReading reading;
    PlainSettings entries;
    const auto add = [&](const char* name) -> PlainComponent& {
        return entries.add(name, ItemClass::LabeledEdit);
    };
    // The references are kept while further components are added and are read after the load, so
    // add() must not move components that already exist.
    PlainComponent& schedule = add(setting::kMaintenanceSchedule);
    PlainComponent& zone = add(setting::kMaintenanceZone);
    PlainComponent& confirm = add(setting::kConfirmInterval);
    PlainComponent& witness = add(setting::kWitnessUrl);
    PlainComponent& heartbeat = add(setting::kHeartbeatUrl);
    PlainComponent& services = add(setting::kRepairServices);
    PlainComponent& pools = add(setting::kRepairPools);
    PlainComponent& wait = add(setting::kRepairWait);
    PlainComponent& limit = add(setting::kRepairLimit);
    PlainComponent& statuses = add(setting::kAcceptedStatuses);
    PlainComponent& forbidden = add(setting::kForbiddenTexts);
    PlainComponent& slow = add(setting::kSlowThreshold);
    PlainComponent& authentication = add(setting::kAuthentication);
    try {
        load(entries.components());
    } catch (const std::exception& error) {
        // Nothing has been copied to reading.settings at this point, so a load that failed halfway
        // leaves all of them at their defaults.
        reading.problems.push_back(texts::MoreSettingsUnreadable(error.what()));
        reading.unreadable = true;
        return reading;
    }
    // Windows and zone are taken together or not at all: a zone without its windows would say
    // nothing.
    MaintenanceSchedule parsed = ParseMaintenanceSchedule(schedule.text());
    if (parsed.valid()) {
        reading.settings.maintenance = std::move(parsed.windows);
        reading.settings.maintenanceZone = zone.text();
    } else {
        reading.problems.push_back(texts::MaintenanceScheduleUnusable(
            MaintenanceScheduleMessage(ShownValue(parsed.wrongPart))));
    }
    // An empty field is no error and leaves the interval unset. "0", "-5" or words are reported,
    // while "100000" is cut to 86400 without a message.
    if (!confirm.text().empty()) {
        const std::optional<int> seconds = ParseInteger(confirm.text());
        if (seconds && *seconds > 0) {
            reading.settings.confirmIntervalSeconds = std::min(*seconds, kMaxIntervalSeconds);
        } else {
            reading.problems.push_back(texts::ConfirmIntervalUnusable(ShownValue(confirm.text())));
        }
    }
    // The callable passed as unusable words the problem, so both addresses share one check and
    // still get their own message.
    const auto address = [&](const PlainComponent& field, std::string& into, auto unusable) {
        if (IsOptionalWebAddress(field.text())) {
            into = field.text();
        } else {
            reading.problems.push_back(unusable(ShownValue(field.text())));
        }
    };
    address(witness, reading.settings.witnessUrl, texts::WitnessUnusable);
    address(heartbeat, reading.settings.heartbeatUrl, texts::HeartbeatUnusable);
    ReadRepairs(services, pools, wait, limit, reading);
    ReadPageRules(statuses, forbidden, slow, authentication, reading);
    return reading;
}

}  // namespace

MoreSettingsReading ReadMoreSettings(const std::string& path) {
    // A missing file is an ordinary state: defaults, no problems, and unreadable false, which
    // tells it apart from a file that is there but failed to load.
    if (!fs::FileExists(path)) return {};
    return ReadMore([&](SettingsItems items) { LoadSettings(path, items); });
}

MoreSettingsReading ReadMoreSettingsText(std::string_view bytes) {
    return ReadMore([&](SettingsItems items) {
        LoadSettingsFromText(bytes, items, fs::UserDecimalSeparator());
    });
}

// Here retryable stays false on every failure, since the same bytes would only fail again.
SettingsReading ReadMonitorSettingsText(std::string_view bytes) {
    PlainSettings entries = PlainSettings::Defaults();
    try {
        LoadSettingsFromText(bytes, entries.components(), fs::UserDecimalSeparator());
    } catch (const SettingsError& error) {
        SettingsReading reading;
        reading.problem = UnreadableLine(error);
        return reading;
    } catch (const std::exception& error) {
        SettingsReading reading;
        reading.problem = texts::SettingsUnreadable(error.what());
        return reading;
    }
    return SettingsOf(entries);
}

namespace {

// The last stage for both the file and the text. It leaves settings.more at its defaults, because
// the advanced settings are read separately through ReadMoreSettings or ReadMoreSettingsText.
SettingsReading SettingsOf(PlainSettings& entries) {
    SettingsReading reading;
    // The checks come before any value is taken, and a failure returns without settings, so the
    // values below come from entries that passed.
    if (auto failure = RunStartChecks(entries.components())) {
        reading.problem = texts::SettingsWrong(*failure);
        return reading;
    }
    MonitorSettings settings;
    settings.url = entries[setting::kUrl].text();
    // A reference into settings, so that HeldNumber and the gateway warnings write straight into
    // the result.
    std::vector<std::string>& notes = settings.notes;
    settings.intervalSeconds =
        HeldNumber(entries[setting::kInterval].text(), texts::kIntervalLabel, texts::kSecondsUnit,
                   DefaultNumber(setting::kInterval), 1, kMaxIntervalSeconds, notes);
    settings.timeoutSeconds =
        HeldNumber(entries[setting::kTimeout].text(), texts::kTimeoutLabel, texts::kSecondsUnit,
                   DefaultNumber(setting::kTimeout), 1, kMaxTimeoutSeconds, notes);
    settings.keyword = entries[setting::kKeyword].text();
    settings.failureLimit = HeldNumber(
        entries[setting::kFailureLimit].text(), texts::kFailureLimitLabel, texts::kTimesUnit,
        DefaultNumber(setting::kFailureLimit), 1, kMaxFailureLimit, notes);
    // The thresholds may go down to 0, unlike the numbers above, which start at 1. "150" is held
    // to 101, the value that turns the check off, and noted.
    settings.cpuThreshold = HeldNumber(
        entries[setting::kCpuThreshold].text(), texts::kProcessorLabel, texts::kPercentUnit,
        DefaultNumber(setting::kCpuThreshold), 0, kMaxThresholdPercent, notes);
    settings.memoryThreshold = HeldNumber(
        entries[setting::kMemoryThreshold].text(), texts::kMemoryLabel, texts::kPercentUnit,
        DefaultNumber(setting::kMemoryThreshold), 0, kMaxThresholdPercent, notes);
    settings.runProgram = entries[setting::kRunProgram].checked();
    settings.programPath = entries[setting::kProgramPath].text();
    settings.sms = entries[setting::kSms].checked();
    settings.smsUrl = entries[setting::kGateways].text();
    // Gateway warnings do not stop the reading: the address is kept as written and the warnings
    // join the notes.
    for (std::string& warning : GatewayWarnings(settings.smsUrl))
        notes.push_back(std::move(warning));
    settings.reboot = entries[setting::kRestart].checked();
    settings.mode =
        entries[setting::kAsService].checked() ? MonitorMode::Service : MonitorMode::Process;
    // This copies settings, so it has to follow everything that adds to notes; a note added
    // afterwards would not reach the caller.
    reading.settings = settings;
    return reading;
}

}  // namespace

// Reads the whole file at each call, so the cost grows with its size. An empty file still has a
// fingerprint, beginning with "0/", and is thus distinct from a missing one.
std::optional<std::string> SettingsFileFingerprint(const std::string& path) {
    try {
        const std::string bytes = fs::ReadWholeFile(path);
        // The standard promises equal std::hash results only within one run of a program, so
        // compare fingerprints made by the same process and do not store them for a later one.
        return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace brenvolt
