// Which address a check of the record was of. The monitor names the address watched at its
// start, at its stop, where it changed and at the first check of each day: a check is of the one
// the last such line before it names; before any, of the one the first such line after it names,
// but of another than a change names and unknown before a start (its run ended unsaid). A check
// of an unknown address (an older record) is taken as of any.
#pragma once

#include <string_view>
#include <vector>

#include "record/check_entry.h"

namespace brenvolt {

// For each of these entries in time order, whether it is of the address: an empty address
// takes them all.
std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address);

// Those of these entries that are of the address, in their order.
std::vector<CheckEntry> OnlyOf(std::vector<CheckEntry> entries, std::string_view address);

// The address watched at the end of these entries, as the last line that names one names it;
// empty when none does.
std::string_view LastAddress(const std::vector<CheckEntry>& entries);

}  // namespace brenvolt
