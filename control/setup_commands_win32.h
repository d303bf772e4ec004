// The commands that setup and administrators run besides installing the service: stopping
// whichever monitor runs, preparing the settings folder, protecting the program's own folder.
// Each needs administrator rights and says so otherwise (5, "需要管理员权限"). The console
// secures the settings folder through here too.
#pragma once

#include <string>

#include "control/service_manager.h"
#include "control/service_setup.h"

namespace brenvolt {

// The service through its manager, else a monitor process through its stop event; 0 when none
// runs afterwards.
SetupResult StopAnyMonitor(ServiceManager& manager);

// Creates c:\qelconfig with the settings folder's rules, or gives an existing one those rules
// when others could change it (logged once).
SetupResult PrepareSettingsFolder();

// With administrator rights, as the console's start-up: gives a settings folder that others
// could change the settings folder's rules and says so in the monitor's log. True when it did.
bool SecureSettingsFolder();

// The monitor's log line that says the settings folder's rules were tightened.
void LogSettingsFolderTightened();

// The same rules for the folder of the program at programPath, when others could change it;
// never for a drive's root.
SetupResult ProtectProgramFolder(const std::string& programPath);

}  // namespace brenvolt
