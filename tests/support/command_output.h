// Runs a program with arguments, as an administrator's script would, and takes what it prints.
#pragma once

#include <windows.h>

#include <string>

namespace brenvolt::testing {

// RunCommand starts the program with its standard output and error on one pipe, gathers bytes
// until the pipe ends, then waits for the process and returns text and exit code together.
struct CommandOutput {
    // Stays STILL_ACTIVE when the pipe or the process could not be created.
    DWORD exitCode = STILL_ACTIVE;
    std::string output;  // as the program wrote it, in its code page
};

inline CommandOutput RunCommand(const std::string& program, const std::string& arguments,
                                DWORD timeoutMilliseconds = 20000) {
    CommandOutput result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
    // The process is started with handle inheritance on, so the read end is taken out of it and
    // stays with the caller.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string commandLine = "\"" + program + "\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process) != FALSE;
    // Closed before reading: while this copy is open, ReadFile would not see the pipe end and the
    // loop would hang.
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD read = 0;
        // Emptied before the wait, since a program that fills the pipe blocks until someone reads.
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            result.output.append(buffer, read);
        }
        WaitForSingleObject(process.hProcess, timeoutMilliseconds);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return result;
}

}  // namespace brenvolt::testing
