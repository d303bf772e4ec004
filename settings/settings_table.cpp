/*
 * Keeps the settings' names, defaults, captions and labels in two constant tables and answers
 * look-ups by control name. A look-up scans the first table and then the second, and hands out a
 * pointer or reference into them, so an entry stays valid as long as the tables do. A miss is a
 * null pointer at the lowest level and becomes an exception where a caller needs the entry, which
 * is also how a numeric default is read.
 */
#include "settings/settings_table.h"

#include <stdexcept>
#include <string>

#include "settings/setting_names.h"
#include "settings/value_text.h"

namespace brenvolt {

// The Edit rows have an empty label but still a caption, since messages name an entry by it. The
// row count stands here and in the header: with fewer rows than 13 the rest would be empty
// entries, found under an empty name.
const std::array<SettingEntry, 13> kSettingsTable = {{
    {setting::kUrl, ItemClass::LabeledEdit, "http://", "监控网址", "监控网址："},
    {setting::kInterval, ItemClass::LabeledEdit, "120", "检测时间间隔", "检测时间间隔："},
    {setting::kKeyword, ItemClass::LabeledEdit, "", "验证关键字", "验证关键字："},
    {setting::kTimeout, ItemClass::LabeledEdit, "8", "网页超时时间", "网页超时时间："},
    {setting::kFailureLimit, ItemClass::LabeledEdit, "3", "网页运行失败或错误次数",
     "网页运行失败或错误次数："},
    {setting::kRunProgram, ItemClass::CheckBox, "0", "运行指定程序", "运行指定程序"},
    {setting::kProgramPath, ItemClass::Edit, "", "指定程序", ""},
    {setting::kRestart, ItemClass::CheckBox, "0", "重启服务器", "重启服务器"},
    {setting::kSms, ItemClass::CheckBox, "0", "短信通知", "短信通知，短信网关"},
    {setting::kGateways, ItemClass::Edit, "", "短信网关", ""},
    {setting::kCpuThreshold, ItemClass::LabeledEdit, "100", "CPU占用率", "CPU占用率达："},
    {setting::kMemoryThreshold, ItemClass::LabeledEdit, "100", "内存占用率", "内存占用率达："},
    {setting::kAsService, ItemClass::CheckBox, "-1", "作为系统服务运行", "作为系统服务运行"},
}};

// Only the repair wait and the repair limit have a default text here. DefaultNumber can read the
// first, 30, but throws for 3/60, which is no whole number.
const std::array<SettingEntry, 13> kMoreSettingsTable = {{
    {setting::kMaintenanceSchedule, ItemClass::LabeledEdit, "", "维护时段", "维护时段："},
    {setting::kConfirmInterval, ItemClass::LabeledEdit, "", "故障确认间隔", "故障确认间隔："},
    {setting::kWitnessUrl, ItemClass::LabeledEdit, "", "旁证网址", "旁证网址："},
    {setting::kHeartbeatUrl, ItemClass::LabeledEdit, "", "心跳网址", "心跳网址："},
    {setting::kRepairServices, ItemClass::LabeledEdit, "", "修复时重启的服务",
     "修复时重启的服务："},
    {setting::kRepairPools, ItemClass::LabeledEdit, "", "修复时回收的应用程序池",
     "修复时回收的应用程序池："},
    {setting::kRepairWait, ItemClass::LabeledEdit, "30", "修复后等待", "修复后等待："},
    {setting::kRepairLimit, ItemClass::LabeledEdit, "3/60", "修复次数上限", "修复次数上限："},
    {setting::kAcceptedStatuses, ItemClass::LabeledEdit, "", "正常状态码", "正常状态码："},
    {setting::kForbiddenTexts, ItemClass::LabeledEdit, "", "不应包含", "不应包含："},
    {setting::kSlowThreshold, ItemClass::LabeledEdit, "", "慢响应阈值", "慢响应阈值："},
    {setting::kAuthentication, ItemClass::LabeledEdit, "", "身份验证", "身份验证："},
    // Not shown: the console keeps it with the schedule.
    {setting::kMaintenanceZone, ItemClass::LabeledEdit, "", "维护时段的时区", ""},
}};

namespace {

template <std::size_t Size>
const SettingEntry* EntryIn(const std::array<SettingEntry, Size>& table, std::string_view name) {
    for (const SettingEntry& entry : table) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace

// The first table wins if a name stands in both.
const SettingEntry* FindSettingEntry(std::string_view name) {
    if (const SettingEntry* entry = EntryIn(kSettingsTable, name)) return entry;
    return EntryIn(kMoreSettingsTable, name);
}

bool InMoreSettings(std::string_view name) {
    return EntryIn(kMoreSettingsTable, name) != nullptr;
}

const SettingEntry& SettingNamed(std::string_view name) {
    if (const SettingEntry* entry = FindSettingEntry(name)) return *entry;
    throw std::out_of_range("no setting " + std::string(name));
}

// Compares the text and parses nothing: a default of 1 or True would count as unchecked here,
// though ParseTruthValue reads either as checked.
bool CheckedByDefault(const SettingEntry& entry) {
    return entry.defaultText == "-1";
}

// An unknown name throws from SettingNamed, before any parsing.
int DefaultNumber(std::string_view name) {
    const std::optional<int> value = ParseInteger(SettingNamed(name).defaultText);
    if (!value) throw std::out_of_range("setting " + std::string(name) + " has no number");
    return *value;
}

}  // namespace brenvolt
