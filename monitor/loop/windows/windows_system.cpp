/*
 * Carries out the monitor's system calls on Windows, handing much of the work to the HTTP clients,
 * the load sampler and free functions. What it keeps itself is state between calls: the time the
 * last check ended and the silence allowed after it, the handle of the last program started, and
 * one cached zone offset. The waits and both HTTP clients share one stop event, so a single signal
 * reaches them all. The silence watch reports nothing until checkEnded() has been called once.
 */
#include "monitor/loop/windows/windows_system.h"

#include <windows.h>

#include <lm.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/program_reach_win32.h"
#include "monitor/outage/windows/machine_restart_win32.h"
#include "monitor/outage/windows/program_start_win32.h"
#include "monitor/outage/windows/repair_steps_win32.h"
#include "monitor/diagnosis/windows/server_look_win32.h"
#include "monitor/request/windows/this_machine_win32.h"
#include "monitor/request/web_address.h"
#include "platform/administrators.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace brenvolt {

// Both event handles and the event log are borrowed: nothing here closes them, so they must
// outlive this object. Page requests and alert requests get a client each, both given the same
// stop event.
WindowsSystem::WindowsSystem(HANDLE stop, EventLog* events, std::function<void()> started,
                             HANDLE maintenanceOrdered)
    : stop_(stop),
      maintenanceOrdered_(maintenanceOrdered),
      events_(events),
      started_(std::move(started)),
      http_(stop),
      alerts_(stop) {}

WindowsSystem::~WindowsSystem() = default;

void WindowsSystem::checkEnded(std::int64_t nextWithinMilliseconds) {
    // The allowance is stored before the time. silentBeyondAllowed() reads them in the opposite
    // order, so whoever sees the new time also sees an allowance at least as new.
    allowedSilence_ = nextWithinMilliseconds;
    lastCheckEnded_ = steadyMilliseconds();
}

// Restarts the silence clock but leaves the allowance as the last checkEnded() set it.
void WindowsSystem::partBegins() {
    if (lastCheckEnded_ != 0) lastCheckEnded_ = steadyMilliseconds();  // once the watch counts
}

std::optional<std::int64_t> WindowsSystem::silentBeyondAllowed() const {
    const std::int64_t ended = lastCheckEnded_;
    if (ended == 0) return std::nullopt;
    // Must be the clock steadyMilliseconds() reads, since that is what was stored. With 200000 ms
    // allowed, a silence of exactly 200000 is still accepted and 200001 is returned.
    const std::int64_t silent = static_cast<std::int64_t>(GetTickCount64()) - ended;
    if (silent <= allowedSilence_) return std::nullopt;
    return silent;
}

void WindowsSystem::announceStarted() {
    // Calling an empty std::function would throw, and the constructor's default is an empty one.
    if (started_) started_();
}

HttpAnswer WindowsSystem::get(const std::string& url, int timeoutSeconds) {
    return http_.get(url, timeoutSeconds);
}

HttpAnswer WindowsSystem::getPage(const std::string& url, int timeoutSeconds, bool windowsLogon) {
    return http_.getPage(url, timeoutSeconds, windowsLogon);
}

HttpAnswer WindowsSystem::postJson(const std::string& url, const std::string& json,
                                   int timeoutSeconds) {
    return http_.postJson(url, json, timeoutSeconds);
}

void WindowsSystem::writeEvent(EventSeverity severity, const std::string& text) {
    if (events_) events_->write(severity, text);
}

ServerState WindowsSystem::lookAtServer(const std::optional<HostAndPort>& site,
                                        const std::string& programPath,
                                        std::int64_t withinMilliseconds) {
    return LookAtThisServer(site, programPath, withinMilliseconds, stop_);
}

bool WindowsSystem::programExists(const std::string& path) {
    return fs::FileExists(path);
}

bool WindowsSystem::runsAsAdministrator() {
    return RunsAsAdministrator();
}

std::optional<std::string> WindowsSystem::accessRules(const std::string& path) {
    return fs::AccessRulesOf(path);
}

std::optional<std::vector<FolderEntry>> WindowsSystem::folderEntries(const std::string& folder) {
    return ListFolder(folder);
}

std::vector<std::string> WindowsSystem::administratorAccounts() {
    return AdministratorAccounts();
}

MachineLoad WindowsSystem::sampleLoad() {
    // The sampler measures against its own previous figures, so calls have to go to this one
    // member; a fresh sampler would have no processor load to give.
    return load_.sample();
}

ActionResult WindowsSystem::startProgram(const std::string& path) {
    StartedProgram started = StartProgram(path);
    // A start that yields no process leaves the earlier handle in place, so programStillRunning()
    // goes on answering for the earlier program.
    if (started.process) lastProgram_ = std::move(started.process);
    return started.result;
}

bool WindowsSystem::programStillRunning() {
    if (!lastProgram_) return false;
    // A wait of 0 ms only asks: a time-out means the process has not ended. Any other result
    // counts as ended, and the handle is let go, so later calls answer false at once.
    if (WaitForSingleObject(lastProgram_.get(), 0) == WAIT_TIMEOUT) return true;
    lastProgram_.close();
    return false;
}

ActionResult WindowsSystem::restartMachine(const std::string& reason) {
    return RestartMachine(reason);
}

std::optional<bool> WindowsSystem::joinedToDomain() {
    // Loaded only when asked (Windows authentication set): every library costs the process.
    using JoinInformation = NET_API_STATUS(WINAPI*)(LPCWSTR, LPWSTR*, PNETSETUP_JOIN_STATUS);
    using BufferFree = NET_API_STATUS(WINAPI*)(LPVOID);
    const HMODULE netapi = LoadSystemLibrary(L"netapi32.dll");
    JoinInformation joinInformation = nullptr;
    BufferFree bufferFree = nullptr;
    // Both functions are needed before the first is called, because the name it allocates can only
    // be given back through the second.
    if (!BindFunction(netapi, "NetGetJoinInformation", joinInformation) ||
        !BindFunction(netapi, "NetApiBufferFree", bufferFree)) {
        return std::nullopt;
    }
    LPWSTR name = nullptr;
    NETSETUP_JOIN_STATUS status = NetSetupUnknownStatus;
    if (joinInformation(nullptr, &name, &status) != NERR_Success) return std::nullopt;
    // Only the status is wanted, but the name comes with it and has to be freed.
    bufferFree(name);
    return status == NetSetupDomainName;
}

ActionResult WindowsSystem::restartService(const std::string& name) {
    return RestartWindowsService(name);
}

ActionResult WindowsSystem::recyclePool(const std::string& name) {
    return RecycleIisPool(name);
}

Timestamp WindowsSystem::now() {
    return TimestampNow();
}

bool WindowsSystem::waitForStop(std::int64_t milliseconds) {
    // A negative time becomes 0 before the cast, which would otherwise turn it into an enormous
    // wait. The loop body runs at least once, so even a wait of 0 looks at the stop event.
    ULONGLONG remaining = static_cast<ULONGLONG>(std::max<std::int64_t>(milliseconds, 0));
    do {
        // A DWORD cannot hold every 64-bit time, and its highest value means wait for ever, so
        // long waits go in steps. Thirty days, 2592000000 ms, become 2147483647 and then
        // 444516353.
        const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(remaining, 0x7FFFFFFF));
        if (!stop_) {
            Sleep(step);
        } else if (WaitForSingleObject(stop_, step) == WAIT_OBJECT_0) {
            return true;
        }
        remaining -= step;
    } while (remaining > 0);
    return false;
}

MonitorSystem::Wake WindowsSystem::waitForNextCheck(std::int64_t milliseconds) {
    // WaitForMultipleObjects needs valid handles throughout, so with either one absent only the
    // stop event, if there is one, can end the wait early.
    if (!stop_ || !maintenanceOrdered_)
        return waitForStop(milliseconds) ? Wake::Stop : Wake::TimeUp;
    const HANDLE events[] = {stop_, maintenanceOrdered_};
    ULONGLONG remaining = static_cast<ULONGLONG>(std::max<std::int64_t>(milliseconds, 0));
    do {
        const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(remaining, 0x7FFFFFFF));
        // The stop first: of both at once it is the one that counts.
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, step);
        if (woke == WAIT_OBJECT_0) return Wake::Stop;
        if (woke == WAIT_OBJECT_0 + 1) return Wake::MaintenanceOrdered;
        // A failed wait returns at once. Sleeping the step out keeps the interval, where the next
        // check would otherwise start immediately.
        if (woke == WAIT_FAILED) Sleep(step);
        remaining -= step;
    } while (remaining > 0);
    return Wake::TimeUp;
}

ThisMachineAnswer WindowsSystem::askThisMachine(const std::string& url, int timeoutSeconds) {
    using Found = ThisMachineAnswer::Found;
    const std::optional<WebAddress> address = WebAddress::Parse(url);
    // An empty answer stands for nothing learned; it is returned wherever the address, the name or
    // the listener gives no ground to ask.
    if (!address || !address->httpOrHttps() || address->port() == 0) return {};
    // A loopback host is this machine by definition and skips the lookup. For other names the
    // lookup gets a quarter of the time-out: 20 seconds give 20 * 1000 / 4 = 5000 ms.
    const bool pageOnLoopback = IsLoopbackHost(address->host);
    // A name lookup bounded by a part of the time-out: the page's own failed already.
    if (!pageOnLoopback &&
        !IsThisMachine(address->host, std::int64_t{timeoutSeconds} * 1000 / 4, stop_)) {
        return {};
    }
    const std::optional<OwnListener> listener =
        OwnListenerOnThisMachine(address->port(), pageOnLoopback);
    if (!listener) return {};
    switch (*listener) {
        case OwnListener::NothingListens:
            return {Found::NothingListens, {}};
        case OwnListener::Stranger:
            // No request is sent to a listener that is not the site's; the finding alone is the
            // answer.
            return {Found::StrangerListens, {}};
        case OwnListener::SiteOnIpv4:
            // The whole url is still passed, with the loopback address of the IP family the
            // listener was found on beside it.
            return {Found::Asked, http_.getFrom(url, "127.0.0.1", timeoutSeconds)};
        case OwnListener::SiteOnIpv6:
            return {Found::Asked, http_.getFrom(url, "[::1]", timeoutSeconds)};
        default:
            return {};
    }
}

std::optional<int> WindowsSystem::offsetInZone(const std::string& zone, std::int64_t utcSeconds) {
    // Division truncates towards zero, so one is taken off for a negative time with a remainder:
    // -1 falls in quarter -1, not in quarter 0 together with 1.
    const std::int64_t quarter = utcSeconds / (15 * 60) - (utcSeconds % (15 * 60) < 0);
    if (!zoneOffset_ || zoneOffset_->zone != zone || zoneOffset_->quarter != quarter) {
        // One entry is kept, so another zone replaces it. A lookup that found no offset is kept
        // too and is not repeated within the same quarter.
        zoneOffset_ = ZoneOffset{zone, quarter, OffsetInZone(zone, utcSeconds)};
    }
    return zoneOffset_->offset;
}

std::int64_t WindowsSystem::steadyMilliseconds() {
    return static_cast<std::int64_t>(GetTickCount64());
}

std::string WindowsSystem::toUtf8(const std::string& ansi) {
    // The conversion goes through UTF-16. CP_ACP is the code page of the running machine, so the
    // same bytes can give different text elsewhere.
    return Narrow(Wide(ansi, CP_ACP), CP_UTF8);
}

std::string WindowsSystem::fromUtf8(const std::string& utf8) {
    // Characters the ANSI code page lacks cannot be carried over, so a round trip through toUtf8()
    // need not restore the text.
    return Narrow(Wide(utf8, CP_UTF8), CP_ACP);
}

}  // namespace brenvolt
