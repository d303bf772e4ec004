/*
 * Reads two tables from Windows: the running processes with their processor time and memory, and
 * the TCP sockets that listen, with their owners. SampleProcesses walks the variable-length
 * records of NtQuerySystemInformation, and ListeningSockets reads the IPv4 and IPv6 tables and
 * sorts each address with BoundToOf. Both look their function up at run time, once. They share the
 * process id, by which a socket can be matched to a sample.
 */
#include "server_probes_win32.h"

#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>
#include <winternl.h>

#include <algorithm>

#include "platform/system_library.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

// SYSTEM_PROCESS_INFORMATION as NtQuerySystemInformation gives it.
struct ProcessInformation {
    // The fields are laid over raw bytes from the system, so their order and types must stay as
    // they are, including those not read here.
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
// As a signed number this is negative, like every NTSTATUS error, so the test for a status under 0
// covers it too.
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

}  // namespace

ProcessSamples SampleProcesses() {
    using QueryFunction = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    static QueryFunction query = nullptr;
    static const bool bound =
        BindFunction(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation", query);
    ProcessSamples samples;
    if (!bound) return samples;
    std::vector<unsigned char> buffer(256 * 1024);
    LONG status = kInfoLengthMismatch;
    // The table can grow between two calls, so a size that was enough a moment ago may fail again.
    // Each retry at least doubles the buffer, with 64 KB to spare over what was asked for; after
    // four failures the result is empty.
    for (int attempt = 0; attempt < 4 && status == kInfoLengthMismatch; ++attempt) {
        ULONG needed = 0;
        status = query(kSystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                       &needed);
        if (status == kInfoLengthMismatch)
            buffer.resize(std::max<std::size_t>(needed + 64 * 1024, buffer.size() * 2));
    }
    if (status < 0) return samples;
    // The bound keeps a whole fixed part of the record inside the buffer before it is read.
    for (std::size_t at = 0; at + sizeof(ProcessInformation) <= buffer.size();) {
        const auto* process = reinterpret_cast<const ProcessInformation*>(buffer.data() + at);
        const auto pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(process->UniqueProcessId));
        if (pid != 0) {  // the idle process is no process's load
            ProcessSample sample;
            if (process->ImageName.Buffer && process->ImageName.Length > 0) {
                // Length is in bytes and the name need not end in a null, so 22 bytes make 11
                // characters. The characters lie in the same buffer and are copied out here.
                sample.name = Narrow(std::wstring(process->ImageName.Buffer,
                                                  process->ImageName.Length / sizeof(wchar_t)));
            }
            // Both times are totals since the process began, in units of 100 ns; a share needs the
            // difference between two samples.
            sample.processorTicks = static_cast<std::uint64_t>(process->UserTime.QuadPart) +
                                    static_cast<std::uint64_t>(process->KernelTime.QuadPart);
            sample.workingSet = process->WorkingSetSize;
            samples.emplace(pid, std::move(sample));
        }
        // An offset of 0 marks the last record; without this test the loop would read it for ever.
        if (process->NextEntryOffset == 0) break;
        at += process->NextEntryOffset;
    }
    return samples;
}

namespace {

BoundTo BoundToOf(std::uint32_t ipv4) {
    if (ipv4 == 0) return BoundTo::AnyAddress;
    return (ipv4 >> 24) == 127 ? BoundTo::Loopback : BoundTo::OwnAddress;
}

BoundTo BoundToOf(const UCHAR (&ipv6)[16]) {
    static constexpr UCHAR kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::all_of(ipv6, ipv6 + 16, [](UCHAR b) { return b == 0; })) return BoundTo::AnyAddress;
    if (std::all_of(ipv6, ipv6 + 15, [](UCHAR b) { return b == 0; }) && ipv6[15] == 1)
        return BoundTo::Loopback;
    if (std::equal(kMapped, kMapped + 12, ipv6) && ipv6[12] == 127) return BoundTo::Loopback;
    return BoundTo::OwnAddress;
}

}  // namespace

// An empty list means that nothing listens, while nullopt means that the tables could not be read.
// Callers must keep the two apart, or an unread table looks like a stopped site.
std::optional<std::vector<ListeningSocket>> ListeningSockets() {
    using GetExtendedTcpTableFunction =
        DWORD(WINAPI*)(PVOID, PDWORD, BOOL, ULONG, TCP_TABLE_CLASS, ULONG);
    static GetExtendedTcpTableFunction getExtendedTcpTable = nullptr;
    static const bool bound = BindFunction(LoadSystemLibrary(L"iphlpapi.dll"),
                                           "GetExtendedTcpTable", getExtendedTcpTable);
    if (!bound) return std::nullopt;
    std::vector<ListeningSocket> sockets;
    bool read = false;
    for (const ULONG family : {AF_INET, AF_INET6}) {
        DWORD size = 0;
        // With no buffer the call only reports the size it needs.
        getExtendedTcpTable(nullptr, &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (size == 0) continue;
        // The spare 1024 bytes leave room for sockets opened between the two calls.
        std::vector<unsigned char> buffer(size + 1024);
        size = static_cast<DWORD>(buffer.size());
        if (getExtendedTcpTable(buffer.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER,
                                0) != NO_ERROR) {
            // A family that cannot be read is skipped, so the other one can still give an answer.
            continue;
        }
        read = true;
        const auto owner = [&](DWORD localPort, DWORD pid, BoundTo boundTo) {
            // The port is in network byte order in the low 16 bits: port 80 reads as 0x5000 and is
            // swapped back to 80.
            sockets.push_back(
                {ntohs(static_cast<u_short>(localPort)), pid, boundTo, family == AF_INET6});
        };
        if (family == AF_INET) {
            const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_TCPROW_OWNER_PID& row = table->table[i];
                owner(row.dwLocalPort, row.dwOwningPid, BoundToOf(ntohl(row.dwLocalAddr)));
            }
        } else {
            const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_TCP6ROW_OWNER_PID& row = table->table[i];
                owner(row.dwLocalPort, row.dwOwningPid, BoundToOf(row.ucLocalAddr));
            }
        }
    }
    if (!read) return std::nullopt;
    return sockets;
}

}  // namespace brenvolt
