// The commands that setup and administrators run besides installing the service: stopping
// whichever monitor runs, preparing the settings folder, protecting the program's own folder.
// Each needs administrator rights and says so otherwise (5, "需要管理员权限").
#pragma once

#include <string>

#include "monitor/service_manager.h"
#include "monitor/service_setup.h"

namespace brenvolt {

// The service through its manager, else a monitor process through its stop event; 0 when none
// runs afterwards.
SetupResult StopAnyMonitor(ServiceManager& manager);

// Creates c:\qelconfig with the settings folder's rules, or gives an existing one those rules
// when others could change it (logged once).
SetupResult PrepareSettingsFolder();

// The same rules for the folder of the program at programPath, when others could change it;
// never for a drive's root.
SetupResult ProtectProgramFolder(const std::string& programPath);

}  // namespace brenvolt
