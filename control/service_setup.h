// Installing, removing, starting and stopping the monitor's service, and what to tell the
// administrator of it: the --install-service and --uninstall-service commands and the console's
// Start and Pause share these.
#pragma once

#include <string>

#include "control/control_texts.h"
#include "platform/program_reach.h"
#include "control/service_manager.h"

namespace brenvolt {

inline constexpr const char* kNeedsAdministratorMessage = control_texts::kNeedsAdministrator;

struct SetupResult {
    int exitCode = 0;  // 0, or the system's error number
    std::string line;  // one line for the administrator
};

// What an existing service's start type becomes when it is installed again.
enum class ExistingStart {
    Keep,       // as its administrator left it (automatic, on demand or disabled)
    Automatic,  // with the machine
};

// Creates the service for the program at programPath, or gives an existing one its
// configuration, and registers its event source. A program that others could change, or that
// could load what they could change, is refused (kErrorUnsafeProgramPlace): the service runs it
// as LocalSystem.
SetupResult InstallMonitorService(ServiceManager& manager, const std::string& programPath,
                                  ExistingStart existingStart, PlaceRules& places);

// Stops the service, removes it and its event source.
SetupResult UninstallMonitorService(ServiceManager& manager);

// Starts the installed service and waits until it runs or has ended.
SetupResult StartMonitorService(ServiceManager& manager);

// Stops the service and waits for its end: 0 once it has stopped, kErrorServiceNotActive
// when it was not running, kErrorServiceDoesNotExist when it is not installed.
SetupResult StopMonitorService(ServiceManager& manager);

// Whether the service runs: the manager says so and its process is there.
bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status);

// Waits until the service has stopped or its process has ended; false when time ran out.
bool WaitForServiceStop(ServiceManager& manager, int milliseconds);

}  // namespace brenvolt
