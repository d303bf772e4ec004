// What the settings core says: the checks' messages and the settings folder's. The settings'
// own captions are in the settings table.
#pragma once

#include <string>
#include <string_view>

namespace brenvolt {

inline constexpr std::string_view kBadAddressMessage = "监控网址不正确";
inline constexpr std::string_view kBadIntervalMessage = "时间间隔请输入为正整数";
inline constexpr std::string_view kBadFailureCountMessage = "错误次数请输入为正整数";
inline constexpr std::string_view kEmptyKeywordMessage = "关键字不能为空";

// How a message names a character an entry may not hold.
inline constexpr std::string_view kCarriageReturnName = "回车符";
inline constexpr std::string_view kLineFeedName = "换行符";
inline constexpr std::string_view kEndOfTextName = "Ctrl-Z";

inline std::string ForbiddenCharacterMessage(std::string_view entryCaption,
                                             std::string_view character) {
    return "“" + std::string(entryCaption) + "”中不能含有字符“" + std::string(character) +
           "”，请删除后再保存";
}

// The advanced settings' check, after the others.
inline std::string MaintenanceScheduleMessage(std::string_view wrongPart) {
    return "维护时段格式不正确：" + std::string(wrongPart) +
           "，例如 每天 03:00-03:30；周日 02:00-04:00";
}

inline constexpr std::string_view kBadConfirmIntervalMessage =
    "故障确认间隔请输入为正整数（秒），或留空：与检测时间间隔相同";
inline constexpr std::string_view kConfirmNotSoonerMessage =
    "故障确认间隔须小于检测时间间隔，或留空：与检测时间间隔相同";
inline constexpr std::string_view kBadWitnessMessage =
    "旁证网址不正确：请输入以 http:// 或 https:// 开头的网址，或留空";
inline constexpr std::string_view kBadHeartbeatMessage =
    "心跳网址不正确：请输入以 http:// 或 https:// 开头的网址，或留空";

inline std::string AcceptedStatusesMessage(std::string_view wrongPart) {
    return "正常状态码格式不正确：" + std::string(wrongPart) + "，例如 200-299；503";
}
inline constexpr std::string_view kBadSlowThresholdMessage =
    "慢响应阈值格式不正确：请输入毫秒数，例如 800，或最近 7 天响应时间中位数的倍数，例如 "
    "3x，或留空";
inline constexpr std::string_view kBadAuthenticationMessage =
    "身份验证请留空，或输入 windows：网页要求 Windows 身份验证时以监控程序的帐户登录";

inline constexpr std::string_view kBadRepairWaitMessage =
    "修复后等待请输入 1 到 600 之间的整数（秒），或留空：30 秒";
inline constexpr std::string_view kBadRepairLimitMessage =
    "修复次数上限格式不正确：请输入“次数/分钟”，例如 3/60，或留空：3/60";
inline constexpr std::string_view kOwnServiceRefusedMessage =
    "修复时重启的服务不能包含监控服务本身（BrenvoltMonitor）";
inline std::string UnsafeRepairNameMessage(std::string_view caption, std::string_view name) {
    return "“" + std::string(caption) + "”中的名称“" + std::string(name) +
           "”含有引号或控制字符，请修改后再保存";
}
inline std::string ServiceMissingMessage(std::string_view name) {
    return "服务“" + std::string(name) + "”不存在";
}

// What a console without administrator rights is told of settings it may not read.
inline std::string SettingsNeedAdministratorMessage(std::string_view path) {
    return "需要管理员权限才能读取设置文件" + std::string(path) +
           "：请用鼠标右键单击控制台程序，选择“以管理员身份运行”";
}

inline constexpr char kSettingsFolderTightenedMessage[] =
    "已收紧设置文件夹的权限：只有管理员可以修改";

}  // namespace brenvolt
