// run_command_line [--holding-mutex NAME] "LINE": starts LINE as the whole command line, waits
// for it and ends with its exit code. Wine quotes each argument it is given; an NSIS
// uninstaller's "_?=folder" must reach it unquoted, blanks and all. With --holding-mutex a mutex
// of that name, owned by an account that is no administrator, is held meanwhile: a name taken
// first by somebody else.
#include <windows.h>

#include <sddl.h>
#include <shellapi.h>

#include <string>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments ||
        (count != 2 && !(count == 4 && std::wstring(arguments[1]) == L"--holding-mutex"))) {
        return 87;
    }
    std::wstring line = arguments[count - 1];
    HANDLE squatted = nullptr;
    if (count == 4) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"O:S-1-5-21-1-2-3-1001D:(A;;GA;;;WD)", SDDL_REVISION_1,
                &attributes.lpSecurityDescriptor, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        squatted = CreateMutexW(&attributes, FALSE, arguments[2]);
        LocalFree(attributes.lpSecurityDescriptor);
        if (!squatted) return static_cast<int>(GetLastError());
    }
    LocalFree(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return static_cast<int>(GetLastError());
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (squatted) CloseHandle(squatted);
    return static_cast<int>(code);
}
