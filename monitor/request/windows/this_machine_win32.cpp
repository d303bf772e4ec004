#include "monitor/request/windows/this_machine_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <iphlpapi.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/system_library.h"

namespace brenvolt {
namespace {

// This machine's own names: its host name, its NetBIOS name, its full DNS name.
bool IsOwnName(const std::string& host) {
    if (EqualsIgnoringAsciiCase(host, "localhost")) return true;
    for (const COMPUTER_NAME_FORMAT format :
         {ComputerNameDnsHostname, ComputerNameNetBIOS, ComputerNameDnsFullyQualified}) {
        char name[256] = {};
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
    if (getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                             adapters, &size) == ERROR_BUFFER_OVERFLOW) {
        buffer.resize(size);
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

}  // namespace

bool IsThisMachine(const std::string& host, std::int64_t milliseconds) {
    if (IsOwnName(host)) return true;
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<std::string> addresses;
        bool loopback = false;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host] {
            WSADATA data;
            WSAStartup(MAKEWORD(2, 2), &data);
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            std::vector<std::string> addresses;
            bool loopback = false;
            if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
                for (addrinfo* at = found; at; at = at->ai_next) {
                    loopback |= IsLoopback(at->ai_addr);
                    char text[INET6_ADDRSTRLEN] = {};
                    DWORD length = sizeof text;
                    if (WSAAddressToStringA(at->ai_addr, static_cast<DWORD>(at->ai_addrlen),
                                            nullptr, text, &length) == 0) {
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
        return false;
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [&] { return lookup->finished; })) {
        return false;
    }
    if (lookup->loopback) return true;
    const std::vector<std::string> own = OwnAddresses();
    for (const std::string& address : lookup->addresses) {
        if (std::find(own.begin(), own.end(), address) != own.end()) return true;
    }
    return false;
}

}  // namespace brenvolt
