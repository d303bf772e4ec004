// --check-once: one check as the loop takes it, told line by line (check_once.h).
#pragma once

#include <functional>
#include <string>

namespace brenvolt {

// fromInput: the settings come on the standard input. 0 when the check passed, 1 when not,
// kCommandSettingsExit when there are no settings to check with.
int CheckOnceCommand(bool fromInput, const std::function<void(const std::string&)>& print);

}  // namespace brenvolt
