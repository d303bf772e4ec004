// What the second look says, in the log, the messages and the diagnosis. Texts in the ANSI code
// page (the sources are compiled to GBK).
#pragma once

#include <string>
#include <vector>

namespace brenvolt::texts {

inline std::string BindingAnswers(const std::string& cause) {
    return "本机直接访问正常，经网络访问失败：" + cause + "，判断为网络或防火墙故障";
}
inline std::string WitnessFailsToo(const std::string& cause) {
    return "旁证网址也无法访问（" + cause + "），判断为网络故障";
}
inline std::string BindingLooked(const std::string& answer, bool passes) {
    return "本机直接访问（127.0.0.1）：" + answer + (passes ? "，网站在运行" : "，同样失败");
}
inline constexpr char kNothingListensHere[] = "本机无程序监听网址的端口：网站未运行，不问旁证网址";
inline constexpr char kStrangerListens[] = "本机回环地址上监听该端口的不是网站的程序，未向其询问";
inline std::string WitnessLooked(const std::string& host, const std::string& answer) {
    return "旁证网址 " + host + "：" + answer;
}
inline constexpr char kNameNotMendedByRestart[] = "网址的域名无法解析，重启服务器无济于事";
// "…，未执行：运行指定程序、重启服务器"; would: "…，不会执行：…", as --check-once says it.
inline std::string HeldBackLine(const std::string& why, bool program, bool restart,
                                bool would = false) {
    std::string held;
    if (program) held = "运行指定程序";
    if (restart) held += std::string(held.empty() ? "" : "、") + "重启服务器";
    return why + (would ? "，不会执行：" : "，未执行：") + held;
}
// --check-once: what an outage that started now would do.
inline std::string WouldAct(const std::vector<std::string>& actions, const std::string& held) {
    std::string line = "故障成立时将：";
    if (actions.empty()) line += "不执行任何操作";
    for (std::size_t i = 0; i < actions.size(); ++i) line += (i ? "、" : "") + actions[i];
    return held.empty() ? line : line + "；" + held;
}
inline constexpr char kWitnessOthersCanChange[] =
    "高级设置文件可被非管理员修改，不采用其中的旁证网址、心跳网址、故障确认间隔和网页判断规则"
    "（正常状态码、不应包含、慢响应阈值、身份验证）";

}  // namespace brenvolt::texts
