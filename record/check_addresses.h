// Which address a check of the record was of. The monitor names the address watched at its
// start, at its stop, where it changed and at the first check of each day: a check is of the one
// the last such line before it names; before any, of the one the first such line after it names,
// but of another than a change names and unknown before a start (its run ended unsaid). A check
// of an unknown address (an older record) is taken as of any.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/check_entry.h"

namespace brenvolt {

// For each of these entries in time order, whether it is of the address: an empty address
// takes them all.
std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address);

// A line that names an address, by its place among count lines: the same rule for lines held
// in another form (the compact checks of the last day) without holding every entry.
struct NamedLine {
    std::size_t index = 0;
    CheckResult result = CheckResult::Ok;
    std::string address;
};
std::vector<bool> OfAddress(std::size_t count, const std::vector<NamedLine>& named,
                            std::string_view address);

}  // namespace brenvolt
