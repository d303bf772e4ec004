#include "record/check_addresses.h"

namespace brenvolt {

AddressSieve::AddressSieve(std::string address, Take take)
    : address_(std::move(address)), take_(std::move(take)) {}

AddressSieve::Whose AddressSieve::whose(const DayLine& line) const {
    return line.address == address_ ? Whose::This : Whose::Another;
}

void AddressSieve::addAny(const DayLine& line) {
    if (address_.empty()) {
        take_(line, true);
        return;
    }
    if (line.address.empty()) {
        if (named_) {
            take_(line, current_ != Whose::Another);
        } else {
            waiting_.emplace_back(line.check, line.offsetSeconds);
        }
        return;
    }
    if (!named_) {
        // Before the first line that names an address, what that line says of the time before
        // it: a check or a stop ends the run the lines before belong to; a change to this
        // address says they were of another; a start says nothing of them.
        const CheckResult result = line.check.result;
        Whose before = Whose::Unknown;
        if (!IsMarker(result) || result == CheckResult::Stopped) {
            before = whose(line);
        } else if (result == CheckResult::Watching && line.address == address_) {
            before = Whose::Another;
        }
        tellWaiting(before != Whose::Another);
        named_ = true;
    }
    // A stop ends its own run: nothing is known of what follows until a start says.
    current_ = line.check.result == CheckResult::Stopped ? Whose::Unknown : whose(line);
    take_(line, whose(line) == Whose::This);
}

void AddressSieve::tellWaiting(bool of) {
    for (const auto& [check, offset] : waiting_) take_(DayLine{check, offset, {}}, of);
    waiting_.clear();
    waiting_.shrink_to_fit();
}

void AddressSieve::finish() {
    tellWaiting(true);
}

std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address) {
    std::vector<bool> of;
    of.reserve(entries.size());
    AddressSieve sieve(std::string(address), [&](const DayLine&, bool is) { of.push_back(is); });
    for (const CheckEntry& entry : entries) sieve.add({Compact(entry), 0, entry.address});
    sieve.finish();
    return of;
}

}  // namespace brenvolt
