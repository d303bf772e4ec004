/*
 * Installs, removes, starts and stops the monitor's service through a ServiceManager and turns
 * each outcome into a code and a text. A start or stop request may return before the service has
 * changed state, so the functions then poll every 50 ms. ServiceRuns is their common test of
 * whether the service is alive.
 */
#include "monitor/service_setup.h"

namespace brenvolt {
namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kStopMilliseconds = 10000;
constexpr int kStartMilliseconds = 10000;
constexpr std::uint32_t kErrorServiceRequestTimeout = 1053;

SetupResult Failure(ServiceManager& manager, std::uint32_t code, const std::string& what) {
    // Access denied ignores what, which is why callers that forward only this code can pass an
    // empty text.
    if (code == kErrorAccessDenied) return {static_cast<int>(code), kNeedsAdministratorMessage};
    return {static_cast<int>(code), what + "：" + manager.errorText(code)};
}

}  // namespace

SetupResult InstallMonitorService(ServiceManager& manager, const std::string& programPath,
                                  ExistingStart existingStart) {
    const ServiceDefinition service = MonitorServiceDefinition(programPath);
    std::uint32_t code = manager.create(service);
    // An existing service is recognised by create's own error, so installing again becomes an
    // update instead of a failure.
    const bool existed = code == kErrorServiceExists;
    if (existed) code = manager.reconfigure(service, existingStart == ExistingStart::Keep);
    if (code != 0) return Failure(manager, code, "无法安装监控服务");
    code = manager.registerEventSource(service.name, programPath);
    if (code != 0) return Failure(manager, code, "无法登记监控服务的事件来源");
    return {0, std::string(existed ? "已更新" : "已安装") + "监控服务 " + service.name + "：" +
                   service.imagePath};
}

SetupResult UninstallMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        // An earlier removal may have deleted the service but not its event source, so that is
        // cleared here too; of its errors only access denied is reported.
        const std::uint32_t code = manager.removeEventSource(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        return {0, "监控服务未安装"};
    }
    if (ServiceRuns(manager, status)) {
        const std::uint32_t code = manager.stop(kServiceName);
        if (code == kErrorAccessDenied) return Failure(manager, code, "");
        // The outcome of the wait is not used: removal is tried even if the service is still
        // running after 10 s.
        if (code == 0) WaitForServiceStop(manager, kStopMilliseconds);
    }
    std::uint32_t code = manager.remove(kServiceName);
    // A service that is already gone counts as removed, so its event source is still cleared
    // below.
    if (code != 0 && code != kErrorServiceDoesNotExist) {
        return Failure(manager, code, "无法删除监控服务");
    }
    code = manager.removeEventSource(kServiceName);
    if (code != 0) return Failure(manager, code, "无法删除监控服务的事件来源");
    return {0, std::string("已删除监控服务 ") + kServiceName};
}

SetupResult StartMonitorService(ServiceManager& manager) {
    std::uint32_t code = manager.start(kServiceName);
    if (code == kErrorServiceDoesNotExist) return {static_cast<int>(code), "监控服务未安装"};
    if (code == kErrorServiceAlreadyRunning) return {static_cast<int>(code), "监控服务已在运行"};
    if (code != 0) return Failure(manager, code, "无法启动监控服务");
    ServiceStatus status = manager.query(kServiceName);
    // At most 10000 / 50 = 200 pauses; the time the queries take is not counted. Any state other
    // than StartPending ends the wait early.
    for (int waited = 0; status.state == ServiceState::StartPending && waited < kStartMilliseconds;
         waited += kPollMilliseconds) {
        manager.pause(kPollMilliseconds);
        status = manager.query(kServiceName);
    }
    // ServiceRuns accepts StartPending, so a service still starting after 10 s is reported as
    // started while its process lives.
    if (ServiceRuns(manager, status)) return {0, std::string("已启动监控服务 ") + kServiceName};
    // An exit code of 0 would read as success, so it is replaced. With exitCode 0 and
    // serviceExitCode 3 the result carries kErrorServiceSpecific and the text shows 3.
    code = status.exitCode == 0 ? kErrorServiceSpecific : status.exitCode;
    const std::string own = code == kErrorServiceSpecific
                                ? "（代码 " + std::to_string(status.serviceExitCode) + "）"
                                : "：" + manager.errorText(code);
    return {static_cast<int>(code), "监控服务启动后随即停止" + own + "，详情请查看监控日志"};
}

SetupResult StopMonitorService(ServiceManager& manager) {
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled) {
        return {static_cast<int>(kErrorServiceDoesNotExist), "监控服务未安装"};
    }
    if (!ServiceRuns(manager, status)) {
        return {static_cast<int>(kErrorServiceNotActive), "监控服务未运行"};
    }
    const std::uint32_t code = manager.stop(kServiceName);
    // Not active means the service ended between the query and this call, which is what was
    // wanted.
    if (code != 0 && code != kErrorServiceNotActive) {
        return Failure(manager, code, "无法停止监控服务");
    }
    if (!WaitForServiceStop(manager, kStopMilliseconds)) {
        return {static_cast<int>(kErrorServiceRequestTimeout), "监控服务未能及时停止"};
    }
    return {0, std::string("已停止监控服务 ") + kServiceName};
}

bool ServiceRuns(ServiceManager& manager, const ServiceStatus& status) {
    switch (status.state) {
        case ServiceState::Running:
        case ServiceState::StartPending:
        case ServiceState::StopPending:
            // A process id of 0 leaves only the reported state to go by; otherwise the process
            // must exist too, so a stale state does not pass for a running service.
            return status.processId == 0 || manager.processRuns(status.processId);
        default:
            return false;
    }
}

bool WaitForServiceStop(ServiceManager& manager, int milliseconds) {
    for (int waited = 0;; waited += kPollMilliseconds) {
        // Looked at before the limit is tested, so the last pause is followed by one more look:
        // 10000 ms gives up to 201 looks and 200 pauses.
        if (!ServiceRuns(manager, manager.query(kServiceName))) return true;
        if (waited >= milliseconds) return false;
        manager.pause(kPollMilliseconds);
    }
}

}  // namespace brenvolt
