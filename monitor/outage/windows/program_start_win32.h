// Starting the administrator's program: the path alone, quoted, in its own folder, with no
// window; a .bat or .cmd file through the system's own cmd.exe.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ports/monitor_system.h"
#include "platform/unique_handle.h"

namespace brenvolt {

struct StartedProgram {
    ActionResult result;
    UniqueHandle process;  // nothing when it did not start
};

StartedProgram StartProgram(const std::string& path);

}  // namespace brenvolt
