// Whether a page's host is the machine the monitor runs on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace brenvolt {

// Whether host names this machine: a loopback or own address, one of its names, or a name that
// resolves to one of those within milliseconds (a lookup that takes longer is left to end on
// its own). Not while stop, when there is one, is set: the wait ends with it.
bool IsThisMachine(const std::string& host, std::int64_t milliseconds, HANDLE stop = nullptr);

}  // namespace brenvolt
