/*
 * Reads the repair ladder's settings from their text and tests the names it is to act on. Empty
 * text yields the default, while text that cannot be used yields nothing, so callers must not take
 * a missing value for the default.
 */
#include "settings/repair_settings.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "settings/split_text.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

std::optional<int> PositiveNumber(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value || *value <= 0) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::vector<std::string> RepairNames(std::string_view text) {
    return ListItems(text);
}

std::optional<int> ParseRepairWait(std::string_view text) {
    text = WithoutBlanksAround(text);
    if (text.empty()) return kDefaultRepairWaitSeconds;
    const std::optional<int> seconds = PositiveNumber(text);
    if (!seconds || *seconds > kMaxRepairWaitSeconds) return std::nullopt;
    return seconds;
}

std::optional<RepairLimit> ParseRepairLimit(std::string_view text) {
    text = WithoutBlanksAround(text);
    // Both numbers come from the struct's own initialisers, 3 climbs in 60 minutes. Once there is
    // text, the slash and both numbers are required: "5" alone is refused.
    if (text.empty()) return RepairLimit{};
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<int> climbs = PositiveNumber(WithoutBlanksAround(text.substr(0, slash)));
    const std::optional<int> minutes = PositiveNumber(WithoutBlanksAround(text.substr(slash + 1)));
    if (!climbs || !minutes) return std::nullopt;
    return RepairLimit{*climbs, *minutes};
}

bool IsOwnService(std::string_view name) {
    return EqualsIgnoringAsciiCase(name, "BrenvoltMonitor");
}

bool IsUnsafeRepairName(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: the bytes of a Chinese name are above 0x7F, would
        // count as negative, and would be refused as control characters.
        return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

}  // namespace brenvolt
