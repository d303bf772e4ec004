// Prints the threads and handles that the first process of an image name holds, as
// "THREADS HANDLES"; ends with 1 when no such process runs.
//   held_by IMAGE
#include <cstdio>

#include "support/held_by_process.h"

namespace {

DWORD ProcessOf(const char* image) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, image) == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const DWORD processId = ProcessOf(argv[1]);
    if (!processId) return 1;
    const brenvolt::testing::Held held = brenvolt::testing::HeldBy(processId);
    std::printf("%u %u\n", held.threads, held.handles);
    return 0;
}
