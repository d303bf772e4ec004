// What brenvolt-monitor.exe says of its own command line: the usage, --help, --version and an
// argument it does not know. Texts in the ANSI code page (the sources are compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

// The program's command line.
inline constexpr char kUsage[] =
    "用法：brenvolt-monitor.exe [--install-service [\"程序\"] | --uninstall-service | "
    "--start-service | --stop-service | --stop | --prepare-settings-folder | "
    "--protect-program-folder | --check-program-folder \"文件夹\" | --report | "
    "--check-once [-] | --test-alert [-] | --maintenance 30m [\"原因\"] | --maintenance end]";

// --help: each command on its line, then the exit codes.
inline constexpr const char* kHelpLines[] = {
    "  （无参数）                 以启动它的用户的进程监控网站，直到被告知停止",
    "  --service                  作为系统服务 BrenvoltMonitor 运行（由服务控制管理器启动）",
    "  --install-service [\"程序\"] 登记或更新监控服务",
    "  --uninstall-service        停止并删除监控服务",
    "  --start-service            启动已登记的监控服务",
    "  --stop-service             停止监控服务（未在运行时退出码 1062）",
    "  --stop                     停止正在运行的监控（服务或进程）",
    "  --prepare-settings-folder  建立只有管理员可以修改的设置文件夹，或给已有的文件夹这些权限",
    "  --protect-program-folder   其他用户可以修改程序文件夹时，给它只有管理员可以修改的权限",
    "  --check-program-folder \"文件夹\"  判断程序能否放在该文件夹中",
    "  --report                   立即根据记录生成监控报告",
    "  --check-once [-]           按设置检测一次并逐行说明：通过 0，未通过 1，没有设置 2",
    "  --test-alert [-]           通过每个短信网关发送测试通知：都送达 0，有未送达 1，没有网关 2",
    "  （带“-”时从标准输入读取设置文件的内容）",
    "  --maintenance 30m [\"原因\"]  立即开始维护（90s、30m、2h、3d，最长 7 "
    "天）：照常检测，不计错误，不执行操作",
    "  --maintenance end          结束维护",
    "  --help, -h, /?             显示本说明；--version 显示版本",
    "退出码：",
    "  0 成功",
    "  1 检测未通过（--check-once），或有网关未送达（--test-alert）",
    "  2 没有可用的设置（--check-once、--test-alert），尚无记录（--report），或找不到要登记的程序",
    "  3 文件夹不存在（--check-program-folder），或无法建立设置文件夹",
    "  5 "
    "需要管理员权限（服务、--stop、--"
    "maintenance、收紧文件夹权限），或文件夹仍可被其他用户读取或修改",
    "  29 无法写入维护命令文件（--maintenance）或报告（--report）",
    "  87 参数不正确，或 --maintenance 的时长不正确",
    "  161 程序文件夹是链接，或其他用户可以修改它",
    "  1920 设置文件夹是链接",
    "  1056 服务已在运行；1060 服务未登记；1062 服务未在运行",
    "监控本身运行时：1 设置缺失或不正确，2 已有监控在运行，3 无法建立锁和事件，4 内部错误，"
    "5 检测停滞（不再检测，作为服务时由服务控制管理器重启），6 设置文件夹不安全",
};
inline std::string UnknownArgument(const std::string& argument) {
    return "未知参数：" + argument;
}
inline std::string VersionLine(const std::string& version) {
    return "Brenvolt 监控程序 brenvolt-monitor.exe " + version;
}

}  // namespace brenvolt::texts
