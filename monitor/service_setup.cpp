#include "monitor/service_setup.h"

namespace brenvolt {
namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kUninstallStopMilliseconds = 10000;

SetupResult Failure(ServiceManager& manager, std::uint32_t code, const std::string& what) {
    if (code == kErrorAccessDenied) return {static_cast<int>(code), kNeedsAdministratorMessage};
    return {static_cast<int>(code), what + "：" + manager.errorText(code)};
}

}  // namespace

SetupResult InstallMonitorService(ServiceManager& manager, const std::string& programPath) {
    const ServiceDefinition service = MonitorServiceDefinition(programPath);
    std::uint32_t code = manager.create(service);
    const bool existed = code == kErrorServiceExists;
    if (existed) code = manager.reconfigure(service);
    if (code != 0) return Failure(manager, code, "无法安装监控服务");
    code = manager.registerEventSource(service.name, programPath);
    if (code != 0) return Failure(manager, code, "无法登记监控服务的事件来源");
    return {0, std::string(existed ? "已更新" : "已安装") + "监控服务 " + service.name + "：" +
                   service.imagePath};
}

SetupResult UninstallMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        const std::uint32_t code = manager.removeEventSource(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        return {0, "监控服务未安装"};
    }
    if (ServiceRuns(manager, status)) {
        const std::uint32_t code = manager.stop(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        if (code == 0) WaitForServiceStop(manager, kUninstallStopMilliseconds);
    }
    std::uint32_t code = manager.remove(kServiceName);
    if (code != 0 && code != kErrorServiceDoesNotExist) {
        return Failure(manager, code, "无法删除监控服务");
    }
    code = manager.removeEventSource(kServiceName);
    if (code != 0) return Failure(manager, code, "无法删除监控服务的事件来源");
    return {0, std::string("已删除监控服务 ") + kServiceName};
}

bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status) {
    switch (status.state) {
        case ServiceState::Running:
        case ServiceState::StartPending:
        case ServiceState::StopPending:
            return status.processId == 0 || manager.processRuns(status.processId);
        default:
            return false;
    }
}

bool WaitForServiceStop(ServiceManager& manager, int milliseconds) {
    for (int waited = 0;; waited += kPollMilliseconds) {
        if (!ServiceRuns(manager, manager.query(kServiceName))) return true;
        if (waited >= milliseconds) return false;
        manager.pause(kPollMilliseconds);
    }
}

}  // namespace brenvolt
