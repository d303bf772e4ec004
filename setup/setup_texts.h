// What setting the monitor up says: the service's commands, the folder commands and stopping
// either kind, as the console and the monitoring program both report them. Texts in the ANSI code
// page (the sources are compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::setup_texts {

// The service's commands, and stopping either kind.
inline constexpr char kNeedsAdministrator[] = "需要管理员权限";
// The kCannot texts for the service carry no closing punctuation, because Failure appends a colon
// and the system's error text.
inline constexpr char kCannotInstallService[] = "无法安装监控服务";
// The place is the one found changeable, which need not be the program itself, so the text names
// it and then tells how to install elsewhere.
inline std::string ServiceProgramOthersCanChange(const std::string& place) {
    return "拒绝登记监控服务：" + place +
           "可被非管理员修改：请运行安装程序 brenvolt-setup.exe，把Brenvolt安装在只有管理员能修改的"
           "文件夹中（如 C:\\Program Files\\Brenvolt），再从开始菜单的“Brenvolt控制台”打开";
}
// Says that the check could not be completed, not that someone else can change the folder; the
// remedy is a folder of its own.
inline std::string ServiceProgramFolderTooLarge(const std::string& folder) {
    return "拒绝登记监控服务：" + folder +
           "中的文件太多，无法逐一确认只有管理员能修改，请把Brenvolt安装在单独的文件夹中";
}
inline std::string NoSuchProgram(const std::string& path) {
    return "找不到程序 " + path;
}
inline constexpr char kCannotRegisterSource[] = "无法登记监控服务的事件来源";
// With updated true the line opens with the word for updated, otherwise with the one for
// installed. The std::string around the choice is needed, as two character pointers cannot be
// added.
inline std::string ServiceInstalled(bool updated, const std::string& name,
                                    const std::string& imagePath) {
    return std::string(updated ? "已更新" : "已安装") + "监控服务 " + name + "：" + imagePath;
}
// Shared by three commands with different exit codes: uninstalling gives 0 with it, starting and
// stopping give kErrorServiceDoesNotExist.
inline constexpr char kServiceNotInstalled[] = "监控服务未安装";
inline constexpr char kCannotRemoveService[] = "无法删除监控服务";
inline constexpr char kCannotRemoveSource[] = "无法删除监控服务的事件来源";
inline std::string ServiceRemoved(const std::string& name) {
    return "已删除监控服务 " + name;
}
inline constexpr char kCannotStartService[] = "无法启动监控服务";
inline std::string ServiceStarted(const std::string& name) {
    return "已启动监控服务 " + name;
}
// Brings its own full-width brackets, so it can be set straight into ServiceEndedAtStart.
inline std::string OwnExitCode(unsigned long code) {
    return "（代码 " + std::to_string(code) + "）";
}
inline std::string ServiceStillStarting(const std::string& name) {
    return "监控服务 " + name + " 仍在启动，请稍后查看监控日志";
}
// The reason lands in the middle of the sentence and must bring its own opening punctuation: a
// bracketed code, a colon with the system's text, or nothing when no exit code is known.
inline std::string ServiceEndedAtStart(const std::string& why) {
    return "监控服务启动后随即停止" + why + "，详情请查看监控日志";
}
inline constexpr char kServiceNotRunning[] = "监控服务未运行";
inline constexpr char kCannotStopService[] = "无法停止监控服务";
inline constexpr char kServiceStopLate[] = "监控服务未能及时停止";
inline std::string ServiceStopped(const std::string& name) {
    return "已停止监控服务 " + name;
}
// Goes with exit code 0, unlike kServiceNotRunning, because StopAnyMonitor has reached its aim
// when nothing runs.
inline constexpr char kNoMonitorRunning[] = "监控未运行";
inline constexpr char kProcessStopped[] = "已停止监控进程";
inline constexpr char kProcessStopLate[] = "监控进程未能及时停止";
// This and the next are the nouns that Said passes as what, opening the folder texts below.
inline constexpr char kSettingsFolder[] = "设置文件夹";
inline constexpr char kProgramFolder[] = "程序文件夹";
inline std::string FolderStillOpenToOthers(const std::string& what, const std::string& folder) {
    return what + " " + folder +
           "：无法收紧权限，非管理员仍可修改：请在它的“属性-安全”中把所有者改为Administrators，"
           "只让SYSTEM和Administrators修改，然后再试";
}
inline std::string FolderIsLink(const std::string& what, const std::string& folder) {
    return what + " " + folder + "是一个链接或联接点，指向别处：请删除它后再试";
}
// The warning about passwords fits the settings folder, where reading alone already matters.
inline std::string FolderStillReadableByOthers(const std::string& what, const std::string& folder) {
    return what + " " + folder + "：无法收紧权限，非管理员仍可读取其中的设置（可能含有密码）";
}
inline std::string FolderForAdministrators(const std::string& what, const std::string& folder) {
    return what + " " + folder + "：只有管理员可以修改";
}
// The last part is a finished message from the caller, so the console line and the log line can
// share their wording.
inline std::string FolderTightened(const std::string& what, const std::string& folder,
                                   const std::string& tightened) {
    return what + " " + folder + "：" + tightened;
}
inline std::string CannotMakeFolder(const std::string& folder) {
    return "无法建立设置文件夹 " + folder;
}
// Shown with the closing separator still on the folder, as the drive root test comes before it is
// cut off.
inline std::string NotInOwnFolder(const std::string& folder) {
    return "程序不在自己的文件夹中：" + folder;
}
// The folder is the one asked for, while the place is what others can change: it may lie above the
// folder or inside it.
inline std::string ProgramFolderOpenToOthers(const std::string& folder, const std::string& place) {
    return "不能安装到" + folder + "：" + place +
           "可被非管理员修改，请换一个只有管理员能修改的文件夹（如 C:\\Program Files\\Brenvolt）";
}
inline std::string ProgramFolderTooLarge(const std::string& folder) {
    return "不能安装到" + folder +
           "：其中的文件太多，请换一个单独的文件夹（如 C:\\Program Files\\Brenvolt）";
}
inline std::string ProgramFolderMissing(const std::string& folder) {
    return "程序文件夹 " + folder + " 不存在：安装程序会新建它，并只让管理员修改";
}
inline std::string ProgramFolderUsable(const std::string& folder) {
    return "程序文件夹 " + folder + "：只有管理员可以修改";
}
}  // namespace brenvolt::setup_texts
