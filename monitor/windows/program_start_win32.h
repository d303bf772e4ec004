// Starting the administrator's program: the path alone, quoted, in its own folder, with no
// window; a .bat or .cmd file through the system's own cmd.exe.
#pragma once

#include <string>

#include "monitor/monitor_system.h"

namespace brenvolt {

ActionResult StartProgram(const std::string& path);

}  // namespace brenvolt
