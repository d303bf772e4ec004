#include "monitor/program/monitor_program.h"

#include "monitor/journal/monitor_journal.h"
#include "monitor/words/monitor_texts.h"

#include <exception>
#include <optional>
#include <utility>

#include "record/log_file.h"
#include "monitor_link/named_objects.h"
#include "setup/setup_commands_win32.h"
#include "monitor/loop/windows/windows_system.h"
#include "platform/administrators.h"
#include "platform/system_texts.h"
#include "platform/unique_handle.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

// Ends the process when no check has ended in the time the last one allowed: whatever keeps the
// loop from checking, a monitor that no longer watches must not look as if it did. As a service
// its end without a stop is a failure, after which the service manager starts it again. It
// watches from the page requests' thread, between requests (a thread costs about 1 MB under
// Wine): while the loop is stuck none is asked of that thread, and one that WinHTTP holds is
// given up on and replaced at once.
class StallWatch {
  public:
    using Say = std::function<void(EventSeverity, const std::string&)>;
    StallWatch(WindowsSystem& system, Say say)
        : system_(system),
          say_(std::move(say)),
          duty_(std::make_shared<IdleDuty>([this] { look(); })) {
        system_.watchBetweenRequests(duty_);
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;
    ~StallWatch() { duty_->end(); }

  private:
    void look() {
        const std::optional<std::int64_t> silent = system_.silentBeyondAllowed();
        if (!silent) return;
        // Said from a thread of its own, and waited for a few seconds at most: the stuck loop
        // may hold the heap or a file that saying it needs.
        silentSeconds_ = *silent / 1000;
        const UniqueHandle sayer(CreateThread(nullptr, 0, SayStall, this, 0, nullptr));
        if (sayer) WaitForSingleObject(sayer.get(), kSayMilliseconds);
        // Not ExitProcess: whatever holds the loop may hold what ending in order needs.
        TerminateProcess(GetCurrentProcess(), kMonitorStalledExit);
    }

    static DWORD WINAPI SayStall(void* watch) {
        auto& self = *static_cast<StallWatch*>(watch);
        self.say_(EventSeverity::Error, texts::NoCheckEnded(self.silentSeconds_));
        return 0;
    }

    static constexpr DWORD kSayMilliseconds = 5000;
    std::int64_t silentSeconds_ = 0;
    WindowsSystem& system_;
    Say say_;
    const std::shared_ptr<IdleDuty> duty_;
};

// With administrator rights a folder others could change would let them decide what runs,
// and a link would take the log's rotation where they chose: then nothing is written there at
// all, and the event log says why (false).
bool PrepareSettingsFolder(EventLog* events, std::optional<FolderSecured>& secured) {
    if (!RunsAsAdministrator()) {
        EnsureSettingsFolder();  // so that even a missing settings file is logged
        return true;
    }
    secured = SecureSettingsFolder({AdministratorAccounts});
    if (IsSafeForTheMonitor(*secured)) return true;
    const std::string why = secured->now == FolderSafety::Link
                                ? texts::SettingsFolderIsLink(kSettingsFolder)
                                : texts::SettingsFolderOpenToOthers(kSettingsFolder);
    if (events) events->write(EventSeverity::Error, why);
    return false;
}

// What the folder's and the named objects' state is worth saying; the exit code when this
// monitor cannot go on.
std::optional<unsigned long> SayHowItStands(MonitorJournal& journal,
                                            const std::optional<FolderSecured>& secured,
                                            const MonitorInstance& instance) {
    if (secured && secured->tightened) {
        journal.logEvent(EventSeverity::Warning, kSettingsFolderTightenedMessage);
    }
    if (secured && secured->now == FolderSafety::ReadableByOthers) {
        journal.logEvent(EventSeverity::Warning,
                         texts::SettingsFolderReadableByOthers(kSettingsFolder));
    }
    if (instance.failure() != 0) {
        journal.logEvent(
            EventSeverity::Error,
            texts::NoObjects(fs::SystemErrorText(static_cast<int>(instance.failure()))));
        return kMonitorNoObjectsExit;
    }
    if (!instance.isOnlyOne()) {
        journal.logEvent(EventSeverity::Error, texts::kAlreadyRunning);
        return kMonitorAlreadyRunningExit;
    }
    for (const std::string& warning : instance.warnings()) {
        journal.logEvent(EventSeverity::Warning, warning);
    }
    return std::nullopt;
}

}  // namespace

unsigned long RunMonitor(MonitorMode mode, EventLog* events,
                         const std::function<void(HANDLE stop)>& running,
                         const std::function<void()>& started) {
    const MonitorPaths paths = MonitorPaths::Fixed();
    std::optional<FolderSecured> secured;
    if (!PrepareSettingsFolder(events, secured)) return kMonitorUnsafeFolderExit;
    MonitorInstance instance(mode, RunsAsAdministrator());
    // The console is told before whoever else waits for the start.
    WindowsSystem system(
        instance.stopEvent(), events,
        [&instance, &started] {
            instance.announceReady();
            if (started) started();
        },
        instance.maintenanceEvent());
    // One log for the whole run: lines waiting for a held file keep their order, and what is
    // still lost at the end reaches the event log.
    MonitorLog log(paths);
    log.whenLinesAreLostAtTheEnd([&](std::size_t lost) {
        system.writeEvent(EventSeverity::Warning, texts::LinesLostAtTheEnd(lost));
    });
    MonitorJournal journal(system.clock(), system.events(), log);
    if (const auto exit = SayHowItStands(journal, secured, instance)) return *exit;
    // Whoever was given the stop event hears before it is closed that it is gone.
    struct StopEventGiven {
        const std::function<void(HANDLE)>& running;
        explicit StopEventGiven(const std::function<void(HANDLE)>& given, HANDLE stop)
            : running(given) {
            running(stop);
        }
        ~StopEventGiven() { running(nullptr); }
    };
    try {
        const StopEventGiven given(running, instance.stopEvent());
        // Straight to the file: the loop it watches may be stuck inside the shared log.
        const StallWatch watch(system, [&](EventSeverity severity, const std::string& text) {
            AppendLogLine(paths, system.now().local + " " + text);
            system.writeEvent(severity, text);
        });
        Monitor monitor(system, paths, mode, log);
        return static_cast<unsigned long>(monitor.run());
    } catch (const std::exception& error) {
        journal.logEvent(EventSeverity::Error, texts::InternalError(error.what()));
    } catch (...) {
        journal.logEvent(EventSeverity::Error, texts::kUnknownInternalError);
    }
    return kMonitorInternalErrorExit;
}

}  // namespace brenvolt
