/*
 * Reads recent crashes from the System and Application event logs, newest first. RecentCrashes
 * binds the wevtapi functions, queries each channel with the same filter, which reaches back
 * 600000 ms or ten minutes, and lets CrashOf render each event. CrashOf takes the time from
 * LocalClockTime and the message from FirstLineOf. A failure on the way leaves out a text, an
 * event or a channel, or gives an empty list, but is not reported.
 */
#include "server_probes_win32.h"

#include <windows.h>

#include <winevt.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "platform/system_library.h"
#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

// Wine exports wevtapi's functions but aborts the process at some of them (EvtCreateRenderContext).
bool RunsOnWine() {
    // ntdll is loaded in every Windows process, so its handle can be looked up without loading it.
    // Wine's own ntdll exports this extra function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// wevtapi, loaded from the system folder when first asked for.
struct EventLogFunctions {
    decltype(&EvtQuery) query = nullptr;
    decltype(&EvtNext) next = nullptr;
    decltype(&EvtClose) close = nullptr;
    decltype(&EvtCreateRenderContext) renderContext = nullptr;
    decltype(&EvtRender) render = nullptr;
    decltype(&EvtOpenPublisherMetadata) publisher = nullptr;
    decltype(&EvtFormatMessage) format = nullptr;
    bool bound = false;

    static const EventLogFunctions& Get() {
        // Bound once, on the first call, and kept for the life of the process; a failed binding is
        // kept too and not tried again.
        static const EventLogFunctions functions = [] {
            EventLogFunctions f;
            const HMODULE library = LoadSystemLibrary(L"wevtapi.dll");
            // The chain stops at the first function not found, leaving the later pointers null.
            // Nothing here may be called unless bound is true.
            f.bound = BindFunction(library, "EvtQuery", f.query) &&
                      BindFunction(library, "EvtNext", f.next) &&
                      BindFunction(library, "EvtClose", f.close) &&
                      BindFunction(library, "EvtCreateRenderContext", f.renderContext) &&
                      BindFunction(library, "EvtRender", f.render) &&
                      BindFunction(library, "EvtOpenPublisherMetadata", f.publisher) &&
                      BindFunction(library, "EvtFormatMessage", f.format);
            return f;
        }();
        return functions;
    }
    // Ties a handle to the bound close function, so that each return path releases it.
    UniqueEventLogHandle own(EVT_HANDLE handle) const {
        return UniqueEventLogHandle(handle, EventLogHandleCloser{close});
    }
};

// Crashes and hangs of programs, the web server's own services, and services that ended
// unexpectedly (7031, 7034).
constexpr wchar_t kCrashQuery[] =
    L"*[System[(Level=1 or Level=2) and TimeCreated[timediff(@SystemTime) <= 600000] and "
    L"(Provider[@Name='Application Error' or @Name='Application Hang' or @Name='W3SVC' or "
    L"@Name='WAS' or @Name='Microsoft-Windows-WAS' or @Name='Microsoft-Windows-IIS-W3SVC' or "
    L"@Name='Microsoft-Windows-IIS-W3SVC-WP' or @Name='.NET Runtime' or @Name='Tomcat' or "
    L"@Name='Apache Service'] or (Provider[@Name='Service Control Manager'] and "
    L"(EventID=7031 or EventID=7034)))]]";

// "03:02:11" in local time.
std::string LocalClockTime(ULONGLONG created) {
    // The 64-bit time is split into the low and high halves that FILETIME wants.
    const FILETIME utc{static_cast<DWORD>(created), static_cast<DWORD>(created >> 32)};
    SYSTEMTIME universal{}, local{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return {};
    }
    char time[16];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", local.wHour, local.wMinute, local.wSecond);
    return time;
}

// The event's own words, their first line.
std::string FirstLineOf(const EventLogFunctions& evt, EVT_HANDLE event, const wchar_t* provider) {
    const UniqueEventLogHandle metadata = evt.own(evt.publisher(nullptr, provider, nullptr, 0, 0));
    if (!metadata) return {};
    DWORD length = 0;
    // The first call has no buffer and only asks for the length, in characters; its failure is
    // expected. A length still at 0 means there is no message to fetch.
    evt.format(metadata.get(), event, 0, 0, nullptr, EvtFormatMessageEvent, 0, nullptr, &length);
    std::wstring text(length, L'\0');
    if (length == 0 || !evt.format(metadata.get(), event, 0, 0, nullptr, EvtFormatMessageEvent,
                                   length, text.data(), &length)) {
        return {};
    }
    // The length counts the terminator, so the text is cut at its first null before it is
    // converted.
    text.resize(std::wcslen(text.c_str()));
    // Without a line break the search gives npos, and substr then takes the whole text.
    return Narrow(text.substr(0, text.find_first_of(L"\r\n")));
}

// The event as a crash, with the time it was made; nothing when it cannot be read.
std::optional<std::pair<ULONGLONG, CrashEntry>> CrashOf(const EventLogFunctions& evt,
                                                        EVT_HANDLE context, EVT_HANDLE event) {
    DWORD used = 0, count = 0;
    // Asks for the size in bytes first, as the values and the strings they point to share one
    // buffer.
    evt.render(context, event, EvtRenderEventValues, 0, nullptr, &used, &count);
    std::vector<unsigned char> values(used);
    if (used == 0 ||
        !evt.render(context, event, EvtRenderEventValues, used, values.data(), &used, &count)) {
        return std::nullopt;
    }
    // The system context gives its values at fixed indexes, the EvtSystem constants. The
    // provider's string lies inside the values buffer, so it must be copied or used before this
    // function returns.
    const auto* value = reinterpret_cast<const EVT_VARIANT*>(values.data());
    const wchar_t* provider = value[EvtSystemProviderName].StringVal;
    const ULONGLONG created = value[EvtSystemTimeCreated].FileTimeVal;
    CrashEntry crash;
    crash.level = value[EvtSystemLevel].ByteVal;
    crash.source = provider ? Narrow(provider) : "";
    crash.time = LocalClockTime(created);
    if (provider) crash.text = FirstLineOf(evt, event, provider);
    // The raw time goes along because the clock text has no date: sorting by it would put 23:59
    // after 00:01 of the next day.
    return std::pair{created, std::move(crash)};
}

}  // namespace

std::vector<CrashEntry> RecentCrashes() {
    const EventLogFunctions& evt = EventLogFunctions::Get();
    // Wine must be ruled out before the render context is created, since that call may abort the
    // process there.
    if (!evt.bound || RunsOnWine()) return {};
    const UniqueEventLogHandle context =
        evt.own(evt.renderContext(0, nullptr, EvtRenderContextSystem));
    if (!context) return {};
    std::vector<std::pair<ULONGLONG, CrashEntry>> found;
    for (const wchar_t* channel : {L"System", L"Application"}) {
        // Reverse direction gives the newest events first, so the first kNamedCrashes of a channel
        // are enough: no older one could be among the newest overall.
        const UniqueEventLogHandle results = evt.own(evt.query(
            nullptr, channel, kCrashQuery, EvtQueryChannelPath | EvtQueryReverseDirection));
        if (!results) continue;
        EVT_HANDLE events[kNamedCrashes];
        DWORD returned = 0;
        // This also fails when the channel has no matching event, which is the usual case and not
        // an error.
        if (!evt.next(results.get(), kNamedCrashes, events, 1000, 0, &returned)) continue;
        for (DWORD i = 0; i < returned; ++i) {
            // Owned at once, so the handle is closed even when the event cannot be read.
            const UniqueEventLogHandle event = evt.own(events[i]);
            if (auto crash = CrashOf(evt, context.get(), event.get())) {
                found.push_back(std::move(*crash));
            }
        }
    }
    // The two channels together give up to six events. They are merged by time here, and the three
    // newest are kept.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<CrashEntry> crashes;
    for (std::size_t i = 0; i < found.size() && i < kNamedCrashes; ++i) {
        crashes.push_back(std::move(found[i].second));
    }
    return crashes;
}

}  // namespace brenvolt
