// What the monitor says of the rules a page is judged by: statuses that pass, texts it must not
// hold, a slow page, Windows authentication. Texts in the ANSI code page (the sources are
// compiled to GBK).
#pragma once

#include <string>

#include "monitor/words/duration_words.h"

namespace brenvolt::texts {

inline std::string AcceptedStatusesUnusable(const std::string& value) {
    return "正常状态码“" + value + "”格式不正确，按 200-399 判断";
}
inline std::string SlowThresholdUnusable(const std::string& value) {
    return "慢响应阈值“" + value + "”格式不正确，不判断响应慢";
}
inline std::string AuthenticationUnusable(const std::string& value) {
    return "身份验证“" + value + "”不正确，不使用 Windows 身份验证";
}
inline std::string ForbiddenTextFound(const std::string& text) {
    return "网页含有不应出现的内容：“" + text + "”";
}
inline std::string AuthenticationRefused(const std::string& scheme) {
    return "网页要求身份验证（HTTP 401）：以 " + scheme + " 登录未被接受";
}

// A slow spell: three slow checks in a row start it, two in time end it.
inline std::string SlowStarted(int checks, int averageMilliseconds, int thresholdMilliseconds) {
    return "网站响应变慢：最近 " + std::to_string(checks) + " 次平均 " +
           std::to_string(averageMilliseconds) + " ms，阈值 " +
           std::to_string(thresholdMilliseconds) + " ms";
}
inline std::string SlowEnded(int milliseconds) {
    return "网站响应已恢复：" + std::to_string(milliseconds) + " ms";
}
inline std::string SlowMessage(const std::string& address, const std::string& said) {
    return "Brenvolt监控：" + address + " " + said;
}
inline constexpr char kSlowWord[] = "响应慢";
inline std::string SlowCheck(int milliseconds, int thresholdMilliseconds) {
    return "正常，但响应慢：" + std::to_string(milliseconds) + " ms，阈值 " +
           std::to_string(thresholdMilliseconds) + " ms";
}
// "3 倍中位数", "1.5 倍中位数"
inline std::string SlowMultiple(int tenths) {
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") +
           " 倍中位数";
}
inline std::string SlowMedianThreshold(int tenths, int medianMilliseconds) {
    return SlowMultiple(tenths) + " " + std::to_string(medianMilliseconds) + " ms";
}
// --check-once and the console's single check: what each rule found.
inline std::string StatusAgainstRule(const std::string& rule, int status, bool accepted) {
    return "正常状态码 " + rule + "：HTTP " + std::to_string(status) +
           (accepted ? " 在其中" : " 不在其中");
}
inline std::string ForbiddenSought(const std::string& text, bool found) {
    return "不应包含“" + text + "”：" + (found ? "找到" : "未找到");
}
inline std::string SlowAgainstThreshold(const std::string& threshold, int milliseconds, bool slow) {
    return "慢响应阈值 " + threshold + "：用时 " + std::to_string(milliseconds) + " ms，" +
           (slow ? "响应慢（不计错误）" : "未超过");
}
inline std::string SlowNotJudged(const std::string& threshold) {
    return "慢响应阈值 " + threshold + "：记录中尚无一天的检测，暂不判断";
}
inline std::string MillisecondsThreshold(int milliseconds) {
    return std::to_string(milliseconds) + " ms";
}
inline std::string AuthenticationUsed(const std::string& scheme, const std::string& account) {
    return "身份验证：" + scheme + (account.empty() ? std::string() : "，帐户 " + account);
}
inline constexpr char kAuthenticationNotAsked[] = "身份验证：网页未要求";
inline constexpr char kSlowMedianNotYet[] = "记录中尚无一天的检测，暂不按中位数判断响应慢";
inline constexpr char kNoDomainAccount[] =
    "身份验证设为 windows，但本机不在域中：监控程序没有域帐户可用于 Windows 身份验证，"
    "网页要求时只能使用网址中的帐户";

}  // namespace brenvolt::texts
