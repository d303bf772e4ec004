/*
 * Carries out what the console asks of Windows: opening files and pages, starting, finding and
 * stopping the monitoring program, and running it once for a report or a command. A start takes
 * one of two paths. The service path registers the service and starts it through the service
 * manager; the process path first takes automatic start away from the service, then launches the
 * program hidden. Both wait a bounded time for readiness and turn an early exit code into a
 * message for the user. The class has no fields of its own: functions bound from system libraries
 * stay in function-local statics.
 */
#include "console/console_environment.h"

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "components/com_apartment.h"
#include "setup/service_manager_win32.h"
#include "setup/service_setup.h"
#include "setup/setup_commands_win32.h"
#include "platform/administrators.h"
#include "platform/com_object.h"
#include "platform/file_system.h"
#include "platform/program_reach_win32.h"
#include "platform/system_library.h"
#include "platform/system_texts.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"
#include "record/monitor_paths.h"
#include "settings/paths.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

// With a pause of 50 ms a round, 10000 ms gives WaitUntilReady at most 200 rounds. Only the pauses
// are counted, so the checks themselves add a little to the real time.
constexpr DWORD kProcessStartWaitMilliseconds = 10000;
constexpr DWORD kStopWaitMilliseconds = 10000;
constexpr DWORD kPollMilliseconds = 50;
// A year of checks a minute is read in well under this.
constexpr DWORD kReportWaitMilliseconds = 15000;

// Waits until the monitor's process has accepted its settings (nothing) or has ended (its exit
// code).
template <class Ended>
std::optional<unsigned long> WaitUntilReady(Ended ended) {
    // Nothing comes back both for a ready monitor and for one that used up the whole wait, so
    // callers can't tell these apart. Only an exit code means that the start failed.
    for (DWORD waited = 0; waited < kProcessStartWaitMilliseconds; waited += kPollMilliseconds) {
        if (IsMonitorReady()) return std::nullopt;
        if (const std::optional<unsigned long> code = ended()) return code;
        Sleep(kPollMilliseconds);
    }
    return std::nullopt;  // slow, but running
}

// Nothing means the service runs or is still starting; otherwise the text says why not.
// Registration comes first because the manager can start only a service it knows, and a refusal
// for lack of rights can come from either step, so both are answered with the same advice to run
// as administrator.
std::optional<std::string> StartService(const std::string& program) {
    WindowsServiceManager manager;
    WindowsPlaceRules places;
    const SetupResult installed =
        InstallMonitorService(manager, program, ExistingStart::Automatic, places);
    if (installed.exitCode == static_cast<int>(kErrorAccessDenied)) {
        return kServiceNeedsAdministratorMessage;
    }
    if (installed.exitCode != 0) return installed.line;
    // Codes with a text of their own are picked out before the general one, which carries the
    // system's wording. A service that already runs is reported to the user as such and not waited
    // for.
    const std::uint32_t code = manager.start(kServiceName);
    if (code == kErrorAccessDenied) return kServiceNeedsAdministratorMessage;
    if (code == kErrorServiceAlreadyRunning) return std::string(kMonitorAlreadyRunningMessage);
    if (code != 0) return CannotStartServiceMessage(manager.errorText(code));
    const ServiceStartWait wait = WaitForServiceStart(manager, IsMonitorReady);
    if (wait.end == StartWaitEnd::Running || wait.end == StartWaitEnd::StillStarting) {
        return std::nullopt;  // a slow start still runs
    }
    // A service that ends with its own code reports the service-specific marker in exitCode and
    // the real value in serviceExitCode. Taking the marker itself would make MonitorEndedMessage
    // show a number that says nothing of the cause.
    const ServiceStatus& status = wait.status;
    return MonitorEndedMessage(status.exitCode == kErrorServiceSpecific ? status.serviceExitCode
                                                                        : status.exitCode);
}

// A service set to start with the machine would come back at the next restart against the
// administrator's choice of the user's process: it starts only on demand from now on.
std::optional<std::string> KeepServiceFromStartingItself() {
    // A service that is absent or already on demand needs no change, so the user without
    // administrator rights gets no needless warning. Any failure to change the setting yields the
    // same note.
    WindowsServiceManager manager;
    const ServiceStatus status = manager.query(kServiceName);
    if (status.state == ServiceState::NotInstalled || !status.automaticStart) return std::nullopt;
    if (manager.setAutomaticStart(kServiceName, false) == 0) return std::nullopt;
    return kServiceStillStartsWithTheMachineMessage;
}

// Starts the monitoring program hidden, in its own folder; its process handle, or nothing.
UniqueHandle StartHidden(const std::string& program, const std::string& arguments, DWORD flags) {
    // The quotes keep a path with spaces together as the first argument. Nothing is put between it
    // and the arguments, so a caller brings its own leading space, as " --report" does.
    std::string commandLine = "\"" + program + "\"" + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags,
                        nullptr, fs::FolderOf(program).c_str(), &startup, &process)) {
        return UniqueHandle();
    }
    // The thread handle has no further use. Closing it does not end the thread, and keeping it
    // open would leak one handle for each start.
    UniqueHandle(process.hThread).close();
    return UniqueHandle(process.hProcess);
}

std::optional<std::string> StartProcess(const std::string& program) {
    // Done before the launch, but its note is returned only at the very end: the text says that
    // the monitor has started as a process, which would be untrue if the launch failed or the
    // program ended early.
    const std::optional<std::string> serviceNote = KeepServiceFromStartingItself();
    const UniqueHandle started =
        StartHidden(program, "", DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP);
    if (!started) {
        return CannotStartProgramMessage(fs::SystemErrorText(static_cast<int>(GetLastError())));
    }
    const HANDLE process = started.get();
    const auto ended = WaitUntilReady([&]() -> std::optional<unsigned long> {
        // The handle is tested without waiting before the exit code is asked for. For a process
        // still running, GetExitCodeProcess gives STILL_ACTIVE (259), which would otherwise pass
        // for a real exit code.
        if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return code;
    });
    if (ended) return MonitorEndedMessage(*ended);
    return serviceNote;
}

// Opens the document or address through the desktop's shell, the documented way for an
// elevated program: the shell windows' desktop, its browser's active view, the view's
// IShellDispatch2. False when there is no such shell to ask (none runs, a server core).
bool OpenThroughDesktopShell(const std::string& target) {
    using SysAllocStringFunction = BSTR(WINAPI*)(const OLECHAR*);
    using SysFreeStringFunction = void(WINAPI*)(BSTR);
    static SysAllocStringFunction sysAllocString = nullptr;
    static SysFreeStringFunction sysFreeString = nullptr;
    // Bound once, at the first call, and the outcome is kept: if either function is missing, every
    // later call returns false as well. Both are needed, since a string from SysAllocString must
    // go back through SysFreeString.
    static const bool bound = [] {
        const HMODULE automation = LoadSystemLibrary(L"oleaut32.dll");
        return BindFunction(automation, "SysAllocString", sysAllocString) &&
               BindFunction(automation, "SysFreeString", sysFreeString);
    }();
    const ComLibrary* com = ComLibrary::Get();
    if (!bound || !com) return false;

    // From here each interface is obtained from the one before, so a failure at any link returns
    // false and shellOpen goes on to its own ShellExecuteA.
    IShellWindows* windowsFound = nullptr;
    if (FAILED(com->coCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                     __uuidof(IShellWindows),
                                     reinterpret_cast<void**>(&windowsFound)))) {
        return false;
    }
    const ComObject<IShellWindows> windows(windowsFound);
    VARIANT nowhere{};
    nowhere.vt = VT_EMPTY;
    long window = 0;
    IDispatch* desktopFound = nullptr;
    // Compared with S_OK and not tested with SUCCEEDED: S_FALSE, the answer when no such window is
    // found, also counts as success there and would let a null desktop through.
    if (windows->FindWindowSW(&nowhere, &nowhere, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              &desktopFound) != S_OK) {
        return false;
    }
    const ComObject<IDispatch> desktop(desktopFound);
    const auto provider = Query<IServiceProvider>(desktop.get());
    IShellBrowser* browserFound = nullptr;
    if (!provider || FAILED(provider->QueryService(SID_STopLevelBrowser, __uuidof(IShellBrowser),
                                                   reinterpret_cast<void**>(&browserFound)))) {
        return false;
    }
    const ComObject<IShellBrowser> browser(browserFound);
    IShellView* viewFound = nullptr;
    if (FAILED(browser->QueryActiveShellView(&viewFound))) return false;
    const ComObject<IShellView> view(viewFound);
    IDispatch* backgroundFound = nullptr;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch),
                                   reinterpret_cast<void**>(&backgroundFound)))) {
        return false;
    }
    const ComObject<IDispatch> background(backgroundFound);
    const auto folderView = Query<IShellFolderViewDual>(background.get());
    IDispatch* applicationFound = nullptr;
    if (!folderView || FAILED(folderView->get_Application(&applicationFound))) return false;
    const ComObject<IDispatch> application(applicationFound);
    const auto shell = Query<IShellDispatch2>(application.get());
    if (!shell) return false;

    // The shell's automation interface takes a BSTR, not a plain wide string. It stays allocated
    // over the call and is freed whatever the result, before that result is looked at.
    const BSTR file = sysAllocString(Wide(target).c_str());
    if (!file) return false;
    VARIANT none{};
    none.vt = VT_EMPTY;
    const HRESULT opened = shell->ShellExecute(file, none, none, none, none);
    sysFreeString(file);
    return SUCCEEDED(opened);
}

// What a command run takes from its output pipe, at most: a few lines are expected.
constexpr std::size_t kMaxCommandOutput = 1u << 20;

// Whatever the pipe holds now, without waiting.
void TakeWaitingOutput(HANDLE pipe, std::string& output) {
    DWORD waiting = 0;
    // PeekNamedPipe tells how much is there without blocking, and fails once the other end is
    // closed and the pipe is empty, which ends the loop too. The read never asks for more than was
    // announced: 10000 waiting bytes are taken as 4096, 4096 and 1808.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(waiting, sizeof buffer), &read, nullptr) ||
            read == 0) {
            return;
        }
        // Past the limit the bytes are still read but dropped, because a program whose pipe is no
        // longer emptied would block in its write and never end. The size is tested before the
        // append, so the text can pass 1048576 bytes by up to 4095.
        if (output.size() < kMaxCommandOutput) output.append(buffer, read);
    }
}

// Starts program with its standard handles on the two pipe ends it alone inherits.
bool StartWithPipes(const std::string& program, const std::string& arguments, HANDLE input,
                    HANDLE output, PROCESS_INFORMATION& process) {
    // The first call is expected to fail: it only reports how many bytes the attribute list needs.
    // The list then names the two pipe ends, so that the new process inherits these and not every
    // inheritable handle the console has open.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    HANDLE inherited[] = {input, output};
    const bool listed = size > 0 && InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = output;
    // If the list could not be built, the program is still started, without the extended flag and
    // with ordinary inheritance. The flag and the pointer must go together, which is why both
    // depend on listed.
    startup.lpAttributeList = listed ? attributes : nullptr;
    std::string commandLine = "\"" + program + "\" " + arguments;
    const DWORD flags = CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const bool started =
        CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                       fs::FolderOf(program).c_str(), &startup.StartupInfo, &process) != FALSE;
    // The list refers to the inherited array and lives in storage, so both have to last until
    // CreateProcessA has returned; only then is it taken down.
    if (listed) DeleteProcThreadAttributeList(attributes);
    return started;
}

}  // namespace

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // FolderOf leaves the final backslash in place, and callers rely on it when they append
    // kMonitorProgram directly.
    return fs::FolderOf(std::string(path, length));
}

std::string MonitorEndedMessage(unsigned long exitCode) {
    // Shared by the service and the process start, so the same exit code reads the same in both
    // modes. A code not listed here is shown as a number with a pointer to the log.
    if (exitCode == kMonitorAlreadyRunningExit) return kMonitorAlreadyRunningMessage;
    if (exitCode == kMonitorSettingsExit) return kMonitorSettingsExitMessage;
    if (exitCode == kMonitorNoObjectsExit) return kMonitorNoObjectsExitMessage;
    if (exitCode == kMonitorUnsafeFolderExit) return kMonitorUnsafeFolderExitMessage;
    return MonitorExitedMessage(exitCode);
}

// shell32 is loaded at the first link clicked, from the system folder only: loading it with the
// program cost a quarter of the console's start-up under Wine.
ConsoleEnvironment::Opened WindowsConsoleEnvironment::shellOpen(HWND owner,
                                                                const std::string& target) {
    // Only a target that does not begin with "http" is looked for on disk, since a web address has
    // no file to find. Checking first also lets the caller tell a missing file from a missing
    // program.
    if (!target.starts_with("http") && !fs::FileExists(target)) return Opened::Missing;
    using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto shellExecute = [] {
        ShellExecuteFunction function = nullptr;
        BindFunction(LoadSystemLibrary(L"shell32.dll"), "ShellExecuteA", function);
        return function;
    }();
    if (!shellExecute) return Opened::NoProgram;
    EnterComApartment();  // Microsoft asks for one before ShellExecute: its handlers are COM
                          // objects
    // Elevated, the browser or editor it starts would run elevated too: the desktop's own
    // shell, which runs with the user's ordinary rights, opens it when there is one.
    if (RunsAsAdministrator() && OpenThroughDesktopShell(target)) return Opened::Yes;
    // ShellExecute's result above 32 is success.
    const auto result = reinterpret_cast<INT_PTR>(
        shellExecute(owner, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32 ? Opened::Yes : Opened::NoProgram;
}

std::optional<std::string> WindowsConsoleEnvironment::monitorProgramRefused() {
    // Without administrator rights the program would gain nothing from being started here, so the
    // folder is not examined at all.
    if (!RunsAsAdministrator()) return std::nullopt;
    WindowsPlaceRules places;
    const auto unsafe = ProgramReachableByOthers(ProgramFolder() + kMonitorProgram, places);
    if (!unsafe) return std::nullopt;
    return unsafe->tooManyToJudge ? MonitorProgramFolderTooLargeMessage(unsafe->path)
                                  : MonitorProgramOthersCanChangeMessage(unsafe->path);
}

bool WindowsConsoleEnvironment::serviceExists(const std::string& name) {
    WindowsServiceManager manager;
    return manager.query(name).state != ServiceState::NotInstalled;
}

std::optional<std::string> WindowsConsoleEnvironment::startMonitor(MonitorMode mode) {
    const std::string program = ProgramFolder() + kMonitorProgram;
    // Checked before anything else so that both modes report a missing file by its path, and no
    // service is registered for a program that isn't there.
    if (!fs::FileExists(program)) {
        return MonitorProgramMissingMessage(program);
    }
    // The service's registration judges it the same way and says so itself.
    if (mode == MonitorMode::Process) {
        if (auto refused = monitorProgramRefused()) return refused;
    }
    return mode == MonitorMode::Service ? StartService(program) : StartProcess(program);
}

std::optional<MonitorMode> WindowsConsoleEnvironment::runningMonitor() {
    // The first test covers a monitor of either kind. Only then is the service asked, because an
    // installed service may be idle while the monitor runs as a process.
    if (!IsMonitorRunning()) return std::nullopt;
    WindowsServiceManager manager;
    return ServiceRuns(manager, manager.query(kServiceName)) ? MonitorMode::Service
                                                             : MonitorMode::Process;
}

ConsoleEnvironment::Report WindowsConsoleEnvironment::makeReport() {
    // The monitoring program's own code makes it, with this user's rights.
    const std::string program = ProgramFolder() + kMonitorProgram;
    // Starts as a failure so that a missing program or a failed launch falls through to the check
    // for an earlier report. Only an exit code of 0 gives Fresh.
    DWORD code = ERROR_FILE_NOT_FOUND;
    const UniqueHandle process = fs::FileExists(program)
                                     ? StartHidden(program, " --report", CREATE_NO_WINDOW)
                                     : UniqueHandle();
    if (process) {
        // GetExitCodeProcess fills code within the condition, which is evaluated before the branch
        // that reads it. A run longer than 15 seconds counts as ERROR_TIMEOUT; the process is not
        // ended, and the answer then depends on whether a report file exists.
        code = WaitForSingleObject(process.get(), kReportWaitMilliseconds) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.get(), &code)
                   ? code
                   : ERROR_TIMEOUT;
    }
    if (code == 0) return Report::Fresh;
    return fs::FileExists(MonitorPaths::Fixed().reportFile) ? Report::Last
                                                            : Report::NothingRecorded;
}

void WindowsConsoleEnvironment::secureSettingsFolder() {
    if (!RunsAsAdministrator()) return;
    const FolderSecured secured =
        SecureSettingsFolder({OwnAdministratorAccount, AdministratorGroupMembers});
    // Logged only if something was changed and the folder now passes the monitor's own test, as
    // the monitor does not write even its log into a folder that fails it.
    if (secured.tightened && IsSafeForTheMonitor(secured)) LogSettingsFolderTightened();
}

MonitorStop WindowsConsoleEnvironment::stopMonitor() {
    WindowsServiceManager manager;
    // The service is asked first. Denied access is final and goes to the user, an accepted stop is
    // waited for up to 10 seconds, and any other code falls through to StopMonitor, which also
    // serves a monitor running as a process.
    if (ServiceRuns(manager, manager.query(kServiceName))) {
        const std::uint32_t code = manager.stop(kServiceName);
        if (code == kErrorAccessDenied) return MonitorStop::NotAllowed;
        if (code == 0) {
            return WaitForServiceStop(manager, kStopWaitMilliseconds) ? MonitorStop::Stopped
                                                                      : MonitorStop::StillRunning;
        }
        // Not a stop it takes now (still starting, say): the process's own event may still do.
    }
    return StopMonitor(kStopWaitMilliseconds);
}

ConsoleEnvironment::CommandRun WindowsConsoleEnvironment::runMonitorCommand(
    const std::string& arguments, const std::string& input, HANDLE cancel) {
    CommandRun run;
    const std::string program = ProgramFolder() + kMonitorProgram;
    if (!fs::FileExists(program)) {
        run.failure = MonitorProgramMissingMessage(program);
        return run;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    UniqueHandle inputRead, inputWrite, outputRead, outputWrite;
    // The room asked for exceeds the input by 4096 bytes: 10000 bytes of settings ask for 14096.
    // The single write below depends on that, as nothing empties the output pipe while it is under
    // way.
    const auto size = static_cast<DWORD>(input.size() + 4096);
    if (!CreatePipe(inputRead.receive(), inputWrite.receive(), &inheritable, size) ||
        !CreatePipe(outputRead.receive(), outputWrite.receive(), &inheritable, 64u << 10)) {
        run.failure =
            CannotStartProgramMessage(fs::SystemErrorText(static_cast<int>(GetLastError())));
        return run;
    }
    // The console's own ends must not pass to the program, which matters when StartWithPipes had
    // to do without its handle list. With a copy of inputWrite in its own hands the program would
    // never see its input end.
    SetHandleInformation(inputWrite.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead.get(), HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION started{};
    if (!StartWithPipes(program, arguments, inputRead.get(), outputWrite.get(), started)) {
        run.failure =
            CannotStartProgramMessage(fs::SystemErrorText(static_cast<int>(GetLastError())));
        return run;
    }
    run.started = true;
    const UniqueHandle process(started.hProcess);
    UniqueHandle(started.hThread).close();
    // Its ends are its own now: the pipes end when it does.
    inputRead.close();
    outputWrite.close();
    // Settings are far smaller than the pipe: the write does not wait for the reader.
    DWORD written = 0;
    WriteFile(inputWrite.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    // Closing the last write end is what marks the end of input; a program reading to the end
    // would otherwise wait forever.
    inputWrite.close();

    const HANDLE waitFor[] = {process.get(), cancel};
    for (;;) {
        TakeWaitingOutput(outputRead.get(), run.output);
        // A null cancel is left out by the count of 1. If both handles are set, the lower index
        // wins, so a program that has just finished is reported with its exit code and not as
        // cancelled. The 50 ms limit brings the loop back to empty the pipe, which a program
        // printing more than 64 KiB needs to get on.
        const DWORD woke =
            WaitForMultipleObjects(cancel ? 2 : 1, waitFor, FALSE, kPollMilliseconds);
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_OBJECT_0 + 1) {
            // Ending a process is asynchronous, hence the wait. The output so far is kept but
            // exitCode stays 0, so callers must look at cancelled before they read it as success.
            TerminateProcess(process.get(), ERROR_CANCELLED);
            WaitForSingleObject(process.get(), kStopWaitMilliseconds);
            run.cancelled = true;
            return run;
        }
    }
    // Picks up what was printed between the last round and the end of the process; without it the
    // final lines could be lost.
    TakeWaitingOutput(outputRead.get(), run.output);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    run.exitCode = code;
    return run;
}

}  // namespace brenvolt
