#include "record/check_addresses.h"

#include <optional>

namespace brenvolt {

std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address) {
    std::vector<bool> of(entries.size(), true);
    if (address.empty()) return of;
    // Before the first line that names an address, what the first such line says of the time
    // before it.
    std::optional<bool> before;
    for (const CheckEntry& entry : entries) {
        if (entry.address.empty()) continue;
        if (!IsMarker(entry.result) || entry.result == CheckResult::Stopped) {
            before = entry.address == address;
        } else if (entry.result == CheckResult::Watching && entry.address == address) {
            before = false;
        }
        break;
    }
    std::optional<bool> current = before;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CheckEntry& entry = entries[i];
        const bool named = !entry.address.empty();
        if (named && entry.result == CheckResult::Stopped) {
            // A stop ends its own run: nothing is known of what follows until a start says.
            of[i] = entry.address == address;
            current.reset();
        } else if (named) {
            current = entry.address == address;
            of[i] = *current;
        } else {
            of[i] = current.value_or(true);
        }
    }
    return of;
}

std::vector<CheckEntry> OnlyOf(std::vector<CheckEntry> entries, std::string_view address) {
    const std::vector<bool> of = OfAddress(entries, address);
    std::vector<CheckEntry> kept;
    kept.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (of[i]) kept.push_back(std::move(entries[i]));
    }
    return kept;
}

std::string_view LastAddress(const std::vector<CheckEntry>& entries) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!entry->address.empty()) return entry->address;
    }
    return {};
}

}  // namespace brenvolt
