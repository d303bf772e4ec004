// What the monitor says of a site that flaps. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

// At a start of the monitor in a spell its last run kept.
inline std::string FlappingGoesOn(const std::string& since) {
    return "网站状态仍不稳定（自 " + since + " 起）：监控重新启动后继续此前的不稳定期";
}
inline std::string FlappingStarted(int changes) {
    return "网站状态不稳定：最近 20 次检测中变化 " + std::to_string(changes) +
           " 次；稳定之前不再逐次报警和报告恢复，程序和重启最多执行一次";
}
inline std::string FlappingEnded(int changes, bool down) {
    return "网站状态已稳定：最近 20 次检测中变化 " + std::to_string(changes) + " 次，当前" +
           (down ? "故障" : "正常");
}
inline std::string FlappingMessage(const std::string& address, int changes, bool down) {
    return "Brenvolt监控报警：" + address + " 网站状态不稳定：最近 20 次检测中变化 " +
           std::to_string(changes) + " 次，当前" + (down ? "故障" : "正常") +
           "；状态稳定之前不再逐次通知";
}
inline std::string FlappingEndedMessage(const std::string& address, int changes, bool down) {
    return "Brenvolt监控：" + address + " " + FlappingEnded(changes, down);
}
inline constexpr char kActedOnceWhileFlapping[] =
    "网站状态不稳定期间已执行过一次程序和重启，本次不再执行";
inline constexpr char kFlappingActedAlready[] =
    "网站状态不稳定期间已执行过一次程序和重启，不会再执行";
inline std::string FlappingSpell(int changes) {
    return "最多变化 " + std::to_string(changes) + " 次";
}

}  // namespace brenvolt::texts
