// The commands that setup and administrators run besides installing the service: stopping
// whichever monitor runs, preparing the settings folder, protecting the program's own folder.
// Each needs administrator rights and says so otherwise (5, "需要管理员权限"). The console
// secures the settings folder through here too.
#pragma once

#include <string>
#include <vector>

#include "setup/service_manager.h"
#include "setup/service_setup.h"
#include "settings/settings_file.h"

namespace brenvolt {

// The service through its manager, else a monitor process through its stop event; 0 when none
// runs afterwards.
SetupResult StopAnyMonitor(ServiceManager& manager);

// Creates c:\qelconfig with the settings folder's rules, or gives an existing one those rules
// when others could change it or read what is inside (logged once). Not 0 when it is a link,
// or others could still change it, or read it.
SetupResult PrepareSettingsFolder();

// For administrators: makes the settings folder when it is missing, gives it the settings
// folder's rules when it is not for administrators only, and its logs, which signed-in users
// may read, their own rules then.
FolderSecured SecureSettingsFolder(const std::vector<AccountSource>& administrators);

// Whether the monitor may write there and trust what it reads: neither a link nor a folder
// others could change.
bool IsSafeForTheMonitor(const FolderSecured& secured);

// The monitor's log line that says the settings folder's rules were tightened.
void LogSettingsFolderTightened();

// Whether the programs may be put into the folder: 0 when it is not there yet, or only
// administrators could change it, the folders above or what it holds.
SetupResult CheckProgramFolder(const std::string& folder);

// The same rules for the folder of the program at programPath, when others could change it;
// never for a drive's root.
SetupResult ProtectProgramFolder(const std::string& programPath);

}  // namespace brenvolt
