// Whether a page's host is the machine the monitor runs on.
#pragma once

#include <cstdint>
#include <string>

namespace brenvolt {

// Whether host names this machine: a loopback or own address, one of its names, or a name that
// resolves to one of those within milliseconds (a lookup that takes longer is left to end on
// its own).
bool IsThisMachine(const std::string& host, std::int64_t milliseconds);

}  // namespace brenvolt
