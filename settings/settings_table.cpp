#include "settings/settings_table.h"

namespace brenvolt {

const std::array<SettingEntry, 13> kSettingsTable = {{
    {"url", ComponentClass::LabeledEdit, "http://", "监控网址"},
    {"jg", ComponentClass::LabeledEdit, "120", "检测时间间隔"},
    {"key", ComponentClass::LabeledEdit, "", "验证关键字"},
    {"cs", ComponentClass::LabeledEdit, "8", "网页超时时间"},
    {"err", ComponentClass::LabeledEdit, "3", "网页运行失败或错误次数"},
    {"run", ComponentClass::CheckBox, "0", "运行指定程序"},
    {"runfile", ComponentClass::Edit, "", "指定程序"},
    {"reboot", ComponentClass::CheckBox, "0", "重启服务器"},
    {"sms", ComponentClass::CheckBox, "0", "短信通知"},
    {"smsurl", ComponentClass::Edit, "", "短信网关"},
    {"cpu", ComponentClass::LabeledEdit, "100", "CPU占用率"},
    {"mem", ComponentClass::LabeledEdit, "100", "内存占用率"},
    {"CheckBox4", ComponentClass::CheckBox, "-1", "作为系统服务运行"},
}};

const SettingEntry* FindSettingEntry(std::string_view name) {
    for (const SettingEntry& entry : kSettingsTable) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace brenvolt
