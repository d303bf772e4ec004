// What the monitor says of its heartbeat. Texts in the ANSI code page (the sources are compiled
// to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

// {msg}: the site's state, at the start and the stop with what the monitor does.
inline constexpr char kHeartbeatUp[] = "正常";
inline std::string HeartbeatStarted(const std::string& state) {
    return "监控启动：" + state;
}
inline std::string HeartbeatStopped(const std::string& state) {
    return "监控停止，此后不再检测：停止前" + state;
}
inline std::string HeartbeatInMaintenance(const std::string& state) {
    return "维护中：" + state;
}

inline std::string HeartbeatFailed(const std::string& host, const std::string& why) {
    return "心跳网址 " + host + " 无法访问：" + why + "（不影响网站检测，恢复时再说明）";
}
// --test-alert.
inline std::string HeartbeatAnswered(const std::string& host, bool taken, const std::string& said) {
    return "心跳网址 " + host + (taken ? "：已接收（" : "：未接收（") + said + "）";
}
inline std::string HeartbeatsNotSent(const std::string& host) {
    return "心跳网址 " + host + " 仍在处理上一次心跳：监控停止前未能发出最后的状态";
}
inline std::string HeartbeatWorksAgain(const std::string& host) {
    return "心跳网址 " + host + " 已恢复访问";
}

}  // namespace brenvolt::texts
