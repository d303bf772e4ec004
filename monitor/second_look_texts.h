// What the second look says, in the log, the messages and the diagnosis. Texts in the ANSI code
// page (the sources are compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

inline std::string BindingAnswers(const std::string& cause) {
    return "本机直接访问正常，经网络访问失败：" + cause + "，判断为网络或防火墙故障";
}
inline std::string WitnessFailsToo(const std::string& cause) {
    return "旁证网址也无法访问（" + cause + "），判断为网络故障";
}
inline constexpr char kNameNotMendedByRestart[] = "网址的域名无法解析，重启服务器无济于事";
// "…，未执行：运行指定程序、重启服务器"
inline std::string HeldBackLine(const std::string& why, bool program, bool restart) {
    std::string held;
    if (program) held = "运行指定程序";
    if (restart) held += std::string(held.empty() ? "" : "、") + "重启服务器";
    return why + "，未执行：" + held;
}
inline constexpr char kWitnessOthersCanChange[] =
    "高级设置文件可被非管理员修改，不采用其中的旁证网址、心跳网址和故障确认间隔";

}  // namespace brenvolt::texts
