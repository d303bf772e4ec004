// Starting the administrator's program: the path alone, quoted, in its own folder, with no
// window; a .bat or .cmd file through the system's own cmd.exe.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/monitor_system.h"

namespace brenvolt {

struct StartedProgram {
    ActionResult result;
    HANDLE process = nullptr;  // the caller's to close; nullptr when it did not start
};

StartedProgram StartProgram(const std::string& path);

}  // namespace brenvolt
