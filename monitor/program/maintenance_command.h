// --maintenance 30m ["原因"] and --maintenance end: maintenance now, for a while, as a deploy or
// backup script orders it. Only an administrator may; the running monitor is told, and takes it
// at once.
#pragma once

#include <string>

#include "control/service_setup.h"

namespace brenvolt {

// length: "90s", "30m", "2h" (up to a week) or "end". 0 once the order is written or removed; 5
// without administrator rights; 87 for a length it does not know.
SetupResult OrderMaintenance(const std::string& length, const std::string& reason);

}  // namespace brenvolt
