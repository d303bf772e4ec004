// What the named objects say when somebody else made one first, and when a monitor already
// runs. Texts in the ANSI code page (the sources are compiled to GBK).
#pragma once

#include <string>

namespace brenvolt::link_texts {

inline constexpr char kServiceAlreadyRunning[] = "监控服务已在运行";

// Named objects that somebody else made first.
inline std::string LockTakenByOthers(const std::string& name) {
    return "互斥对象" + name + "已被其他程序占用，不予理会：改用设置文件夹中的锁文件";
}
inline std::string StopEventTakenByOthers(const std::string& name) {
    return "停止事件" + name + "已被其他程序占用，不予理会：控制台无法暂停这个监控程序";
}
inline std::string ActiveEventTakenByOthers(const std::string& name) {
    return "事件" + name + "已被其他程序占用，不予理会：控制台无法得知监控正在运行";
}
inline std::string MaintenanceEventTakenByOthers(const std::string& name) {
    return "事件" + name + "已被其他程序占用，不予理会：维护命令在下次检测时才生效";
}
inline std::string ReadyEventTakenByOthers(const std::string& name) {
    return "事件" + name + "已被其他程序占用，不予理会：控制台无法得知监控已启动";
}

}  // namespace brenvolt::link_texts
