// What a process holds, its threads and its handles, counted from outside: threads from a
// Toolhelp snapshot, handles from the system's handle table (GetProcessHandleCount gives 0
// under Wine, for every process).
#pragma once

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <vector>

namespace brenvolt::testing {

struct Held {
    unsigned threads = 0;
    unsigned handles = 0;
};

inline unsigned ThreadsHeldBy(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    unsigned threads = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        threads += entry.th32OwnerProcessID == processId;
    }
    CloseHandle(snapshot);
    return threads;
}

inline unsigned HandlesHeldBy(DWORD processId) {
    // SystemExtendedHandleInformation, whose rows name the process in full.
    constexpr auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);
    struct Row {
        PVOID object;
        ULONG_PTR processId;
        ULONG_PTR handle;
        ULONG access;
        USHORT creatorBackTrace;
        USHORT type;
        ULONG attributes;
        ULONG reserved;
    };
    struct Table {
        ULONG_PTR count;
        ULONG_PTR reserved;
        Row rows[1];
    };
    constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
    std::vector<char> buffer(1 << 16);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(kExtendedHandleInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) ==
           kLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) return 0;
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    unsigned handles = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i) handles += table->rows[i].processId == processId;
    return handles;
}

inline Held HeldBy(DWORD processId) {
    return {ThreadsHeldBy(processId), HandlesHeldBy(processId)};
}

}  // namespace brenvolt::testing
