/*
 * Gathers a picture of the machine the monitor runs on: who listens on the site's port, disk
 * space, recent crash events and the busiest processes. LookAtThisServer drives it and takes two
 * process samples, one before the other work and one after, so that the time spent on that work
 * counts toward the measuring interval. The first sample also gives the port's owner its name.
 * Parts that cannot be read are left empty and do not stop the rest. System functions bound at run
 * time are kept in function-local statics, so the binding is done once.
 */
#include "monitor/windows/server_look_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <iphlpapi.h>
#include <winternl.h>
#include <winevt.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "monitor/web_address.h"
#include "platform/ascii_text.h"
#include "platform/system_library.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

using Clock = std::chrono::steady_clock;

// This machine's own names: its host name, its NetBIOS name, its full DNS name.
bool IsOwnName(const std::string& host) {
    if (EqualsIgnoringAsciiCase(host, "localhost")) return true;
    // A name the system cannot give is skipped, and the next format is still tried.
    for (const COMPUTER_NAME_FORMAT format :
         {ComputerNameDnsHostname, ComputerNameNetBIOS, ComputerNameDnsFullyQualified}) {
        char name[256] = {};
        DWORD length = sizeof name;
        if (GetComputerNameExA(format, name, &length) && length > 0 && EqualsIgnoringAsciiCase(host, name)) {
            return true;
        }
    }
    return false;
}

bool IsLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    }
    return false;
}

// The addresses of this machine's interfaces, as text.
std::vector<std::string> OwnAddresses() {
    using GetAdaptersAddressesFunction = ULONG(WINAPI*)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);
    // Declared before bound, because the binding fills this pointer in during bound's one-time
    // initialisation.
    static GetAdaptersAddressesFunction getAdaptersAddresses = nullptr;
    static const bool bound = BindFunction(LoadSystemLibrary(L"iphlpapi.dll"), "GetAdaptersAddresses",
                                           getAdaptersAddresses);
    std::vector<std::string> own;
    if (!bound) return own;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer(size);
    auto* adapters = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
    if (getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                             adapters, &size) == ERROR_BUFFER_OVERFLOW) {
        // The failed call left the needed size in size. Resizing can move the storage, so adapters
        // must be taken from the buffer again before the second call.
        buffer.resize(size);
        adapters = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
        if (getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                 adapters, &size) != NO_ERROR) {
            return own;
        }
    }
    for (auto* adapter = adapters; adapter; adapter = adapter->Next) {
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            char text[INET6_ADDRSTRLEN] = {};
            DWORD length = sizeof text;
            if (WSAAddressToStringA(unicast->Address.lpSockaddr, unicast->Address.iSockaddrLength,
                                    nullptr, text, &length) == 0) {
                own.push_back(text);
            }
        }
    }
    return own;
}

// Whether host names this machine: a loopback or own address, one of its names, or a name that
// resolves to one of those within milliseconds (a lookup that takes longer is left to end
// on its own).
bool IsThisMachine(const std::string& host, std::int64_t milliseconds) {
    if (IsOwnName(host)) return true;
    // Shared by the waiting caller and the detached thread. The shared_ptr keeps it alive for
    // whichever finishes last, so a lookup that outlasts the wait still writes to valid memory.
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::string> addresses;
        bool loopback = false;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        // Both captures are copies: the thread may run on after IsThisMachine has returned, when
        // references to its parameters or locals would dangle.
        std::thread([lookup, host] {
            WSADATA data;
            // Paired with WSACleanup below, so the thread holds its own Winsock reference for as
            // long as it resolves.
            WSAStartup(MAKEWORD(2, 2), &data);
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            // Collected in locals and moved into the shared state at the end, so the mutex is not
            // held during a slow getaddrinfo and the caller's timed wait can end on time.
            std::vector<std::string> addresses;
            bool loopback = false;
            if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
                for (addrinfo* at = found; at; at = at->ai_next) {
                    loopback |= IsLoopback(at->ai_addr);
                    char text[INET6_ADDRSTRLEN] = {};
                    DWORD length = sizeof text;
                    if (WSAAddressToStringA(at->ai_addr, static_cast<DWORD>(at->ai_addrlen), nullptr,
                                            text, &length) == 0) {
                        addresses.push_back(text);
                    }
                }
                freeaddrinfo(found);
            }
            WSACleanup();
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->loopback = loopback;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread there is no lookup, and the host counts as another machine.
        return false;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The predicate covers both a lookup that finished before the wait began and a spurious
    // wake-up. On a timeout the answer is no, and the shared addresses are not read.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [&] { return lookup->finished; })) {
        return false;
    }
    if (lookup->loopback) return true;
    const std::vector<std::string> own = OwnAddresses();
    // Text can be compared here because both lists come from WSAAddressToStringA. The lookup was
    // made without a service, so its addresses carry port 0 and no port is added to the text.
    for (const std::string& address : lookup->addresses) {
        if (std::find(own.begin(), own.end(), address) != own.end()) return true;
    }
    return false;
}

// One process at one moment. The processor time is a running total since the process began, so a
// load figure needs the difference of two samples.
struct ProcessSample {
    std::string name;
    ULONGLONG processorTicks = 0;  // kernel and user, 100 ns
    SIZE_T workingSet = 0;
};

// What the system tells of each process, as Task Manager reads it: one call for all of them,
// none opened (a process the monitor could not open is counted too).
struct ProcessInformation {
    // The records are read straight out of the system's buffer, so the order and types of these
    // fields must stay as they are, the unused ones included. This offset counts from the start of
    // its own record, and 0 marks the last one.
    ULONG NextEntryOffset;
    ULONG NumberOfThreads;
    LARGE_INTEGER WorkingSetPrivateSize;
    ULONG HardFaultCount;
    ULONG NumberOfThreadsHighWatermark;
    ULONGLONG CycleTime;
    LARGE_INTEGER CreateTime;
    LARGE_INTEGER UserTime;
    LARGE_INTEGER KernelTime;
    UNICODE_STRING ImageName;
    LONG BasePriority;
    HANDLE UniqueProcessId;
    HANDLE InheritedFromUniqueProcessId;
    ULONG HandleCount;
    ULONG SessionId;
    ULONG_PTR UniqueProcessKey;
    SIZE_T PeakVirtualSize;
    SIZE_T VirtualSize;
    ULONG PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
};
constexpr ULONG kSystemProcessInformation = 5;
// Negative as a LONG, like other NTSTATUS errors, so the status < 0 test below also catches a
// buffer that was still too small after the last attempt.
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// The processes, by id.
std::map<DWORD, ProcessSample> SampleProcesses() {
    using QueryFunction = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    static QueryFunction query = nullptr;
    static const bool bound =
        BindFunction(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation", query);
    std::map<DWORD, ProcessSample> samples;
    if (!bound) return samples;
    std::vector<unsigned char> buffer(256 * 1024);
    LONG status = kInfoLengthMismatch;
    // The process list can grow between two calls, so the size reported by one may already be too
    // small for the next. Four attempts bound the loop.
    for (int attempt = 0; attempt < 4 && status == kInfoLengthMismatch; ++attempt) {
        ULONG needed = 0;
        status = query(kSystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                       &needed);
        // Takes the larger of the reported need plus 64 KB and twice the present size. From 256
        // KB, a need of 300 KB gives 512 KB, and a need of 600 KB gives 664 KB.
        if (status == kInfoLengthMismatch) buffer.resize(std::max<std::size_t>(needed + 64 * 1024, buffer.size() * 2));
    }
    if (status < 0) return samples;
    // The condition makes sure a whole record fits in the buffer before it is read.
    for (std::size_t at = 0; at + sizeof(ProcessInformation) <= buffer.size();) {
        const auto* process = reinterpret_cast<const ProcessInformation*>(buffer.data() + at);
        const auto pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(process->UniqueProcessId));
        if (pid != 0) {  // the idle process is no process's load
            ProcessSample sample;
            // Length counts bytes, not characters, and the text need not end in a null, so the
            // string is built from pointer and length. A process without an image name keeps an
            // empty one.
            if (process->ImageName.Buffer && process->ImageName.Length > 0) {
                sample.name = Narrow(std::wstring(process->ImageName.Buffer,
                                                  process->ImageName.Length / sizeof(wchar_t)));
            }
            sample.processorTicks = static_cast<ULONGLONG>(process->UserTime.QuadPart) +
                                    static_cast<ULONGLONG>(process->KernelTime.QuadPart);
            sample.workingSet = process->WorkingSetSize;
            samples.emplace(pid, std::move(sample));
        }
        if (process->NextEntryOffset == 0) break;
        at += process->NextEntryOffset;
    }
    return samples;
}

// Sorts by falling percentage and cuts the list to kNamedProcesses. The sort is stable, so equal
// shares stay in the order they came in, which for the caller here is by process id.
std::vector<ProcessShare> Most(std::vector<ProcessShare> shares) {
    std::stable_sort(shares.begin(), shares.end(),
                     [](const ProcessShare& a, const ProcessShare& b) { return a.percent > b.percent; });
    if (shares.size() > kNamedProcesses) shares.resize(kNamedProcesses);
    return shares;
}

// Keeps two answers apart: nullopt means neither the IPv4 nor the IPv6 table could be read, while
// a listener with listening false means a table was read and nobody was found on the port.
std::optional<PortListener> ListenerOn(int port, const std::map<DWORD, ProcessSample>& processes) {
    using GetExtendedTcpTableFunction = DWORD(WINAPI*)(PVOID, PDWORD, BOOL, ULONG, TCP_TABLE_CLASS, ULONG);
    static GetExtendedTcpTableFunction getExtendedTcpTable = nullptr;
    static const bool bound = BindFunction(LoadSystemLibrary(L"iphlpapi.dll"), "GetExtendedTcpTable",
                                           getExtendedTcpTable);
    if (!bound) return std::nullopt;
    PortListener listener{port, false, ""};
    bool read = false;
    for (const ULONG family : {AF_INET, AF_INET6}) {
        DWORD size = 0;
        getExtendedTcpTable(nullptr, &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (size == 0) continue;
        // The first call just asks for the size. The extra 1024 bytes leave room for listeners
        // that appear before the second call.
        std::vector<unsigned char> buffer(size + 1024);
        size = static_cast<DWORD>(buffer.size());
        if (getExtendedTcpTable(buffer.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0) !=
            NO_ERROR) {
            continue;
        }
        read = true;
        const auto owner = [&](DWORD localPort, DWORD pid) {
            // The table holds the port in network byte order: port 80 arrives as 0x5000 on a
            // little-endian machine, and ntohs turns it back into 80. The first match wins, so an
            // IPv4 listener is preferred to an IPv6 one. An owner absent from the sample still
            // counts as listening, with an empty program name.
            if (ntohs(static_cast<u_short>(localPort)) != port || listener.listening) return;
            listener.listening = true;
            const auto process = processes.find(pid);
            if (process != processes.end()) listener.program = process->second.name;
        };
        if (family == AF_INET) {
            const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                owner(table->table[i].dwLocalPort, table->table[i].dwOwningPid);
            }
        } else {
            const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                owner(table->table[i].dwLocalPort, table->table[i].dwOwningPid);
            }
        }
    }
    if (!read) return std::nullopt;
    return listener;
}

// Expects a drive such as "C:" and adds the backslash, since "C:" alone would mean the current
// folder on that drive. The free figure is the volume's own, not the amount available to this
// user, which a quota can lower.
std::optional<DiskSpace> SpaceOf(const std::string& drive) {
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExA((drive + "\\").c_str(), &available, &total, &free)) return std::nullopt;
    return DiskSpace{drive, free.QuadPart, total.QuadPart};
}

// Wine exports wevtapi's functions but aborts the process at some of them (EvtCreateRenderContext).
bool RunsOnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The error events of the last ten minutes that tell a web server's story, newest first.
std::vector<CrashEntry> RecentCrashes() {
    struct Functions {
        decltype(&EvtQuery) query = nullptr;
        decltype(&EvtNext) next = nullptr;
        decltype(&EvtClose) close = nullptr;
        decltype(&EvtCreateRenderContext) renderContext = nullptr;
        decltype(&EvtRender) render = nullptr;
        decltype(&EvtOpenPublisherMetadata) publisher = nullptr;
        decltype(&EvtFormatMessage) format = nullptr;
        bool bound = false;
    };
    static const Functions evt = [] {
        Functions f;
        const HMODULE library = LoadSystemLibrary(L"wevtapi.dll");
        // The chain stops at the first function that cannot be bound, so bound is true just when
        // the whole set can be called.
        f.bound = BindFunction(library, "EvtQuery", f.query) && BindFunction(library, "EvtNext", f.next) &&
                  BindFunction(library, "EvtClose", f.close) &&
                  BindFunction(library, "EvtCreateRenderContext", f.renderContext) &&
                  BindFunction(library, "EvtRender", f.render) &&
                  BindFunction(library, "EvtOpenPublisherMetadata", f.publisher) &&
                  BindFunction(library, "EvtFormatMessage", f.format);
        return f;
    }();
    std::vector<std::pair<ULONGLONG, CrashEntry>> found;
    if (!evt.bound || RunsOnWine()) return {};
    // Crashes and hangs of programs, the web server's own services, and services that ended
    // unexpectedly (7031, 7034).
    const wchar_t* const query =
        L"*[System[(Level=1 or Level=2) and TimeCreated[timediff(@SystemTime) <= 600000] and "
        L"(Provider[@Name='Application Error' or @Name='Application Hang' or @Name='W3SVC' or "
        L"@Name='WAS' or @Name='Microsoft-Windows-WAS' or @Name='Microsoft-Windows-IIS-W3SVC' or "
        L"@Name='Microsoft-Windows-IIS-W3SVC-WP' or @Name='.NET Runtime' or @Name='Tomcat' or "
        L"@Name='Apache Service'] or (Provider[@Name='Service Control Manager'] and "
        L"(EventID=7031 or EventID=7034)))]]";
    // The system context makes EvtRender return the standard event properties as an array, indexed
    // by the EvtSystem... constants used below.
    EVT_HANDLE context = evt.renderContext(0, nullptr, EvtRenderContextSystem);
    if (!context) return {};
    for (const wchar_t* channel : {L"System", L"Application"}) {
        // Reverse direction brings the newest events first. Taking up to kNamedCrashes from each
        // channel is therefore enough for the merged list, even if they all come from one channel.
        // A channel that cannot be queried is skipped.
        EVT_HANDLE results = evt.query(nullptr, channel, query, EvtQueryChannelPath | EvtQueryReverseDirection);
        if (!results) continue;
        EVT_HANDLE events[kNamedCrashes];
        DWORD returned = 0;
        if (evt.next(results, kNamedCrashes, events, 1000, 0, &returned)) {
            for (DWORD i = 0; i < returned; ++i) {
                DWORD used = 0, count = 0;
                // Called without a buffer, this fails but sets used to the number of bytes needed.
                // The second call then fills values.
                evt.render(context, events[i], EvtRenderEventValues, 0, nullptr, &used, &count);
                std::vector<unsigned char> values(used);
                if (used > 0 && evt.render(context, events[i], EvtRenderEventValues, used, values.data(), &used, &count)) {
                    const auto* value = reinterpret_cast<const EVT_VARIANT*>(values.data());
                    // Points into values, so it is valid just as long as that buffer. It may be
                    // null, which the lines below allow for.
                    const wchar_t* provider = value[EvtSystemProviderName].StringVal;
                    const ULONGLONG created = value[EvtSystemTimeCreated].FileTimeVal;
                    CrashEntry crash;
                    crash.level = value[EvtSystemLevel].ByteVal;
                    crash.source = provider ? Narrow(provider) : "";
                    // The event's time is a 64-bit UTC count, split here into the two halves of a
                    // FILETIME. If either conversion fails, the entry stays in the list with an
                    // empty time.
                    FILETIME utc{static_cast<DWORD>(created), static_cast<DWORD>(created >> 32)};
                    SYSTEMTIME universal{}, local{};
                    if (FileTimeToSystemTime(&utc, &universal) &&
                        SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
                        char time[16];
                        std::snprintf(time, sizeof time, "%02u:%02u:%02u", local.wHour, local.wMinute, local.wSecond);
                        crash.time = time;
                    }
                    if (EVT_HANDLE metadata = provider ? evt.publisher(nullptr, provider, nullptr, 0, 0) : nullptr) {
                        DWORD length = 0;
                        // As with the rendering, the first call asks for the length, here in
                        // characters. Without metadata or a message the entry keeps its source and
                        // time but has an empty text.
                        evt.format(metadata, events[i], 0, 0, nullptr, EvtFormatMessageEvent, 0, nullptr, &length);
                        std::wstring text(length, L'\0');
                        if (length > 0 && evt.format(metadata, events[i], 0, 0, nullptr, EvtFormatMessageEvent,
                                                     length, text.data(), &length)) {
                            // Drops the terminator and whatever follows it. The next line keeps
                            // just the first line of the message: when there is no line break,
                            // find_first_of returns npos and substr takes the whole text.
                            text.resize(std::wcslen(text.c_str()));
                            crash.text = Narrow(text.substr(0, text.find_first_of(L"\r\n")));
                        }
                        evt.close(metadata);
                    }
                    found.emplace_back(created, std::move(crash));
                }
                evt.close(events[i]);
            }
        }
        evt.close(results);
    }
    evt.close(context);
    // Merges the two channels by the raw UTC count rather than the local time text, which has no
    // date and would sort wrongly across midnight.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<CrashEntry> crashes;
    for (std::size_t i = 0; i < found.size() && i < kNamedCrashes; ++i) crashes.push_back(std::move(found[i].second));
    return crashes;
}

}  // namespace

// Looks at the site's port just when the site is on this machine. Otherwise the listener stays
// empty, while disks, crashes and process loads are still gathered.
ServerState LookAtThisServer(const std::optional<HostAndPort>& site, const std::string& programPath,
                             std::int64_t withinMilliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(withinMilliseconds);
    const auto left = [&] {
        // Never negative, so the shares of the remaining time computed from it stay valid after
        // the deadline has passed.
        return std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    };
    ServerState state;
    // Must come before the other work: it is the starting point for the processor shares and also
    // names the owner of the port.
    const std::map<DWORD, ProcessSample> before = SampleProcesses();
    const ULONGLONG started = GetTickCount64();
    // The name lookup gets a quarter of the remaining time, at most one second: 500 ms of 2000,
    // but 1000 ms of 8000.
    if (site && IsThisMachine(site->host, std::min<std::int64_t>(left() / 4, 1000))) {
        state.listener = ListenerOn(site->port, before);
    }
    char windows[MAX_PATH] = {};
    // The first two characters of the Windows folder are its drive, such as "C:".
    if (GetSystemWindowsDirectoryA(windows, MAX_PATH) >= 2) {
        if (auto disk = SpaceOf(std::string(windows, 2))) state.disks.push_back(*disk);
    }
    // The program's drive is added just when it differs from the first: with Windows on C:, a
    // program at D:\site\start.bat adds D:. A path without a drive letter, such as a network
    // share, adds nothing.
    if (programPath.size() >= 2 && programPath[1] == ':' &&
        (state.disks.empty() || !EqualsIgnoringAsciiCase(programPath.substr(0, 2), state.disks.front().drive))) {
        if (auto disk = SpaceOf(programPath.substr(0, 2))) state.disks.push_back(*disk);
    }
    state.crashes = RecentCrashes();
    // The processor over about a second, or half of what is left of the time when less.
    const auto spent = static_cast<std::int64_t>(GetTickCount64() - started);
    // Time already spent counts toward the second. With 300 ms spent and 4000 left it sleeps 700
    // ms, and with 800 left it sleeps 400. Once more than a second is spent, the clamp turns the
    // negative result into 0.
    const std::int64_t wait = std::clamp<std::int64_t>(std::min(1000 - spent, left() / 2), 0, 1000);
    Sleep(static_cast<DWORD>(wait));
    const std::map<DWORD, ProcessSample> after = SampleProcesses();
    // Milliseconds become 100 ns units, the unit of processorTicks. The lower bound of 1 prevents
    // a division by zero when the clock has not moved.
    const ULONGLONG elapsedTicks = std::max<ULONGLONG>(1, (GetTickCount64() - started) * 10000);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // The time of all processors together, so 100 percent means the whole machine. Over 1000 ms on
    // four processors the capacity is 40,000,000 ticks, and a process that used 10,000,000 gets
    // 25.
    const ULONGLONG capacity = elapsedTicks * std::max<DWORD>(1, system.dwNumberOfProcessors);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    std::vector<ProcessShare> processor, held;
    for (const auto& [pid, sample] : after) {
        const auto earlier = before.find(pid);
        // A process that started after the first sample has no earlier value and gets no processor
        // share. A total lower than before means the id now belongs to another process, and the
        // unsigned subtraction would wrap. Either can still appear in the memory list.
        if (earlier != before.end() && sample.processorTicks >= earlier->second.processorTicks) {
            const ULONGLONG used = sample.processorTicks - earlier->second.processorTicks;
            const int percent = static_cast<int>((used * 100 + capacity / 2) / capacity);
            if (percent > 0) processor.push_back({sample.name, percent});
        }
        // The total stays 0 when the memory status could not be read, and the test then prevents a
        // division by zero.
        if (memory.ullTotalPhys > 0 && sample.workingSet > 0) {
            const int percent = static_cast<int>(sample.workingSet * 100 / memory.ullTotalPhys);
            if (percent > 0) held.push_back({sample.name, percent});
        }
    }
    state.processor = Most(std::move(processor));
    state.memory = Most(std::move(held));
    return state;
}

}  // namespace brenvolt
