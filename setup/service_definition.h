// The monitor as a Windows service: its names, how it is started, and what the service control
// manager does when it fails. Plain data, so that it is checked on any system.
#pragma once

#include <string>
#include <vector>

namespace brenvolt {

inline constexpr char kServiceName[] = "BrenvoltMonitor";
inline constexpr char kServiceDisplayName[] = "Brenvolt网站运行监控服务";
inline constexpr char kServiceDescription[] =
    "按 c:\\qelconfig\\brenvolt.txt "
    "的设置定时检测网站，网站运行失败时运行指定程序、发送短信或重启服务器。";
// The argument in the service's command line: only with it does the program speak to the
// service control manager.
inline constexpr char kServiceArgument[] = "--service";

struct FailureAction {
    bool restart = false;  // false: nothing
    int delaySeconds = 0;
};

struct ServiceDefinition {
    std::string name;
    std::string displayName;
    std::string description;
    std::string imagePath;  // the program, quoted, and its arguments
    bool ownProcess = true;
    bool automaticStart = true;
    bool delayedAutomaticStart = true;  // where the system offers it
    std::string account;                // empty: LocalSystem
    int failureResetSeconds = 0;
    std::vector<FailureAction> failureActions;
    // False: a service that reports itself stopped, whatever its exit code, is not restarted;
    // only a process that ends without saying so is.
    bool failureActionsOnNonCrashFailures = false;
};

// "program" --service: quoted whole, so that blanks in the path cannot name another program.
std::string ServiceImagePath(const std::string& programPath);

ServiceDefinition MonitorServiceDefinition(const std::string& programPath);

}  // namespace brenvolt
