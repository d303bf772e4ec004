// What the monitor says of its heartbeat. Texts in the ANSI code page (the sources are compiled
// to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

// {msg} at the start, the stop, and while the site is up.
inline constexpr char kHeartbeatStarted[] = "监控启动";
inline constexpr char kHeartbeatStopped[] = "监控停止";
inline constexpr char kHeartbeatUp[] = "正常";

inline std::string HeartbeatFailed(const std::string& host, const std::string& why) {
    return "心跳网址 " + host + " 无法访问：" + why + "（不影响网站检测，恢复时再说明）";
}
// --test-alert.
inline std::string HeartbeatAnswered(const std::string& host, bool taken, const std::string& said) {
    return "心跳网址 " + host + (taken ? "：已接收（" : "：未接收（") + said + "）";
}
inline std::string HeartbeatWorksAgain(const std::string& host) {
    return "心跳网址 " + host + " 已恢复访问";
}

}  // namespace brenvolt::texts
