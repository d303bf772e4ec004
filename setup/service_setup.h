// Installing, removing, starting and stopping the monitor's service, and what to tell the
// administrator of it: the --install-service and --uninstall-service commands and the console's
// Start and Pause share these.
#pragma once

#include <functional>
#include <string>

#include "setup/setup_texts.h"
#include "platform/program_reach.h"
#include "setup/service_manager.h"

namespace brenvolt {

inline constexpr const char* kNeedsAdministratorMessage = setup_texts::kNeedsAdministrator;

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

// Starts the installed service and waits until it runs or has ended (WaitForServiceStart).
SetupResult StartMonitorService(ServiceManager& manager);

// What the wait for a service just started came to.
enum class StartWaitEnd {
    Running,        // it has read its settings: it runs, or ready said so
    StillStarting,  // the wait is over and it has neither run nor ended: slow
    Ended,          // it stopped: the status has its exit codes
    Vanished,       // its process is gone but the manager never showed it stopped: no code
};
struct ServiceStartWait {
    StartWaitEnd end = StartWaitEnd::Running;
    ServiceStatus status;
};

// The one wait after a service's start, for the --start-service command and the console
// alike: until it runs (or ready, when given, says it has read its settings), ends, or the
// time its settings may take to read has passed.
ServiceStartWait WaitForServiceStart(ServiceManager& manager,
                                     const std::function<bool()>& ready = nullptr);

// Stops the service and waits for its end: 0 once it has stopped, kErrorServiceNotActive
// when it was not running, kErrorServiceDoesNotExist when it is not installed.
SetupResult StopMonitorService(ServiceManager& manager);

// Whether the service runs: the manager says so and its process is there.
bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status);

// Waits until the service has stopped or its process has ended; false when time ran out.
bool WaitForServiceStop(ServiceManager& manager, int milliseconds);

}  // namespace brenvolt
