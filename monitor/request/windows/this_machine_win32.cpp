/*
 * Decides whether a host is this machine, cheapest test first: its own names are compared without
 * a lookup, then the host is resolved on a detached thread, then the results are compared as text
 * with the interfaces' addresses. The lookup thread and its caller share one Lookup, which lives
 * until the later of them lets go. A time-out, a stop during the wait or a failed lookup gives
 * false.
 */
#include "monitor/request/windows/this_machine_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/system_library.h"
#include "platform/unique_handle.h"

namespace brenvolt {
namespace {

// This machine's own names: its host name, its NetBIOS name, its full DNS name.
bool IsOwnName(const std::string& host) {
    if (EqualsIgnoringAsciiCase(host, "localhost")) return true;
    for (const COMPUTER_NAME_FORMAT format :
         {ComputerNameDnsHostname, ComputerNameNetBIOS, ComputerNameDnsFullyQualified}) {
        char name[256] = {};
        // Set anew for each format, because the call overwrites it with the length of the name it
        // wrote.
        DWORD length = sizeof name;
        if (GetComputerNameExA(format, name, &length) && length > 0 &&
            EqualsIgnoringAsciiCase(host, name)) {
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
    using GetAdaptersAddressesFunction =
        ULONG(WINAPI*)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);
    static GetAdaptersAddressesFunction getAdaptersAddresses = nullptr;
    static const bool bound = BindFunction(LoadSystemLibrary(L"iphlpapi.dll"),
                                           "GetAdaptersAddresses", getAdaptersAddresses);
    std::vector<std::string> own;
    if (!bound) return own;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer(size);
    auto* adapters = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
    // A first try with 16 KB; when that is too small, size comes back as the bytes needed. The
    // buffer starts zeroed, so another failure that writes nothing leaves one blank adapter, whose
    // null pointers end the loops below.
    if (getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                             adapters, &size) == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size);
        // The resize may have moved the storage, so the pointer is taken again.
        adapters = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
        if (getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST,
                                 nullptr, adapters, &size) != NO_ERROR) {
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

// The addresses host resolves to, and whether one is a loopback; looked up on a thread of its
// own, which a wait that gave up leaves to end on its own.
struct Lookup {
    // Manual-reset and unset at first: once the lookup is done the event stays set, even if nobody
    // was waiting at that moment.
    UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::mutex mutex;
    std::vector<std::string> addresses;
    bool loopback = false;

    void run(const std::string& host) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::vector<std::string> texts;
        bool anyLoopback = false;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
            for (addrinfo* at = found; at; at = at->ai_next) {
                anyLoopback |= IsLoopback(at->ai_addr);
                char text[INET6_ADDRSTRLEN] = {};
                DWORD length = sizeof text;
                // No service was asked for, so the port is 0 and the text is the bare address,
                // written by the same function as in OwnAddresses and therefore comparable.
                if (WSAAddressToStringA(at->ai_addr, static_cast<DWORD>(at->ai_addrlen), nullptr,
                                        text, &length) == 0) {
                    texts.push_back(text);
                }
            }
            freeaddrinfo(found);
        }
        WSACleanup();
        // The results are gathered in locals and published together, and the event comes last, so
        // a caller it wakes finds both fields filled.
        std::lock_guard<std::mutex> lock(mutex);
        addresses = std::move(texts);
        loopback = anyLoopback;
        SetEvent(done.get());
    }
};

}  // namespace

bool IsThisMachine(const std::string& host, std::int64_t milliseconds, HANDLE stop) {
    if (IsOwnName(host)) return true;
    auto lookup = std::make_shared<Lookup>();
    if (!lookup->done) return false;
    try {
        // host is captured by value: the caller's string may be gone while a lookup nobody waits
        // for is still running.
        std::thread([lookup, host] { lookup->run(host); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    const HANDLE waitFor[] = {lookup->done.get(), stop};
    // The upper bound stays below INFINITE (0xFFFFFFFF), so a huge value still ends: 5000000000
    // becomes 0x7FFFFFFF, and a negative one becomes 0.
    const DWORD wait = static_cast<DWORD>(std::clamp<std::int64_t>(milliseconds, 0, 0x7FFFFFFF));
    // Without a stop the count is 1, so the null second handle is not waited on.
    if (WaitForMultipleObjects(stop ? 2 : 1, waitFor, FALSE, wait) != WAIT_OBJECT_0) return false;
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (lookup->loopback) return true;
    const std::vector<std::string> own = OwnAddresses();
    for (const std::string& address : lookup->addresses) {
        if (std::find(own.begin(), own.end(), address) != own.end()) return true;
    }
    return false;
}

}  // namespace brenvolt
