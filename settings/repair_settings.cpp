/*
 * Reads the repair settings from their text and judges the names in them. Both number parsers trim
 * first, take empty text as the default, and return nothing for text they refuse, so a caller can
 * tell unset from wrong.
 */
#include "settings/repair_settings.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "settings/split_text.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> PositiveNumber(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value || *value <= 0) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::vector<std::string> RepairNames(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string_view part : SplitAtSemicolons(text)) {
        // Each name is copied, so the result does not depend on the text passed in. "; a ;" yields
        // just "a".
        if (const std::string_view name = Trimmed(part); !name.empty()) names.emplace_back(name);
    }
    return names;
}

std::optional<int> ParseRepairWait(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return kDefaultRepairWaitSeconds;
    const std::optional<int> seconds = PositiveNumber(text);
    // 600 is still accepted, 601 is not.
    if (!seconds || *seconds > kMaxRepairWaitSeconds) return std::nullopt;
    return seconds;
}

std::optional<RepairLimit> ParseRepairLimit(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return RepairLimit{};
    const std::size_t slash = text.find('/');
    // A single number such as "3" is refused: both sides must be given.
    if (slash == std::string_view::npos) return std::nullopt;
    // Each side is trimmed by itself, so " 3 / 60 " reads as 3 and 60.
    const std::optional<int> climbs = PositiveNumber(Trimmed(text.substr(0, slash)));
    const std::optional<int> minutes = PositiveNumber(Trimmed(text.substr(slash + 1)));
    if (!climbs || !minutes) return std::nullopt;
    return RepairLimit{*climbs, *minutes};
}

bool IsOwnService(std::string_view name) {
    return EqualsIgnoringAsciiCase(name, "BrenvoltMonitor");
}

bool IsUnsafeRepairName(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up, as in GBK text, would be
        // negative there and count as control characters.
        return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

}  // namespace brenvolt
