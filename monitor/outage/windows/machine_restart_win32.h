// Restarting the server: the shutdown privilege, then a restart in 30 seconds that closes the
// applications, with the reason shown to whoever is signed in.
#pragma once

#include <string>

#include "monitor/ports/monitor_system.h"

namespace brenvolt {

ActionResult RestartMachine(const std::string& reason);

}  // namespace brenvolt
