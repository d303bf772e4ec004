// Installing and removing the monitor's service through a scripted service manager: what is
// asked of the system, and what the administrator is told.
#include "setup/service_setup.h"

#include "setup/setup_texts.h"
#include "support/scripted_places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brenvolt {
namespace {

// The blank in the folder name makes the quotes in the service's image path matter.
const std::string kProgram = "C:\\Program Files\\Brenvolt\\brenvolt-monitor.exe";

// Every place only administrators may change, but those named otherwise; the program's folder
// holds the program and a library.
testing::ScriptedPlaces ProgramPlaces() {
    // The descriptor names administrators as owner, gives full access to the system and
    // administrators, and leaves ordinary users with execute access.
    testing::ScriptedPlaces places("O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FX;;;BU)");
    places.folders["C:\\Program Files\\Brenvolt"] = {{kProgram},
                                                     {"C:\\Program Files\\Brenvolt\\winhttp.dll"}};
    return places;
}
// Shared by the tests that need no special rule. A test that alters a rule builds its own copy
// from ProgramPlaces, so this one stays as it is.
testing::ScriptedPlaces places_ = ProgramPlaces();

// Keeps the state of one service in plain fields that a test sets beforehand and reads afterwards.
// Time passes only through query: each call moves the stop and start countdowns on by one. The
// calls list records requests for a change, while query, processRuns, pause and setAutomaticStart
// leave no entry.
class ScriptedManager : public ServiceManager {
  public:
    std::uint32_t create(const ServiceDefinition& service) override {
        calls.push_back("create");
        // Denial comes before the check for an existing service, so a caller without rights learns
        // nothing but that.
        if (denied) return kErrorAccessDenied;
        if (installed) return kErrorServiceExists;
        installed = true;
        defined = service;
        return 0;
    }
    std::uint32_t reconfigure(const ServiceDefinition& service, bool keepStartType) override {
        // The flag shows up only in this log entry, which is how a test tells the two kinds of
        // update apart.
        calls.push_back(keepStartType ? "reconfigure keeping its start" : "reconfigure");
        defined = service;
        return 0;
    }
    std::uint32_t remove(const std::string&) override {
        calls.push_back("remove");
        if (denied) return kErrorAccessDenied;
        installed = false;
        return 0;
    }
    std::uint32_t start(const std::string&) override {
        calls.push_back("start");
        if (!installed) return kErrorServiceDoesNotExist;
        if (running) return kErrorServiceAlreadyRunning;
        running = true;
        // Each successful start winds the countdown up again, so one test can start the service
        // several times.
        pendingQueries = startPendingQueries;
        return 0;
    }
    std::uint32_t stop(const std::string&) override {
        calls.push_back("stop");
        if (denied) return kErrorAccessDenied;
        // The stop is only asked for here. The first query afterwards still shows the service
        // running and the second shows it stopped, so a caller has to poll.
        stopAfterQueries = 2;
        return 0;
    }
    std::uint32_t setAutomaticStart(const std::string&, bool) override { return 0; }
    ServiceStatus query(const std::string&) override {
        ServiceStatus status;
        if (!installed) return status;
        // Counted before the state is filled in, so the query that reaches zero already reports
        // the stop.
        if (running && stopAfterQueries > 0 && --stopAfterQueries == 0) running = false;
        status.state = running ? ServiceState::Running : ServiceState::Stopped;
        // The countdown drops here even when the branch is not taken. From 3, two queries report a
        // pending start, and the third reports either running or, with an own exit code set,
        // stopped.
        if (running && pendingQueries > 0 && --pendingQueries == 0 && ownExitCode != 0) {
            running = false;  // it gave up on its settings while starting
            status.state = ServiceState::Stopped;
            // This code says that the reason is the service's own and stands in serviceExitCode.
            status.exitCode = kErrorServiceSpecific;
            status.serviceExitCode = ownExitCode;
        } else if (running && pendingQueries > 0) {
            status.state = ServiceState::StartPending;
        }
        status.processId = running ? 42 : 0;
        return status;
    }
    // Kept apart from running, so that the manager can report a running service whose process is
    // gone.
    bool processRuns(std::uint32_t processId) override { return processId == 42 && processAlive; }
    std::uint32_t registerEventSource(const std::string& name,
                                      const std::string& messageFile) override {
        calls.push_back("register " + name);
        sources[name] = messageFile;
        return 0;
    }
    std::uint32_t removeEventSource(const std::string& name) override {
        calls.push_back("unregister " + name);
        if (denied) return kErrorAccessDenied;
        sources.erase(name);
        return 0;
    }
    std::string errorText(std::uint32_t code) override { return "error " + std::to_string(code); }
    // Adds up the time instead of sleeping, so long waits finish at once and a test can see
    // whether there was one.
    void pause(int milliseconds) override { paused += milliseconds; }

    bool denied = false;
    bool installed = false;
    bool running = false;
    bool processAlive = true;
    int stopAfterQueries = 0;
    // The length of a pending start as the test wants it. pendingQueries is what is left of the
    // current one.
    int startPendingQueries = 0;
    int pendingQueries = 0;
    std::uint32_t ownExitCode = 0;
    int paused = 0;
    ServiceDefinition defined;
    std::vector<std::string> calls;
    std::map<std::string, std::string> sources;
};

TEST(ServiceDefinitionTest, RunsTheQuotedProgramAsLocalSystemAndRestartsItAfterACrash) {
    const ServiceDefinition service = MonitorServiceDefinition(kProgram);
    EXPECT_EQ(service.name, "BrenvoltMonitor");
    EXPECT_EQ(service.displayName, "Brenvolt网站运行监控服务");
    EXPECT_FALSE(service.description.empty());
    // The quotes close before the argument, so the path with its blank stays one word and
    // --service is passed to the program.
    EXPECT_EQ(service.imagePath, "\"C:\\Program Files\\Brenvolt\\brenvolt-monitor.exe\" --service");
    EXPECT_TRUE(service.ownProcess);
    EXPECT_TRUE(service.automaticStart);
    EXPECT_TRUE(service.delayedAutomaticStart);
    EXPECT_EQ(service.account, "") << "LocalSystem";
    // Two restarts after a minute each, then none. The count of failures starts afresh after 86400
    // seconds, which is one day.
    ASSERT_EQ(service.failureActions.size(), 3u);
    EXPECT_TRUE(service.failureActions[0].restart);
    EXPECT_EQ(service.failureActions[0].delaySeconds, 60);
    EXPECT_TRUE(service.failureActions[1].restart);
    EXPECT_EQ(service.failureActions[1].delaySeconds, 60);
    EXPECT_FALSE(service.failureActions[2].restart);
    EXPECT_EQ(service.failureResetSeconds, 86400);
    EXPECT_FALSE(service.failureActionsOnNonCrashFailures)
        << "stopping on wrong settings must not be restarted in a loop";
}

TEST(ServiceSetupTest, InstallCreatesTheServiceOrUpdatesTheOneThere) {
    ScriptedManager manager;
    const SetupResult created =
        InstallMonitorService(manager, kProgram, ExistingStart::Keep, places_);
    EXPECT_EQ(created.exitCode, 0);
    EXPECT_EQ(created.line, "已安装监控服务 BrenvoltMonitor：" + ServiceImagePath(kProgram));
    EXPECT_EQ(manager.sources["BrenvoltMonitor"], kProgram);

    const std::string moved = "D:\\Brenvolt\\brenvolt-monitor.exe";
    const SetupResult updated = InstallMonitorService(manager, moved, ExistingStart::Keep, places_);
    EXPECT_EQ(updated.exitCode, 0);
    EXPECT_TRUE(updated.line.starts_with("已更新监控服务 BrenvoltMonitor")) << updated.line;
    EXPECT_EQ(manager.defined.imagePath, ServiceImagePath(moved));
    InstallMonitorService(manager, moved, ExistingStart::Automatic, places_);
    // Installing tries create first and reconfigures only when told that the service exists. The
    // event source is registered each time, so its message file follows the program to a new
    // folder.
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"create", "register BrenvoltMonitor", "create",
                                        "reconfigure keeping its start", "register BrenvoltMonitor",
                                        "create", "reconfigure", "register BrenvoltMonitor"}));
}

TEST(ServiceSetupTest, StopSaysWhetherTheServiceRanAndWaitsForItsEnd) {
    ScriptedManager manager;
    // The state is queried before a stop is requested, so a missing service (1060) and an idle one
    // (1062) are told apart with no call made.
    EXPECT_EQ(StopMonitorService(manager).exitCode, 1060);
    manager.installed = true;
    const SetupResult idle = StopMonitorService(manager);
    EXPECT_EQ(idle.exitCode, 1062);
    EXPECT_EQ(idle.line, "监控服务未运行");
    EXPECT_TRUE(manager.calls.empty()) << "nothing to stop";

    manager.running = true;
    const SetupResult stopped = StopMonitorService(manager);
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_EQ(stopped.line, "已停止监控服务 BrenvoltMonitor");
    EXPECT_FALSE(manager.running);
    EXPECT_GT(manager.paused, 0) << "it waited for the stop";
}

TEST(ServiceSetupTest, StartWaitsUntilTheServiceRunsOrTellsWhyItEnded) {
    ScriptedManager manager;
    EXPECT_EQ(StartMonitorService(manager).line, "监控服务未安装");
    manager.installed = true;
    // The start sees two pending answers before the running one, so it has to keep asking.
    manager.startPendingQueries = 3;
    const SetupResult started = StartMonitorService(manager);
    EXPECT_EQ(started.exitCode, 0);
    EXPECT_EQ(started.line, "已启动监控服务 BrenvoltMonitor");
    // The start before left the service running, so the manager turns this one down.
    EXPECT_EQ(StartMonitorService(manager).exitCode, 1056) << "already running";

    manager.running = false;
    manager.ownExitCode = 1;  // wrong settings
    // The countdown of 3 set above still applies and is needed: the own exit code is reported only
    // when it runs out. The text shows that code, while the exit code is 1066.
    const SetupResult ended = StartMonitorService(manager);
    EXPECT_EQ(ended.exitCode, 1066);
    EXPECT_EQ(ended.line, "监控服务启动后随即停止（代码 1），详情请查看监控日志");

    // Its process gone while the manager still shows it running: no code is made up for it.
    manager.running = false;
    manager.ownExitCode = 0;
    // The manager goes on giving process 42 for the service, so only the process check can reveal
    // the end.
    manager.processAlive = false;
    const SetupResult died = StartMonitorService(manager);
    EXPECT_EQ(died.exitCode, 1067);
    EXPECT_EQ(died.line, "监控服务启动后随即停止，详情请查看监控日志");
}

// The console and --start-service wait alike: a service that said it is ready runs, one that
// is still starting when the wait is over is slow, not ended.
TEST(ServiceSetupTest, TheStartsWaitEndsAtReadinessOrSaysTheServiceIsStillStarting) {
    ScriptedManager manager;
    manager.installed = true;
    manager.running = true;
    // More pending answers than a wait will ask for, so the manager itself never reports the
    // service as running.
    manager.startPendingQueries = 1000000;
    manager.pendingQueries = manager.startPendingQueries;
    int asked = 0;
    // The third question to the service is answered with yes. That ends the wait as Running
    // although the manager's last status is still a pending start: the service's own word counts
    // for more.
    const ServiceStartWait ready = WaitForServiceStart(manager, [&] { return ++asked == 3; });
    EXPECT_EQ(ready.end, StartWaitEnd::Running);
    EXPECT_EQ(ready.status.state, ServiceState::StartPending);

    const ServiceStartWait slow = WaitForServiceStart(manager);
    EXPECT_EQ(slow.end, StartWaitEnd::StillStarting);

    // Without this the manager would answer that the service already runs, and there would be no
    // wait to test.
    manager.running = false;
    manager.pendingQueries = manager.startPendingQueries;
    const SetupResult started = StartMonitorService(manager);
    EXPECT_EQ(started.exitCode, 1053);
    EXPECT_EQ(started.line, "监控服务 BrenvoltMonitor 仍在启动，请稍后查看监控日志");
}

// The service runs its program as LocalSystem: a program, a library beside it or a folder that
// others could change would give them those rights.
TEST(ServiceSetupTest, AProgramWithinOthersReachIsNotRegistered) {
    // One place at a time is opened to users while the other two keep the strict rule, so each
    // must be checked by itself.
    for (const std::string& place : {kProgram, std::string("C:\\Program Files\\Brenvolt"),
                                     std::string("C:\\Program Files\\Brenvolt\\winhttp.dll")}) {
        ScriptedManager manager;
        testing::ScriptedPlaces places = ProgramPlaces();
        places.rules[place] = "O:BAD:P(A;;FA;;;BA)(A;;0x1301bf;;;BU)";
        const SetupResult refused =
            InstallMonitorService(manager, kProgram, ExistingStart::Keep, places);
        EXPECT_EQ(refused.exitCode, 161) << place;
        // The message has to name the very place that is open, not just the program.
        EXPECT_EQ(refused.line, setup_texts::ServiceProgramOthersCanChange(place));
        EXPECT_NE(refused.line.find("请运行安装程序 brenvolt-setup.exe"), std::string::npos);
        // The check comes before the first request to the manager, so a refusal leaves neither a
        // service nor an event source behind.
        EXPECT_TRUE(manager.calls.empty()) << place;
        EXPECT_TRUE(manager.sources.empty()) << place;
    }
}

TEST(ServiceSetupTest, WithoutAdministratorRightsItSaysSoAndChangesNothing) {
    ScriptedManager manager;
    manager.denied = true;
    const SetupResult install =
        InstallMonitorService(manager, kProgram, ExistingStart::Keep, places_);
    EXPECT_EQ(install.exitCode, 5);
    EXPECT_EQ(install.line, "需要管理员权限");
    // A denied create ends the installation: there is no attempt to reconfigure and no event
    // source is registered.
    EXPECT_EQ(manager.calls, std::vector<std::string>{"create"});
    EXPECT_TRUE(manager.sources.empty());

    manager.installed = true;
    manager.running = true;
    manager.calls.clear();
    const SetupResult uninstall = UninstallMonitorService(manager);
    EXPECT_EQ(uninstall.exitCode, 5);
    EXPECT_EQ(uninstall.line, "需要管理员权限");
    // A denied stop ends the removal before remove is asked for, so the service stays installed.
    EXPECT_EQ(manager.calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(manager.installed);
}

TEST(ServiceSetupTest, UninstallStopsTheServiceFirstThenRemovesItAndItsEventSource) {
    ScriptedManager manager;
    InstallMonitorService(manager, kProgram, ExistingStart::Keep, places_);
    // Set by hand because installing does not start the service. Only a running one makes the
    // removal stop it and wait.
    manager.running = true;
    manager.calls.clear();
    const SetupResult result = UninstallMonitorService(manager);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.line, "已删除监控服务 BrenvoltMonitor");
    // The event source goes last, once the service itself has been removed.
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"stop", "remove", "unregister BrenvoltMonitor"}));
    EXPECT_GT(manager.paused, 0) << "it waited for the stop";
    EXPECT_FALSE(manager.installed);
    EXPECT_TRUE(manager.sources.empty());

    EXPECT_EQ(UninstallMonitorService(manager).line, "监控服务未安装");
}

TEST(ServiceSetupTest, AServiceWhoseProcessDiedDoesNotRun) {
    ScriptedManager manager;
    manager.installed = true;
    manager.running = true;
    EXPECT_TRUE(ServiceRuns(manager, manager.query(kServiceName)));
    manager.processAlive = false;  // the manager still says running
    EXPECT_FALSE(ServiceRuns(manager, manager.query(kServiceName)));
    // No stop was requested, so the state stays at running however often it is queried. The wait
    // succeeds on the missing process alone, and at once, as the untouched pause total shows.
    EXPECT_TRUE(WaitForServiceStop(manager, 100));
    EXPECT_EQ(manager.paused, 0);
}

}  // namespace
}  // namespace brenvolt
