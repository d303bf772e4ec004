// What the programs ask of the service control manager, and of the event log's registration.
// The Windows side is service_manager_win32.cpp; tests give a scripted one.
#pragma once

#include <cstdint>
#include <string>

#include "setup/service_definition.h"

namespace brenvolt {

// System error numbers the callers tell apart.
inline constexpr std::uint32_t kErrorAccessDenied = 5;
// ERROR_BAD_PATHNAME: the program lies where others could change it, no place for a service.
inline constexpr std::uint32_t kErrorUnsafeProgramPlace = 161;
inline constexpr std::uint32_t kErrorServiceRequestTimeout = 1053;
inline constexpr std::uint32_t kErrorServiceAlreadyRunning = 1056;
inline constexpr std::uint32_t kErrorServiceDoesNotExist = 1060;
inline constexpr std::uint32_t kErrorServiceNotActive = 1062;
inline constexpr std::uint32_t kErrorServiceSpecific = 1066;
inline constexpr std::uint32_t kErrorProcessAborted = 1067;
inline constexpr std::uint32_t kErrorServiceExists = 1073;

enum class ServiceState { NotInstalled, Stopped, StartPending, StopPending, Running, Other };

struct ServiceStatus {
    ServiceState state = ServiceState::NotInstalled;
    std::uint32_t processId = 0;
    std::uint32_t exitCode = 0;         // the system's error number, or kErrorServiceSpecific
    std::uint32_t serviceExitCode = 0;  // the service's own, with kErrorServiceSpecific
    bool automaticStart = false;
};

class ServiceManager {
  public:
    virtual ~ServiceManager() = default;

    // Each returns 0 or the system's error number.
    virtual std::uint32_t create(const ServiceDefinition& service) = 0;
    // Gives an existing service the definition's configuration; with keepStartType its start
    // type (and delayed start) stays as it is.
    virtual std::uint32_t reconfigure(const ServiceDefinition& service, bool keepStartType) = 0;
    virtual std::uint32_t remove(const std::string& name) = 0;
    virtual std::uint32_t start(const std::string& name) = 0;
    virtual std::uint32_t stop(const std::string& name) = 0;
    virtual std::uint32_t setAutomaticStart(const std::string& name, bool automatic) = 0;
    virtual ServiceStatus query(const std::string& name) = 0;
    // Whether a process still runs: the manager may go on showing a service whose process died.
    virtual bool processRuns(std::uint32_t processId) = 0;

    // The event log's source of that name, its texts in messageFile.
    virtual std::uint32_t registerEventSource(const std::string& name,
                                              const std::string& messageFile) = 0;
    virtual std::uint32_t removeEventSource(const std::string& name) = 0;

    virtual std::string errorText(std::uint32_t code) = 0;
    virtual void pause(int milliseconds) = 0;
};

}  // namespace brenvolt
