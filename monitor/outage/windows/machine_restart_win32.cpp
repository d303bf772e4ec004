/*
 * Turns on the shutdown privilege in the process's own token, then asks the system for the
 * restart. A failure at either step comes back as a result whose done is false.
 */
#include "monitor/outage/windows/machine_restart_win32.h"

#include <windows.h>

#include "monitor/words/monitor_texts.h"
#include "platform/system_texts.h"
#include "platform/unique_handle.h"

namespace brenvolt {
namespace {

bool EnableShutdownPrivilege() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token.receive())) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds even when the account does not hold the privilege and then
    // sets ERROR_NOT_ALL_ASSIGNED, so the last error must be read right after it, before another
    // call can change it.
    const bool enabled =
        LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    return enabled;
}

}  // namespace

ActionResult RestartMachine(const std::string& reason) {
    if (!EnableShutdownPrivilege()) {
        return {false,
                texts::NoRestartRight(fs::SystemErrorText(static_cast<int>(GetLastError())))};
    }
    std::string message = reason;
    if (!InitiateSystemShutdownExA(
            nullptr, message.data(), 30, TRUE, TRUE,
            SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_HUNG | SHTDN_REASON_FLAG_PLANNED)) {
        return {false, texts::Failed(fs::SystemErrorText(static_cast<int>(GetLastError())))};
    }
    // The order returns at once: done means the countdown has begun, not that the machine has
    // restarted.
    return {true, texts::kRestartOrdered};
}

}  // namespace brenvolt
