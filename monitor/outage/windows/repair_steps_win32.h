// The repair ladder's middle steps on Windows: a service restarted through the service control
// manager with its running dependents, an IIS application pool through appcmd.exe.
#pragma once

#include <string>

#include "monitor/ports/machine.h"

namespace brenvolt {

ActionResult RestartWindowsService(const std::string& name);
ActionResult RecycleIisPool(const std::string& name);

}  // namespace brenvolt
