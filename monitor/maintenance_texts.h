// What the monitor says of maintenance windows. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <cstdio>
#include <string>

namespace brenvolt::texts {

// "维护开始：至 03:30"
inline std::string MaintenanceStarted(int endMinute) {
    const int minute = endMinute % (24 * 60);
    char end[8];
    std::snprintf(end, sizeof end, "%02d:%02d", minute / 60, minute % 60);
    return std::string("维护开始：至 ") + end + "，期间照常检测，但不计错误、不执行任何操作";
}
inline constexpr char kMaintenanceEnded[] = "维护结束：此后的错误照常计数";
inline std::string NotCountedInMaintenance(const std::string& cause) {
    return cause + "（维护中，不计错误）";
}
inline std::string MaintenanceScheduleUnusable(const std::string& problem) {
    return "维护时段无法使用（" + problem + "），按没有维护时段监控";
}
inline std::string MaintenanceFileOthersCanChange(const std::string& path) {
    return "维护时段文件" + path + "可被非管理员修改，不予采用：按没有维护时段监控";
}

}  // namespace brenvolt::texts
