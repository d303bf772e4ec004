#include "record/check_addresses.h"

#include <cstdint>

namespace brenvolt {

std::vector<bool> OfAddress(std::size_t count, const std::vector<NamedLine>& named,
                            std::string_view address) {
    std::vector<bool> of(count, true);
    if (address.empty()) return of;
    // Of the address, of another, or not known (taken as of any).
    enum class Whose : std::uint8_t { Unknown, This, Another };
    const auto whose = [&](const NamedLine& line) {
        return line.address == address ? Whose::This : Whose::Another;
    };
    // Before the first line that names an address, what that line says of the time before it.
    Whose current = Whose::Unknown;
    if (!named.empty()) {
        const NamedLine& first = named.front();
        if (!IsMarker(first.result) || first.result == CheckResult::Stopped) {
            current = whose(first);
        } else if (first.result == CheckResult::Watching && first.address == address) {
            current = Whose::Another;
        }
    }
    std::size_t at = 0;
    for (const NamedLine& line : named) {
        for (; at < line.index && at < count; ++at) of[at] = current != Whose::Another;
        if (at >= count) break;
        of[at] = whose(line) == Whose::This;
        // A stop ends its own run: nothing is known of what follows until a start says.
        current = line.result == CheckResult::Stopped ? Whose::Unknown : whose(line);
        ++at;
    }
    for (; at < count; ++at) of[at] = current != Whose::Another;
    return of;
}

std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address) {
    std::vector<NamedLine> named;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].address.empty()) {
            named.push_back({i, entries[i].result, entries[i].address});
        }
    }
    return OfAddress(entries.size(), named, address);
}

}  // namespace brenvolt
