// What the monitor says of maintenance windows. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

// "维护开始：至 03:30（发布新版本）"
inline std::string MaintenanceStarted(const std::string& until) {
    return "维护开始：至 " + until + "，期间照常检测，但不计错误、不执行任何操作";
}
// What holds a spell, in the report's table of them.
inline constexpr char kMaintenanceOrdered[] = "维护命令";
inline constexpr char kMaintenanceScheduled[] = "维护时段";
// --check-once: what an outage would do in it.
inline std::string NothingInMaintenance(const std::string& until) {
    return "维护中（至 " + until + "），期间不计错误、不执行任何操作";
}
inline constexpr char kMaintenanceEnded[] = "维护结束：此后的错误照常计数";
inline std::string NotCountedInMaintenance(const std::string& cause) {
    return cause + "（维护中，不计错误）";
}
inline std::string MaintenanceScheduleUnusable(const std::string& problem) {
    return "维护时段无法使用（" + problem + "），按没有维护时段监控";
}
inline std::string MoreSettingsUnreadable(const std::string& why) {
    return "高级设置文件无法读取（" + why + "），继续使用此前读到的高级设置，下次检测时再读";
}
inline std::string ConfirmIntervalUnusable(const std::string& value) {
    return "故障确认间隔“" + value + "”不是正整数，按检测时间间隔确认故障";
}
inline std::string WitnessUnusable(const std::string& value) {
    return "旁证网址“" + value + "”不正确，不作旁证";
}
inline std::string HeartbeatUnusable(const std::string& value) {
    return "心跳网址“" + value + "”不正确，不发心跳";
}
inline std::string MachineZoneChanged(const std::string& machine, const std::string& saved) {
    return "服务器的时区（" + (machine.empty() ? std::string("未知") : machine) +
           "）不是保存维护时段时的时区（" + saved + "）：维护时段仍按 " + saved + " 判断";
}
inline std::string SavedZoneUnknown(const std::string& saved) {
    return "本机找不到保存维护时段时的时区（" + saved + "）：按没有维护时段监控";
}
inline std::string MaintenanceFileOthersCanChange(const std::string& path) {
    return "维护时段文件" + path + "可被非管理员修改，不予采用：按没有维护时段监控";
}

}  // namespace brenvolt::texts

namespace brenvolt::texts {

// --maintenance.
inline std::string MaintenanceOrdered(const std::string& endLocal, const std::string& reason) {
    return "维护开始：至 " + endLocal + (reason.empty() ? "" : "（" + reason + "）") +
           "，期间照常检测，但不计错误、不执行任何操作";
}
inline constexpr char kMaintenanceOrderEnded[] = "维护已结束，错误照常计数";
inline constexpr char kMaintenanceUsage[] =
    "用法：brenvolt-monitor.exe --maintenance 30m [\"原因\"] | --maintenance "
    "end（时长：90s、30m、2h、3d，最长 7 天）";
inline constexpr char kMaintenanceLengthMissing[] =
    "--maintenance 缺少时长：例如 --maintenance 30m \"发布新版本\"，或 --maintenance end";
// How the running monitor heard of the order, after what it says.
inline constexpr char kMaintenanceTakenNow[] = "；监控程序已立即采用";
inline constexpr char kMaintenanceNoMonitor[] = "；监控当前未运行，启动后照此执行";
inline constexpr char kMaintenanceAtNextCheck[] = "；监控程序将在下次检测时采用";
inline std::string MaintenanceNotWritten(const std::string& file) {
    return "无法写入维护记录" + file;
}

}  // namespace brenvolt::texts
