// What the repair ladder says: its settings when they cannot be used, each step and what it
// came to, the ladder's end and its bounds. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

inline std::string RepairWaitUnusable(const std::string& value) {
    return "修复后等待“" + value + "”不是 1 到 600 之间的整数，按 30 秒";
}
inline std::string RepairLimitUnusable(const std::string& value) {
    return "修复次数上限“" + value + "”格式不正确，按 3/60";
}
inline std::string RepairNameUnusable(const std::string& name) {
    return "修复名称“" + name + "”含有引号或控制字符，不予使用";
}
inline constexpr char kOwnServiceNotRepaired[] =
    "修复时重启的服务中含有监控服务本身（BrenvoltMonitor），不予重启";

// The steps, as the log, the messages and the report name them.
inline constexpr char kStepProgram[] = "运行指定程序";
inline std::string StepService(const std::string& name) {
    return "重启服务 " + name;
}
inline std::string StepPool(const std::string& name) {
    return "回收应用程序池 " + name;
}
inline constexpr char kStepRestart[] = "重启服务器";

inline std::string StepTaken(const std::string& step, int waitSeconds) {
    return "自动修复：" + step + "，" + std::to_string(waitSeconds) + " 秒后检验";
}
inline std::string StepDidNotMend(const std::string& step) {
    return "自动修复：" + step + "后网站仍未恢复";
}
inline std::string MendedBy(const std::string& step) {
    // "（经回收应用程序池 DemoPool 后恢复）": a name is set apart from the words after it.
    const bool name = !step.empty() && static_cast<unsigned char>(step.back()) < 0x80;
    return "（经" + step + (name ? " " : "") + "后恢复）";
}
inline constexpr char kLadderEnded[] = "自动修复未成功，已停止自动处理，请人工处理";
inline std::string LadderEndedMessage(const std::string& address) {
    return "Brenvolt监控：" + address + " " + kLadderEnded;
}
inline constexpr char kRestartDidNotMend[] = "重启服务器后仍未恢复";
inline std::string RepairsTooOften(const std::string& until) {
    return "修复过于频繁，暂停自动修复至 " + until;
}
inline constexpr char kRestartsTooMany[] = "24 小时内已重启服务器 3 次，不再重启";

// What restarting a service and recycling a pool did.
inline std::string ServiceRestarted(int dependents) {
    return dependents > 0 ? "已重启（连同 " + std::to_string(dependents) + " 个依赖它的服务）"
                          : "已重启";
}
inline std::string ServiceNotThere(const std::string& name) {
    return "失败，服务“" + name + "”不存在";
}
inline std::string ServiceDidNotStop(const std::string& name) {
    return "失败，服务 " + name + " 未能在 30 秒内停止";
}
inline std::string ServiceDidNotStart(const std::string& name) {
    return "失败，服务 " + name + " 未能在 30 秒内启动";
}
inline constexpr char kPoolRecycled[] = "已回收";
inline constexpr char kPoolStarted[] = "已启动（应用程序池原已停止）";
inline constexpr char kNoIis[] = "失败，未安装 IIS（找不到 appcmd.exe）";
inline std::string AppcmdFailed(unsigned long code) {
    return "失败，appcmd.exe 返回代码 " + std::to_string(code);
}

// --check-once: the steps an outage would climb now.
inline std::string WouldClimb(const std::string& steps) {
    return "自动修复将依次：" + steps;
}
inline constexpr char kWouldNotRestartTooMany[] = "不会执行：重启服务器（24 小时内已重启 3 次）";
inline constexpr char kAuthenticationNotRepaired[] = "网页要求身份验证，修复无济于事";

}  // namespace brenvolt::texts
