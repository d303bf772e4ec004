// What the console says in its message boxes and status panel, in one place. The window's own
// captions stay with its layout in Unit2.cpp, the settings' in the settings table, the checks'
// messages in settings/input_checks.h, what reaching the monitor says in
// setup/setup_texts.h.
#pragma once

#include <string>
#include <string_view>

namespace brenvolt {

// Save, Start and Pause.
inline constexpr std::string_view kSavedMessage = "保存成功";
inline constexpr std::string_view kMonitorNotRunningMessage = "监控服务未运行";
inline constexpr std::string_view kNothingRecordedMessage =
    "监控尚未记录任何检测：开始监控并完成第一次检测后即可查看监控报告";
inline constexpr std::string_view kMonitorStoppedMessage = "监控服务已停止";
inline constexpr std::string_view kMonitorProcessStoppedMessage = "监控已停止";
// The status bar while Start or Pause waits for the monitor.
inline constexpr char kStartingStatus[] = "正在启动监控…";
inline constexpr char kPausingStatus[] = "正在停止监控…";
inline std::string CannotOpenMessage(const std::string& target, bool missing) {
    return "无法打开 " + target + (missing ? "：文件不存在" : "：本机没有打开它的程序");
}
inline constexpr std::string_view kMonitorStillRunningMessage = "监控服务未能及时停止，请稍后再试";

inline constexpr char kServiceNeedsAdministratorMessage[] =
    "以系统服务运行监控需要管理员权限：请用鼠标右键单击控制台程序，选择“以管理员身份运行”后再启动监"
    "控；"
    "或者取消“作为系统服务运行”，以当前用户的进程运行监控";
inline constexpr char kPauseNeedsAdministratorMessage[] =
    "暂停监控需要管理员权限：请用鼠标右键单击控制台程序，选择“以管理员身份运行”后再暂停监控";
inline constexpr char kMonitorSettingsExitMessage[] =
    "监控程序已退出：设置文件缺失或不正确，详情请查看监控日志";
// Outside session 0 only administrators may make the Global\ objects every monitor needs.
inline constexpr char kMonitorNoObjectsExitMessage[] =
    "监控程序已退出：无法建立全局同步对象（需要管理员权限），请以管理员身份运行控制台，详情请查看监"
    "控日志";
// The monitor writes nothing into such a folder, not even its log.
inline constexpr char kMonitorUnsafeFolderExitMessage[] =
    "监控程序已退出：设置文件夹 c:\\qelconfig 是一个链接，或可被非管理员修改且无法收紧权限；"
    "请删除它后重新安装，或只让SYSTEM和Administrators修改它";
inline constexpr char kServiceStillStartsWithTheMachineMessage[] =
    "监控已作为当前用户的进程启动；但系统服务仍会随服务器启动，改为手动启动需要管理员权限";

inline std::string CannotStartServiceMessage(const std::string& why) {
    return "无法启动监控服务：" + why;
}
inline std::string CannotStartProgramMessage(const std::string& why) {
    return "无法启动监控程序：" + why;
}
inline std::string MonitorExitedMessage(unsigned long exitCode) {
    return "监控程序已退出（代码 " + std::to_string(exitCode) + "），详情请查看监控日志";
}
inline std::string MonitorProgramMissingMessage(const std::string& program) {
    return "找不到监控程序" + program + "，无法启动监控";
}
// The console with administrator rights runs no monitoring program that others could change.
inline std::string MonitorProgramOthersCanChangeMessage(const std::string& place) {
    return "拒绝以管理员权限运行监控程序：" + place +
           "可被非管理员修改：请运行安装程序 brenvolt-setup.exe，把Brenvolt安装在只有管理员能修改的"
           "文件夹中（如 C:\\Program Files\\Brenvolt），再从开始菜单的“Brenvolt控制台”打开";
}
inline std::string MonitorProgramFolderTooLargeMessage(const std::string& folder) {
    return "拒绝以管理员权限运行监控程序：" + folder +
           "中的文件太多，无法逐一确认只有管理员能修改，请把Brenvolt安装在单独的文件夹中";
}

// The tools menu: one check now and a test message, by the monitoring program.
inline constexpr char kNoGatewayForTestMessage[] =
    "未设置短信网关：请先在“短信通知，短信网关”中填写网关或机器人的地址";
inline constexpr char kNothingAnsweredMessage[] = "监控程序没有给出结果";
inline std::string OnDemandEndedMessage(unsigned long exitCode) {
    return "监控程序已退出（代码 " + std::to_string(exitCode) + "）";
}

// The status panel.
inline constexpr char kServiceRunningText[] = "监控运行中（系统服务）";
inline constexpr char kProcessRunningText[] = "监控运行中（当前用户进程）";
inline constexpr char kNotRunningText[] = "监控未运行";
inline constexpr char kSeemsStoppedText[] = "监控似乎已停止";
inline constexpr char kLastCheckText[] = "最近检测";
inline constexpr char kLastCheckCleanText[] = "正常";
inline constexpr char kSlowPageText[] = "响应慢";
inline constexpr char kLastCheckFailedText[] = "失败";
inline constexpr char kInOutageText[] = "故障中";
inline constexpr char kInMaintenanceText[] = "维护中，至 ";
inline constexpr char kUnsavedWhileRunningText[] = "监控按上次保存的设置运行，窗口中的修改尚未保存";
// The tools' boxes end with the values they used.
inline constexpr char kToolUsedUnsavedValues[] = "（按窗口中的设置，其中有尚未保存的修改）";
inline constexpr char kToolUsedSavedValues[] = "（按窗口中的设置，与已保存的相同）";
inline constexpr char kCheckingText[] = "正在检测…";
inline constexpr char kSendingTestMessageText[] = "正在发送测试通知…";

}  // namespace brenvolt
