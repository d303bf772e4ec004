// brenvolt-monitor.exe as a service of Wine's real service control manager: installed, started,
// queried, stopped and removed as an administrator would.
#include "monitor/program/monitor_e2e_fixture.h"

#include <aclapi.h>
#include <sddl.h>

#include <regex>
#include <thread>
#include <vector>
#include "brenvolt/product.h"
#include "setup/service_manager_win32.h"
#include "setup/service_setup.h"
#include "settings/setting_names.h"
#include "support/command_output.h"

namespace brenvolt {
namespace {

using namespace testing;

// Path under HKEY_LOCAL_MACHINE that must exist after an install and be gone after an uninstall;
// EventSourceRegistered() looks for it.
const wchar_t kEventSourceKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\BrenvoltMonitor";

// Runs the real program's command line and checks the outcome through the service manager, the
// registry, the log and the fixture's web server. The service is machine-wide, so what one test
// leaves behind is visible to the next.
class ServiceEndToEnd : public MonitorEndToEnd {
  protected:
    // Removes the service even when a failed ASSERT left a test half done. The result is ignored
    // because some tests never install it or have already removed it. It runs before the base
    // class cleans up, so the fixture is still whole while the service goes away.
    void TearDown() override {
        RunCommand(MonitorPath(), "--uninstall-service");
        MonitorEndToEnd::TearDown();
    }

    static CommandOutput Install() { return RunCommand(MonitorPath(), "--install-service"); }

    ServiceStatus status() { return manager_.query(kServiceName); }
    // Queries afresh on each call, so it can be polled.
    bool runs() { return ServiceRuns(manager_, status()); }

    // Waits until the service has stopped, by its state or by its process's end.
    bool waitForStop(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        // WaitFor polls until its callback returns a non-null window handle. GetDesktopWindow()
        // serves here, and in the other waits below, merely as a handy non-null value meaning
        // "condition met"; no window is involved.
        return WaitFor([&] { return runs() ? nullptr : GetDesktopWindow(); }, timeout) != nullptr;
    }

    // The defaults stay in place when the service cannot be opened or read. They match no
    // installed service: startType 0 is not SERVICE_AUTO_START, and the strings are empty, so the
    // test's comparisons fail instead of passing by accident.
    struct Configuration {
        std::string imagePath;
        DWORD startType = 0;
        std::string account;
        std::string displayName;
        std::string description;
    };
    // Reads the configuration with plain Win32 calls, so the test compares what is really
    // registered with what the program printed.
    static Configuration Configured() {
        Configuration result;
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        SC_HANDLE service = OpenServiceW(manager, L"BrenvoltMonitor", SERVICE_QUERY_CONFIG);
        DWORD needed = 0;
        // The call without a buffer is meant to fail: it only stores the size needed. With a null
        // service nothing is stored and needed stays 0.
        QueryServiceConfigW(service, nullptr, 0, &needed);
        // The extra byte keeps the vector from being empty, so data() is a real address even when
        // needed is 0.
        std::vector<BYTE> buffer(needed + 1);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        if (service && QueryServiceConfigW(service, config, needed, &needed)) {
            // The pointers in config lead into buffer, so the texts are copied out while it is
            // still alive.
            result.imagePath = Ansi(config->lpBinaryPathName);
            result.startType = config->dwStartType;
            result.account = Ansi(config->lpServiceStartName ? config->lpServiceStartName : L"");
            result.displayName = Ansi(config->lpDisplayName);
        }
        // The description is not part of the basic configuration and needs its own pair of calls,
        // size first and then data.
        QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &needed);
        std::vector<BYTE> text(needed + 1);
        auto* description = reinterpret_cast<SERVICE_DESCRIPTIONW*>(text.data());
        // The second query can succeed with a null lpDescription when a service has no
        // description; the result then stays empty.
        if (service &&
            QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, text.data(), needed,
                                 &needed) &&
            description->lpDescription) {
            result.description = Ansi(description->lpDescription);
        }
        if (service) CloseServiceHandle(service);
        if (manager) CloseServiceHandle(manager);
        return result;
    }

    // A failure of any kind to open the key, not just a missing key, counts as not registered.
    static bool EventSourceRegistered() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, KEY_READ, &key) != 0) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    WindowsServiceManager manager_;
};

TEST_F(ServiceEndToEnd, InstallStartQueryStopAndUninstallThroughTheServiceManager) {
    // The callback edits the settings before they are saved; an empty one saves the fixture's own,
    // with which the monitor checks "/ok".
    writeSettings([](PlainSettings&) {});
    const CommandOutput installed = Install();
    EXPECT_EQ(installed.exitCode, 0u) << installed.output;
    EXPECT_EQ(installed.output,
              "已安装监控服务 BrenvoltMonitor：\"" + MonitorPath() + "\" --service\r\n");
    const Configuration config = Configured();
    // The quotes belong to the registered command: without them a folder name with a space could
    // split the path, and --service must stay outside them as an argument.
    EXPECT_EQ(config.imagePath, "\"" + MonitorPath() + "\" --service");
    EXPECT_EQ(config.startType, static_cast<DWORD>(SERVICE_AUTO_START));
    EXPECT_EQ(config.account, "LocalSystem");
    EXPECT_EQ(config.displayName, "Brenvolt网站运行监控服务");
    EXPECT_FALSE(config.description.empty());
    EXPECT_TRUE(EventSourceRegistered());
    EXPECT_EQ(status().state, ServiceState::Stopped) << "installing does not start it";

    // Installing over an existing service must succeed as an update and say so in other words than
    // a first install.
    const CommandOutput again = Install();
    EXPECT_EQ(again.exitCode, 0u);
    EXPECT_TRUE(again.output.starts_with("已更新监控服务 BrenvoltMonitor")) << again.output;

    ASSERT_EQ(manager_.start(kServiceName), 0u);
    // Two requests rather than one show that the service goes on checking after its first check.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/ok") >= 2 ? GetDesktopWindow() : nullptr; }));
    EXPECT_EQ(status().state, ServiceState::Running);
    EXPECT_TRUE(IsMonitorRunning());
    EXPECT_TRUE(IsMonitorReady());
    EXPECT_NE(Log().find("；作为系统服务运行"), std::string::npos) << Log();

    ASSERT_EQ(manager_.stop(kServiceName), 0u);
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(status().exitCode, 0u);
    // The stop line must be the very last text in the log, which shows that the monitor ended in
    // order and wrote nothing afterwards.
    EXPECT_TRUE(Log().ends_with("监控停止\r\n")) << Log();
    EXPECT_FALSE(IsMonitorRunning());

    const CommandOutput removed = RunCommand(MonitorPath(), "--uninstall-service");
    EXPECT_EQ(removed.exitCode, 0u);
    EXPECT_EQ(removed.output, "已删除监控服务 BrenvoltMonitor\r\n");
    EXPECT_EQ(status().state, ServiceState::NotInstalled);
    EXPECT_FALSE(EventSourceRegistered());
}

// What most installations run: the service keeps checking every second, takes changed settings,
// counts a failure and acts, and goes on, for as long as it is watched.
TEST_F(ServiceEndToEnd, TheServiceKeepsCheckingThroughAChangeAndAFailureWithAnAction) {
    // The batch file writes this marker, so its existence proves that the script itself ran.
    const std::string marker = std::string(kSettingsFolder) + "acted.txt";
    const std::string script = std::string(kSettingsFolder) + "act.bat";
    WriteBytes(script, "@echo acted> \"" + marker + "\"\r\n");
    writeSettings([](PlainSettings&) {});
    checkRepairsSoon();
    ASSERT_EQ(Install().exitCode, 0u);
    const CommandOutput started = RunCommand(MonitorPath(), "--start-service");
    ASSERT_EQ(started.exitCode, 0u) << started.output;
    // Counts only the requests that arrive during the span, and blocks the test for that long.
    // With 4 requests before and 18 after, it returns 14.
    const auto checksIn = [&](const std::string& path, std::chrono::seconds span) {
        const int before = server_.requestsFor(path);
        std::this_thread::sleep_for(span);
        return server_.requestsFor(path) - before;
    };
    // One check a second gives about 15 in this span; 13 leaves room for a slow start or a late
    // check.
    EXPECT_GE(checksIn("/ok", std::chrono::seconds(15)), 13);

    // Saved while the service runs, with no restart: it must notice the change by itself. "/500"
    // makes the checks fail, and with a limit of 2 the second failure in a row is to start the
    // script.
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/500"));
        s[setting::kFailureLimit].setText("2");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText(script);
    });
    ASSERT_TRUE(LogShows("运行指定程序 " + script + "：已启动")) << Log();
    // The log line only says that the program was started; the marker appears a little later, once
    // the script has done its work.
    EXPECT_TRUE(WaitFor([&] {
        return std::filesystem::exists(marker) ? GetDesktopWindow() : nullptr;
    })) << "the program was not started";

    // Goes back to the fixture's own settings, so requests for "/ok" must resume. The log line is
    // awaited first, so that the count below does not include time spent on the old page.
    writeSettings([](PlainSettings&) {});
    ASSERT_TRUE(LogShows("设置文件已更改")) << Log();
    // The same rate as before the failure shows that neither the action nor the two changes of
    // settings slowed or ended the checking.
    EXPECT_GE(checksIn("/ok", std::chrono::seconds(15)), 13) << Log();
    EXPECT_TRUE(runs());
    ASSERT_EQ(manager_.stop(kServiceName), 0u);
    ASSERT_TRUE(waitForStop());
    EXPECT_TRUE(Log().ends_with("监控停止\r\n")) << Log();
}

// No stop is asked for here: the uninstall command has to end the running service itself.
TEST_F(ServiceEndToEnd, UninstallStopsARunningService) {
    writeSettings([](PlainSettings&) {});
    ASSERT_EQ(Install().exitCode, 0u);
    ASSERT_EQ(manager_.start(kServiceName), 0u);
    ASSERT_TRUE(LogShows("监控启动"));
    const CommandOutput removed = RunCommand(MonitorPath(), "--uninstall-service");
    EXPECT_EQ(removed.exitCode, 0u) << removed.output;
    EXPECT_EQ(status().state, ServiceState::NotInstalled);
    // The process may outlive the removal of its service for a moment, so its end is awaited
    // before the log's last line is judged.
    EXPECT_TRUE(WaitFor([] { return IsMonitorRunning() ? nullptr : GetDesktopWindow(); }));
    EXPECT_TRUE(Log().ends_with("监控停止\r\n")) << Log();
}

TEST_F(ServiceEndToEnd, StopEndsTheServiceWhileACheckWaitsOnAPageThatDoesNotAnswer) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/hang"));
        // Far longer than the stop is allowed to take, so a stop that sat out the page's timeout
        // would be noticed.
        s[setting::kTimeout].setText("60");
    });
    ASSERT_EQ(Install().exitCode, 0u);
    ASSERT_EQ(manager_.start(kServiceName), 0u);
    // The stop must arrive in the middle of a check. Without this wait it could come before the
    // request was sent, and the test would prove nothing.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/hang") > 0 ? GetDesktopWindow() : nullptr; }));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(manager_.stop(kServiceName), 0u);
    ASSERT_TRUE(waitForStop());
    // Tighter than the 10 seconds of waitForStop(): a stop that took 7 seconds would pass there
    // and fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5))
        << "the stop waited for the page";
    EXPECT_TRUE(Log().ends_with("监控停止\r\n")) << Log();
}

TEST_F(ServiceEndToEnd, WrongSettingsStopTheServiceWithItsOwnExitCodeAndALogLine) {
    // An address without a host is saved on purpose; the service only finds the error once it
    // reads its settings.
    writeSettings([](PlainSettings& s) { s[setting::kUrl].setText("http://"); });
    ASSERT_EQ(Install().exitCode, 0u);
    // Starting succeeds even so, because the service does come up before it gives up. The failure
    // shows only in the stopped state awaited next.
    ASSERT_EQ(manager_.start(kServiceName), 0u);
    ASSERT_TRUE(WaitFor(
        [&] { return status().state == ServiceState::Stopped ? GetDesktopWindow() : nullptr; }));
    // This general code tells the reader to look in serviceExitCode, where the program's own
    // reason is kept.
    EXPECT_EQ(status().exitCode, kErrorServiceSpecific);
    EXPECT_EQ(status().serviceExitCode, kMonitorSettingsExit);
    EXPECT_NE(Log().find("设置不正确：监控网址不正确，监控结束"), std::string::npos) << Log();
}

TEST_F(ServiceEndToEnd, StartSaysTheOwnCodeOfAServiceThatGivesUpOnItsSettingsEveryTime) {
    writeSettings([](PlainSettings& s) { s[setting::kUrl].setText("http://"); });
    ASSERT_EQ(Install().exitCode, 0u);
    // Repeated starts must each give the same answer, so an earlier failed run may not change what
    // a later one reports. The command exits with the general service code, while the service's
    // own code, 1, appears in the text.
    for (int start = 0; start < 6; ++start) {
        const CommandOutput started = RunCommand(MonitorPath(), "--start-service");
        EXPECT_EQ(started.exitCode, kErrorServiceSpecific) << start << ": " << started.output;
        EXPECT_EQ(started.output, "监控服务启动后随即停止（代码 1），详情请查看监控日志\r\n")
            << start;
    }
}

TEST_F(ServiceEndToEnd, OneMonitorPerMachineOfEitherKind) {
    writeSettings([](PlainSettings&) {});
    Program process(MonitorPath());
    // The process must have logged its start before the service is started; otherwise the service
    // could come first and the process would be the one to give way.
    ASSERT_TRUE(LogShows("以当前用户的进程运行"));
    ASSERT_EQ(Install().exitCode, 0u);
    ASSERT_EQ(manager_.start(kServiceName), 0u);
    ASSERT_TRUE(WaitFor(
        [&] { return status().state == ServiceState::Stopped ? GetDesktopWindow() : nullptr; }));
    EXPECT_EQ(status().serviceExitCode, kMonitorAlreadyRunningExit);
    EXPECT_FALSE(process.waitForExit(100)) << "the process goes on";
}

// The owner and access rules of a named object, as a security descriptor string.
std::string RulesOf(const char* name, bool isEvent) {
    // READ_CONTROL is enough to read the owner and the access list, and asks for no right to wait
    // on or signal the object.
    HANDLE object =
        isEvent ? OpenEventA(READ_CONTROL, FALSE, name) : OpenMutexA(READ_CONTROL, FALSE, name);
    if (!object) return "(cannot open: " + std::to_string(GetLastError()) + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    std::string rules;
    PSID owner = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // owner and dacl point into descriptor, so only descriptor is freed, and not before the
    // conversion to text is done.
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, parts, &owner, nullptr, &dacl, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        LPSTR text = nullptr;
        if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, parts,
                                                                 &text, nullptr)) {
            rules = text;
            LocalFree(text);
        }
        LocalFree(descriptor);
    }
    CloseHandle(object);
    return rules;
}

TEST_F(ServiceEndToEnd, NamedObjectsAreGlobalUsersMayWaitOnlyAdministratorsMayStop) {
    writeSettings([](PlainSettings&) {});
    ASSERT_EQ(Install().exitCode, 0u);
    ASSERT_EQ(manager_.start(kServiceName), 0u);
    ASSERT_TRUE(WaitFor([] { return IsMonitorReady() ? GetDesktopWindow() : nullptr; }));
    // Read while the service runs, because a named object vanishes when its last handle is closed.
    const std::string running = RulesOf(kMonitorRunningName, false);
    const std::string active = RulesOf(kMonitorActiveName, true);
    const std::string ready = RulesOf(kMonitorReadyName, true);
    const std::string maintenance = RulesOf(kMonitorMaintenanceName, true);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, kMonitorStopName), nullptr)
        << "the service is stopped through the service manager alone";
    // Only one monitor may run on the machine, so the service has to be gone before the process
    // below can start.
    ASSERT_EQ(manager_.stop(kServiceName), 0u);
    ASSERT_TRUE(waitForStop());

    // The stop event exists only for a monitor running as an ordinary process, so its rules are
    // read in this second half.
    Program process(MonitorPath());
    ASSERT_TRUE(WaitFor([] { return IsMonitorReady() ? GetDesktopWindow() : nullptr; }));
    const std::string stop = RulesOf(kMonitorStopName, true);
    for (const std::string& rules : {running, active, ready, stop, maintenance}) {
        // "O:BA" names the owner and "D:P" begins a protected access list; the two simply run
        // together in the string.
        EXPECT_TRUE(rules.starts_with("O:BAD:P"))
            << "owned by Administrators, inherits nothing: " << rules;
        // An entry ends with the account it applies to: SY is the system, BA the administrators
        // and AU, below, all authenticated users. The search finds an entry for the account
        // whatever rights it gives.
        EXPECT_NE(rules.find(";;;SY)"), std::string::npos) << rules;
        EXPECT_NE(rules.find(";;;BA)"), std::string::npos) << rules;
    }
    // Waiting on a mutex takes it: users wait on "active" instead.
    EXPECT_EQ(running.find(";;;AU)"), std::string::npos)
        << "users may not take the lock: " << running;
    EXPECT_NE(active.find(";;;AU)"), std::string::npos) << active;
    EXPECT_NE(ready.find(";;;AU)"), std::string::npos) << ready;
    EXPECT_EQ(stop.find(";;;AU)"), std::string::npos) << "users may not stop it: " << stop;
    EXPECT_EQ(maintenance.find(";;;AU)"), std::string::npos)
        << "users may not wake the service with maintenance news: " << maintenance;
}

TEST_F(ServiceEndToEnd, UnknownArgumentsChangeNothingAndSaySo) {
    // The beginning of a real command, --install-service, must not be taken as a short form of it.
    const CommandOutput wrong = RunCommand(MonitorPath(), "--install");
    EXPECT_EQ(wrong.exitCode, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(wrong.output.starts_with("未知参数：--install\r\n用法：")) << wrong.output;
    // The message names the first word that is not understood, here the one after the command.
    const CommandOutput extra = RunCommand(MonitorPath(), "--stop bogus");
    EXPECT_EQ(extra.exitCode, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(extra.output.starts_with("未知参数：bogus\r\n")) << extra.output;
    EXPECT_EQ(status().state, ServiceState::NotInstalled);
}

TEST_F(ServiceEndToEnd, HelpSaysEachCommandAndTheExitCodesAndVersionTheVersion) {
    for (const char* asked : {"--help", "-h", "/?"}) {
        const CommandOutput help = RunCommand(MonitorPath(), asked);
        EXPECT_EQ(help.exitCode, 0u) << asked;
        EXPECT_TRUE(help.output.starts_with("用法：")) << help.output;
        // Pieces of text that must occur somewhere in the help, in no set order, for each of the
        // three ways to ask.
        for (const char* named : {"--check-once", "--test-alert", "--stop-service", "1062",
                                  "87 参数不正确", "5 需要管理员权限", "29 无法写入维护命令文件",
                                  "161 程序文件夹", "3 文件夹不存在", "3d"}) {
            EXPECT_NE(help.output.find(named), std::string::npos) << asked << ": " << named;
        }
    }
    // A length in days is taken; none says what is missing.
    const CommandOutput bare = RunCommand(MonitorPath(), "--maintenance");
    EXPECT_EQ(bare.exitCode, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(bare.output.starts_with("--maintenance 缺少时长")) << bare.output;
    const CommandOutput days = RunCommand(MonitorPath(), "--maintenance 3d");
    EXPECT_EQ(days.exitCode, 0u) << days.output;
    EXPECT_TRUE(days.output.starts_with("维护开始：至 ")) << days.output;
    // Ends the maintenance begun just above, so the three days do not outlast the test.
    EXPECT_EQ(RunCommand(MonitorPath(), "--maintenance end").exitCode, 0u);
    const CommandOutput version = RunCommand(MonitorPath(), "--version");
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.output,
              "Brenvolt 监控程序 brenvolt-monitor.exe " BRENVOLT_PRODUCT_VERSION_TEXT "\r\n");
}

}  // namespace
}  // namespace brenvolt
