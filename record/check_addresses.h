// Which address a check of the record was of. The monitor names the address watched at its
// start, at its stop, where it changed and at the first check of each day: a check is of the one
// the last such line before it names; before any, of the one the first such line after it names,
// but of another than a change names and unknown before a start (its run ended unsaid). A check
// of an unknown address (an older record) is taken as of any.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/check_entry.h"

namespace brenvolt {

// For each of these entries in time order, whether it is of the address: an empty address
// takes them all.
std::vector<bool> OfAddress(const std::vector<CheckEntry>& entries, std::string_view address);

// The same rule a line at a time, without holding the lines: each is told on with whether it is
// of the address, at once after a line that names one, the lines before the first such line
// once it comes (or at the end).
class AddressSieve {
  public:
    using Take = std::function<void(const DayLine& line, bool of)>;
    AddressSieve(std::string address, Take take);
    void add(const DayLine& line) {
        // Nearly every line, once one named an address: told at once, here.
        if (named_ && line.address.empty() && !address_.empty()) {
            take_(line, current_ != Whose::Another);
            return;
        }
        addAny(line);
    }
    // The end of the lines: those still waiting for a line that names an address are told.
    void finish();

  private:
    enum class Whose : std::uint8_t { Unknown, This, Another };
    void addAny(const DayLine& line);
    Whose whose(const DayLine& line) const;
    void tellWaiting(bool of);

    std::string address_;
    Take take_;
    bool named_ = false;  // a line named an address: nothing waits any more
    Whose current_ = Whose::Unknown;
    // The lines before the first that names an address: none of them names one.
    std::vector<std::pair<CompactCheck, int>> waiting_;
};

}  // namespace brenvolt
