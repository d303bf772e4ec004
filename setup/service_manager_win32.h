// The service control manager and the event log's registry keys of this machine.
#pragma once

#include "setup/service_manager.h"

namespace brenvolt {

// Carries out service control, process lookup and event source registration on Windows behind the
// ServiceManager interface that the setup functions are written against. It declares no fields of
// its own, and most calls answer with a system error number, which errorText puts into words.
class WindowsServiceManager final : public ServiceManager {
  public:
    std::uint32_t create(const ServiceDefinition& service) override;
    // InstallMonitorService passes true for keepStartType when the caller chose
    // ExistingStart::Keep.
    std::uint32_t reconfigure(const ServiceDefinition& service, bool keepStartType) override;
    std::uint32_t remove(const std::string& name) override;
    std::uint32_t start(const std::string& name) override;
    std::uint32_t stop(const std::string& name) override;
    std::uint32_t setAutomaticStart(const std::string& name, bool automatic) override;
    ServiceStatus query(const std::string& name) override;
    bool processRuns(std::uint32_t processId) override;
    std::uint32_t registerEventSource(const std::string& name,
                                      const std::string& messageFile) override;
    std::uint32_t removeEventSource(const std::string& name) override;
    std::string errorText(std::uint32_t code) override;
    void pause(int milliseconds) override;
};

}  // namespace brenvolt
