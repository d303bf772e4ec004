// What the monitor says of the gateways and robots a message goes through, in one wording for
// both: delivered with its status, or not with why. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::texts {

inline constexpr char kSendMessage[] = "短信通知";
inline std::string PlainGateway(const std::string& host) {
    return "网关 " + host;
}
inline std::string GatewayCancelled(const std::string& host) {
    return std::string(kSendMessage) + "：" + PlainGateway(host) + "，监控停止，未等到回答";
}
// Whether a message reached a gateway or a robot, in one wording for both.
inline std::string Delivered(int status) {
    return "已送达（HTTP " + std::to_string(status) + "）";
}
inline std::string NotDelivered(const std::string& why) {
    return "未送达：" + why;
}
inline std::string GatewayUnreachable(const std::string& host, const std::string& why) {
    return PlainGateway(host) + "：" + NotDelivered("无法访问：" + why);
}
inline std::string GatewayAnswered(const std::string& host, int status, bool taken) {
    return PlainGateway(host) + "：" +
           (taken ? Delivered(status) : NotDelivered("HTTP " + std::to_string(status)));
}
inline std::string TestAlertMessage(const std::string& computer, const std::string& address) {
    return "Brenvolt监控：测试通知，来自 " + computer + "，监控网址 " + address;
}
inline constexpr char kWeComRobot[] = "企业微信机器人";
inline constexpr char kDingTalkRobot[] = "钉钉机器人";
inline constexpr char kFeishuRobot[] = "飞书机器人";
inline std::string SendThroughRobot(const std::string& robot) {
    return "发送短信通知（" + robot + "）";
}
inline std::string RobotRefused(long long code, const std::string& message) {
    return NotDelivered("机器人拒绝：" + std::to_string(code) +
                        (message.empty() ? "" : " " + message));
}
inline std::string RobotStatus(int status) {
    return NotDelivered("HTTP " + std::to_string(status));
}
inline std::string RobotUnreachable(const std::string& why) {
    return NotDelivered("无法访问：" + why);
}
inline constexpr char kRobotAnswerNotJson[] = "未送达：回答不是机器人的JSON";
inline constexpr char kRobotAnswerTooLong[] = "未送达：回答超过4 KB，不是机器人的回答";
inline constexpr char kRobotUnsigned[] = "未发送，无法计算签名";
inline constexpr char kRobotCancelled[] = "监控停止，未等到回答";
inline std::string RobotRedirected(const std::string& where) {
    return "机器人地址被重定向到 " + (where.empty() ? std::string("未知地址") : where) +
           "，消息未送达";
}

}  // namespace brenvolt::texts
