// The names of the thirteen saved entries: the controls' names in the window and the names in
// the settings file, written here once for the table, the checks, the monitor and the tests.
#pragma once

namespace brenvolt::setting {

inline constexpr char kUrl[] = "url";
inline constexpr char kInterval[] = "jg";
inline constexpr char kKeyword[] = "key";
inline constexpr char kTimeout[] = "cs";
inline constexpr char kFailureLimit[] = "err";
inline constexpr char kRunProgram[] = "run";
inline constexpr char kProgramPath[] = "runfile";
inline constexpr char kRestart[] = "reboot";
inline constexpr char kSms[] = "sms";
inline constexpr char kGateways[] = "smsurl";
inline constexpr char kCpuThreshold[] = "cpu";
inline constexpr char kMemoryThreshold[] = "mem";
inline constexpr char kAsService[] = "CheckBox4";

// The advanced settings, in a file of their own beside the first.
inline constexpr char kMaintenanceSchedule[] = "whsd";
inline constexpr char kMaintenanceZone[] = "whsq";  // the time zone the schedule was saved in
inline constexpr char kConfirmInterval[] = "qrjg";
inline constexpr char kWitnessUrl[] = "pzurl";
inline constexpr char kHeartbeatUrl[] = "xturl";
inline constexpr char kRepairServices[] = "xffw";
inline constexpr char kRepairPools[] = "xfc";
inline constexpr char kRepairWait[] = "xfdd";
inline constexpr char kRepairLimit[] = "xfsx";
inline constexpr char kAcceptedStatuses[] = "ztm";
inline constexpr char kForbiddenTexts[] = "bhbc";
inline constexpr char kSlowThreshold[] = "mxyz";
inline constexpr char kAuthentication[] = "yzfs";

}  // namespace brenvolt::setting
