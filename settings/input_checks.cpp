/*
 * Decides whether the entries may be saved or monitoring may start, and hands back the text to
 * show for the first entry that fails. Both runs look entries up by name and share the number and
 * keyword checks; the save run goes on to forbidden characters, the maintenance schedule and the
 * advanced settings. No component is changed. An empty optional means passed, so a helper's
 * message is returned as soon as there is one, and the order of the calls decides which of several
 * mistakes is reported.
 */
#include "settings/input_checks.h"

#include "settings/maintenance_schedule.h"
#include "settings/page_rules.h"
#include "settings/repair_settings.h"
#include "settings/setting_names.h"
#include "settings/settings_table.h"
#include "settings/split_text.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

// A component that is not in the list reads as empty text. So a missing address fails the prefix
// check, while missing advanced settings count as left empty and get their defaults.
std::string TextOf(SettingsItems components, const std::string& name) {
    const SettingsItem* component = FindItem(components, name);
    return component ? component->text() : std::string();
}

std::optional<std::string> Fail(std::string_view message) {
    return std::string(message);
}

// The checks both runs share after the address checks.
std::optional<std::string> CheckNumbersAndKeyword(SettingsItems components) {
    if (!IsPositiveInteger(TextOf(components, setting::kInterval)))
        return Fail(kBadIntervalMessage);
    if (!IsPositiveInteger(TextOf(components, setting::kFailureLimit)))
        return Fail(kBadFailureCountMessage);
    if (TextOf(components, setting::kKeyword).empty()) return Fail(kEmptyKeywordMessage);
    return std::nullopt;
}

// Services are checked before pools, and the first refused name ends the run. Both settings must
// have an entry in the settings table, as the caption is read straight from the lookup's result.
std::optional<std::string> CheckRepairSettings(SettingsItems components) {
    for (const char* list : {setting::kRepairServices, setting::kRepairPools}) {
        for (const std::string& name : RepairNames(TextOf(components, list))) {
            if (IsUnsafeRepairName(name)) {
                return UnsafeRepairNameMessage(FindSettingEntry(list)->caption, name);
            }
            // Compares addresses, not characters: list points at the same inline array, which has
            // one address in the whole program. Only services are tested, so a pool may bear the
            // monitor's name.
            if (list == setting::kRepairServices && IsOwnService(name)) {
                return Fail(kOwnServiceRefusedMessage);
            }
        }
    }
    if (!ParseRepairWait(TextOf(components, setting::kRepairWait)))
        return Fail(kBadRepairWaitMessage);
    if (!ParseRepairLimit(TextOf(components, setting::kRepairLimit)))
        return Fail(kBadRepairLimitMessage);
    return std::nullopt;
}

std::optional<std::string> CheckPageRules(SettingsItems components) {
    std::string wrongPart;
    if (!ParseAcceptedStatuses(TextOf(components, setting::kAcceptedStatuses), &wrongPart)) {
        return AcceptedStatusesMessage(wrongPart);
    }
    if (!ParseSlowThreshold(TextOf(components, setting::kSlowThreshold)))
        return Fail(kBadSlowThresholdMessage);
    if (!ParseAuthentication(TextOf(components, setting::kAuthentication)))
        return Fail(kBadAuthenticationMessage);
    return std::nullopt;
}

std::optional<std::string> CheckMoreSettings(SettingsItems components) {
    const std::string confirm = TextOf(components, setting::kConfirmInterval);
    // Must come before the comparison below, which dereferences the parsed value. With an interval
    // of 60, a confirmation interval of 59 passes and 60 is refused; an empty one skips both
    // tests.
    if (!confirm.empty() && !IsPositiveInteger(confirm)) return Fail(kBadConfirmIntervalMessage);
    // A confirmation interval is there to confirm sooner: one not below the interval slows it.
    if (!confirm.empty() && *ParseInteger(confirm) >=
                                ParseInteger(TextOf(components, setting::kInterval)).value_or(0)) {
        return Fail(kConfirmNotSoonerMessage);
    }
    if (!IsOptionalWebAddress(TextOf(components, setting::kWitnessUrl)))
        return Fail(kBadWitnessMessage);
    if (!IsOptionalWebAddress(TextOf(components, setting::kHeartbeatUrl)))
        return Fail(kBadHeartbeatMessage);
    if (auto failure = CheckPageRules(components)) return failure;
    return CheckRepairSettings(components);
}

}  // namespace

bool IsOptionalWebAddress(std::string_view address) {
    if (address.empty()) return true;
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos || address.size() <= scheme + 3) return false;
    std::string lower(address.substr(0, scheme));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return (lower == "http" || lower == "https") &&
           address.find_first_of(" \t") == std::string_view::npos;
}

bool HasHttpPrefix(std::string_view address) {
    constexpr std::string_view prefix = "http://";
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsLongEnoughAddress(std::string_view address) {
    return address.size() >= 12;
}

bool IsPositiveInteger(std::string_view text) {
    const auto value = ParseInteger(text);
    return value && *value > 0;
}

std::string SeparatorInEntryMessage(std::string_view entryCaption) {
    return ForbiddenCharacterMessage(entryCaption, "`");
}

std::optional<std::string_view> ForbiddenCharacterIn(std::string_view name,
                                                     std::string_view value) {
    // The file's separator, its line ends, and the end-of-file mark its reader stops at.
    static constexpr struct {
        char character;
        std::string_view shown;
    } kForbidden[] = {{kFieldSeparator, "`"},
                      {'\r', kCarriageReturnName},
                      {'\n', kLineFeedName},
                      {'\x1a', kEndOfTextName}};
    // The table's order decides which character is named, not the place in the text: a line feed
    // followed by a grave accent is reported as the grave accent.
    for (const auto& forbidden : kForbidden) {
        if (value.find(forbidden.character) != std::string_view::npos) return forbidden.shown;
    }
    // No Windows file name holds a quote: in a program's path it could only mislead.
    if (name == setting::kProgramPath && value.find('"') != std::string_view::npos) return "\"";
    return std::nullopt;
}

std::optional<std::string> RunSaveChecks(SettingsItems components) {
    if (!HasHttpPrefix(TextOf(components, setting::kUrl))) return Fail(kBadAddressMessage);
    if (auto failure = CheckNumbersAndKeyword(components)) return failure;
    for (const SettingsItem* component : components) {
        // Components that are not saved may hold anything. The others are tested as the file would
        // carry them, a check box as "-1" or "0".
        if (!SavedKind(*component)) continue;
        const auto forbidden = ForbiddenCharacterIn(component->name(), SavedValue(*component));
        if (!forbidden) continue;
        const SettingEntry* entry = FindSettingEntry(component->name());
        return ForbiddenCharacterMessage(
            entry ? entry->caption : std::string_view(component->name()), *forbidden);
    }
    if (const SettingsItem* schedule = FindItem(components, setting::kMaintenanceSchedule)) {
        const MaintenanceSchedule read = ParseMaintenanceSchedule(schedule->text());
        if (!read.valid()) return MaintenanceScheduleMessage(read.wrongPart);
    }
    return CheckMoreSettings(components);
}

std::optional<std::string> RunStartChecks(SettingsItems components) {
    const std::string address = TextOf(components, setting::kUrl);
    if (!HasHttpPrefix(address) || !IsLongEnoughAddress(address)) return Fail(kBadAddressMessage);
    return CheckNumbersAndKeyword(components);
}

}  // namespace brenvolt
