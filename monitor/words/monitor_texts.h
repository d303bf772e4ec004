// What the monitoring program says: its log lines, event log entries, action results and its
// usage line, in one place (what its commands say is in setup/setup_texts.h). Texts in the
// ANSI code page (the sources are compiled to GBK); the parts that vary are the functions'
// arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/words/duration_words.h"
#include "monitor/words/gateway_texts.h"
#include "monitor_link/monitor_mode.h"

namespace brenvolt::texts {

// The monitoring loop.
inline std::string Took(int milliseconds) {
    // No comma of its own: whoever appends it to a sentence puts "，" before it.
    return "用时 " + std::to_string(milliseconds) + " ms";
}
// A fragment with no lead-in or full stop, so that Started, SettingsChanged and SettingsGoodAgain
// can set it after their own words. With 60, 8 and 3 it ends "间隔 60 秒，超时 8 秒，错误次数 3".
inline std::string SettingsInForce(const std::string& address, int intervalSeconds,
                                   int timeoutSeconds, int failureLimit) {
    return "监控 " + address + "，间隔 " + std::to_string(intervalSeconds) + " 秒，超时 " +
           std::to_string(timeoutSeconds) + " 秒，错误次数 " + std::to_string(failureLimit);
}
inline constexpr char kIntervalLabel[] = "间隔";
inline constexpr char kTimeoutLabel[] = "超时";
inline constexpr char kFailureLimitLabel[] = "错误次数";
inline constexpr char kProcessorLabel[] = "CPU阈值";
inline constexpr char kMemoryLabel[] = "内存阈值";
// The units follow a number directly, so 秒 and 次 bring their own space and the percent sign has
// none.
inline constexpr char kSecondsUnit[] = " 秒";
inline constexpr char kTimesUnit[] = " 次";
inline constexpr char kPercentUnit[] = "%";
// For a whole number outside its range. The given value stays text, as it was written, beside the
// number used instead: 间隔, "0", 1 and kSecondsUnit make "间隔设置为 0，超出范围，按 1 秒".
inline std::string ValueHeld(const std::string& label, const std::string& given, int taken,
                             const std::string& unit) {
    return label + "设置为 " + given + "，超出范围，按 " + std::to_string(taken) + unit;
}
// For a value that is no whole number at all. It stands in quotation marks, so that an empty or
// blank one can still be seen in the line.
inline std::string ValueReplaced(const std::string& label, const std::string& given, int taken,
                                 const std::string& unit) {
    return label + "设置为“" + given + "”，不是整数，按默认值 " + std::to_string(taken) + unit;
}
// Each note gets brackets of its own, in the order given; without notes the line is inForce
// unchanged.
inline std::string WithNotes(const std::string& inForce, const std::vector<std::string>& notes) {
    std::string line = inForce;
    for (const std::string& note : notes) line += "（" + note + "）";
    return line;
}
// This and the next two put different endings on the same kind of problem text: the monitor ends,
// tries again within some seconds, or goes on with the settings it had. The problem must therefore
// come without closing punctuation.
inline std::string EndedOnSettings(const std::string& problem) {
    return problem + "，监控结束";
}
inline std::string SettingsHeldAtStart(const std::string& problem, int seconds) {
    return problem + "，" + std::to_string(seconds) + " 秒内再试";
}
inline std::string KeepingLastSettings(const std::string& problem) {
    return problem + "，继续使用上次的设置";
}
inline std::string SettingsGoodAgain(const std::string& inForce) {
    return "设置文件已恢复正常，使用其中的设置：" + inForce;
}
inline std::string SettingsChanged(const std::string& inForce) {
    return "设置文件已更改，使用新的设置：" + inForce;
}
inline std::string Started(const std::string& inForce, MonitorMode mode) {
    return "监控启动：" + inForce + "；" +
           (mode == MonitorMode::Service ? "作为系统服务运行" : "以当前用户的进程运行");
}
inline constexpr char kStopped[] = "监控停止";
inline std::string PageUnreachable(const std::string& why, int milliseconds) {
    return "网页无法访问：" + why + "，" + Took(milliseconds);
}
inline std::string PageError(int status, int milliseconds) {
    return "网页运行错误：HTTP " + std::to_string(status) + "，" + Took(milliseconds);
}
// The status is written into the words, so this fits a 401 and nothing else. The loopback check it
// hints at is Windows refusing integrated logon when a server calls itself by a name other than
// its computer name; a restart does not change that.
inline std::string PageAsksAuthentication(int milliseconds) {
    return "网页要求身份验证（HTTP 401）：重启无济于事；若网站启用了 Windows "
           "身份验证，可能是本机回环检查所致，" +
           Took(milliseconds);
}
// The status is shown because the answer passed in itself: an HTTP 200 can still lack the keyword.
inline std::string KeywordMissing(int status, int milliseconds) {
    return "网页不含关键字：HTTP " + std::to_string(status) + "，" + Took(milliseconds);
}
// Both numbers are printed as given, so the second error of three ends "累计错误 2/3".
inline std::string ErrorCounted(const std::string& cause, int count, int limit) {
    return cause + "，累计错误 " + std::to_string(count) + "/" + std::to_string(limit);
}
inline std::string SiteBack(int status, int milliseconds) {
    return "网站恢复正常：HTTP " + std::to_string(status) + "，" + Took(milliseconds);
}
// Which kind of monitor runs, as the report says it.
inline const char* MonitorModeText(std::optional<MonitorMode> mode) {
    // Tested before the dereference below: no mode means no monitor is running, and reading an
    // empty optional is undefined. The texts returned are literals, so the pointer stays valid.
    if (!mode) return "未运行";
    return *mode == MonitorMode::Service ? "系统服务" : "用户进程";
}
inline std::string ReportWritten(const std::string& path) {
    return "已生成监控报告：" + path;
}
inline constexpr char kNothingRecorded[] = "监控尚未记录任何检测，无法生成报告";
inline std::string ReportNotWritten(const std::string& path) {
    return "无法写入监控报告：" + path;
}
// Shared by OutageEnded and RecoveryMessage, so that both state a length in the same words. A
// negative length comes out as "0 秒", since DurationWords holds it at zero.
inline std::string OutageLength(std::int64_t seconds) {
    return "故障持续 " + DurationWords(seconds);
}
// The limit doubles as the count of errors, so the sentence is true only at the moment the count
// reaches it. It names the first cause; OutageGoesOn names the latest.
inline std::string OutageStarted(int failureLimit, const std::string& firstCause) {
    return "网站故障开始：累计 " + std::to_string(failureLimit) + " 次错误，首次：" + firstCause;
}
inline std::string OutageGoesOn(std::int64_t seconds, const std::string& lastCause) {
    return "网站仍未恢复：故障已持续 " + DurationWords(seconds) + "，最近一次：" + lastCause;
}
// SiteBack's sentence with the length added: 200, 12 and 7500 give "网站恢复正常：HTTP 200，用时 12 ms，故障持续
// 2 小时 5 分".
inline std::string OutageEnded(int status, int milliseconds, std::int64_t seconds) {
    return SiteBack(status, milliseconds) + "，" + OutageLength(seconds);
}
// The old address is named twice because the outage belongs to it: an answer from the new address
// proves nothing about the old one, so no recovery is claimed.
inline std::string OutageOfAnotherAddress(const std::string& before, const std::string& startLocal,
                                          const std::string& now) {
    return "监控网址已由 " + before + " 改为 " + now + "：" + before + " 的故障（始于 " +
           startLocal + "）不再跟踪，未确认其是否恢复，不发恢复通知";
}
inline constexpr char kAddressChangedEnd[] = "（监控网址已更改，未确认恢复）";
inline std::string OutageCarriedOver(const std::string& startLocal, const std::string& firstCause) {
    return "上次监控结束时网站故障尚未恢复（始于 " + startLocal + "，首次：" + firstCause +
           "）：按同一次故障继续处理";
}
inline std::string ProcessorLoad(int percent) {
    return "CPU占用率 " + std::to_string(percent) + "%";
}
inline std::string MemoryLoad(int percent) {
    return "内存占用率 " + std::to_string(percent) + "%";
}

// What the server shows when the site fails.
inline std::string NoListener(int port) {
    return "本机 " + std::to_string(port) + " 端口无程序监听";
}
// The Clause forms say a finding in fewer characters than their full partners: this one drops the
// spaces, CrashedClause the lead-in and the time, DiskLowClause the percent. A change of meaning
// in one of a pair belongs in the other too.
inline std::string NoListenerClause(int port) {
    return "本机" + std::to_string(port) + "端口无程序监听";
}
inline std::string ListenerOnPort(int port, const std::string& program) {
    return "本机 " + std::to_string(port) + " 端口由 " + (program.empty() ? "未知程序" : program) +
           " 监听";
}
inline std::string Crashed(const std::string& source, const std::string& time,
                           const std::string& text) {
    return "错误事件：" + source + " " + time + " " + text;
}
inline std::string CrashedClause(const std::string& source, const std::string& text) {
    return source + "：" + text;
}
// The gigabytes arrive as finished text, so their rounding is the caller's; the percent is printed
// beside them without any comparison.
inline std::string DiskLow(const std::string& drive, const std::string& gigabytes, int percent) {
    return drive + " 仅剩 " + gigabytes + " GB（" + std::to_string(percent) + "%）";
}
inline std::string DiskLowClause(const std::string& drive, const std::string& gigabytes) {
    return drive + " 仅剩 " + gigabytes + " GB";
}
// Takes a list of shares already joined, while ProcessorHolderClause words a single process. The
// memory pair below is split the same way.
inline std::string ProcessorHolders(const std::string& shares) {
    return "CPU：" + shares;
}
inline std::string ProcessorHolderClause(const std::string& name, int percent) {
    return name + " 占用CPU " + std::to_string(percent) + "%";
}
inline std::string MemoryHolders(const std::string& shares) {
    return "内存：" + shares;
}
inline std::string MemoryHolderClause(const std::string& name, int percent) {
    return name + " 占用内存 " + std::to_string(percent) + "%";
}
// WithDiagnosis spells this word in a literal of its own, so a new wording has to be made in both
// places.
inline constexpr char kDiagnosisHeading[] = "诊断：";
// The separator goes before every finding but the first, so one finding stands alone and none
// gives an empty text.
inline std::string Findings(const std::vector<std::string>& findings) {
    std::string text;
    for (std::size_t i = 0; i < findings.size(); ++i) text += (i ? "；" : "") + findings[i];
    return text;
}
// Without findings the line comes back as it was, with no bare heading at its end.
inline std::string WithDiagnosis(const std::string& line,
                                 const std::vector<std::string>& findings) {
    return findings.empty() ? line : line + "；诊断：" + Findings(findings);
}

// One check on demand.
inline std::string CheckOutcome(const std::vector<std::string>& failures) {
    std::string text = "检测结果：";
    if (failures.empty()) return text + "正常";
    for (std::size_t i = 0; i < failures.size(); ++i) text += (i ? "；" : "") + failures[i];
    return text;
}
inline std::string CheckedAddress(const std::string& address) {
    return "监控网址：" + address;
}
// The time is worded here and not through Took, so a change made in Took does not reach this line.
inline std::string CheckAnswer(int status, int milliseconds, std::size_t bytes) {
    return "HTTP 状态：" + std::to_string(status) + "，用时 " + std::to_string(milliseconds) +
           " ms，网页大小 " + std::to_string(bytes) + " 字节";
}
inline constexpr char kNoRedirects[] = "重定向：无";
inline std::string Redirected(int times, const std::string& finalAddress) {
    return "重定向：" + std::to_string(times) + " 次，最终网址：" + finalAddress;
}
// These four are the values for the found argument of KeywordSought; two of them add the encoding
// in which the keyword was found.
inline constexpr char kKeywordFound[] = "找到";
inline constexpr char kKeywordFoundAsGbk[] = "找到（GBK）";
inline constexpr char kKeywordFoundAsUtf8[] = "找到（UTF-8）";
inline constexpr char kKeywordNotFound[] = "未找到";
inline std::string KeywordSought(const std::string& keyword, const std::string& found) {
    return "关键字“" + keyword + "”：" + found;
}
inline std::string CertificateEndsOn(const std::string& date) {
    return "网站证书到期：" + date;
}
inline constexpr char kProcessorLoadLabel[] = "CPU占用率";
inline constexpr char kMemoryLoadLabel[] = "内存占用率";
// A load that could not be measured says so and is not shown as 0%. No load exceeds 100%, so a
// threshold above that can never be reached and reads as not counted: 97 against 90 gives "97%（阈值
// 90%）", against 101 "97%（不计错误）". A threshold of 100 still counts.
inline std::string LoadBesideThreshold(const std::string& label, std::optional<int> percent,
                                       int threshold) {
    const std::string now = percent ? std::to_string(*percent) + "%" : "无法测得";
    const std::string limit =
        threshold > 100 ? "不计错误" : "阈值 " + std::to_string(threshold) + "%";
    return label + "：" + now + "（" + limit + "）";
}
inline constexpr char kCheckCancelled[] = "检测已取消";
inline constexpr char kNoSettingsOnInput[] = "没有从标准输入读到设置";

// The actions.
inline std::string OthersCanChange(const std::string& path) {
    return path + "可被非管理员修改，请只让管理员能修改它";
}
inline std::string NoActionWhileOthersCanChange(const std::string& path) {
    return "不执行任何操作：" + OthersCanChange(path);
}
inline std::string NoActionChosen(int failureLimit) {
    return "错误次数已到 " + std::to_string(failureLimit) + " 次，未选择任何操作";
}
inline constexpr char kRunProgram[] = "运行指定程序";
inline std::string RunProgram(const std::string& path) {
    return std::string(kRunProgram) + " " + path;
}
inline constexpr char kNoProgramSet[] = "失败，未设置程序";
inline constexpr char kProgramStillRunning[] = "未启动，上次启动的程序仍在运行";
inline constexpr char kProgramNotFound[] = "失败，找不到指定程序";
// No Windows file name can hold a quotation mark, and on a command line it would end a quoted path
// early.
inline constexpr char kQuoteInProgramPath[] = "拒绝运行：程序路径中含有引号";
inline constexpr char kNotAFullPath[] =
    "拒绝运行：程序路径须为以盘符开头的完整路径，如 C:\\tools\\fix.bat";
// Batch files are run by cmd.exe, which replaces %name% with a variable's value, so such a path
// could come to name another file.
inline constexpr char kPercentInBatchPath[] = "拒绝运行：批处理文件的路径中含有百分号";
inline std::string ProgramOthersCanChange(const std::string& path) {
    return "拒绝运行指定程序：" + path + "可被非管理员修改";
}
// The size is fixed in the words and must match the limit at which the log is really renamed.
inline std::string LogNotRotated(const std::string& log, const std::string& rotated) {
    return "日志文件" + log + "已超过 10 MB，但无法改名为" + rotated + "：日志继续写入原文件";
}
// Of the three texts on the settings folder, this one and the next announce that the monitor ends
// without writing there; SettingsFolderReadableByOthers only warns.
inline std::string SettingsFolderIsLink(const std::string& folder) {
    return "设置文件夹" + folder +
           "是一个链接或联接点，指向别处：监控程序不在其中写入任何内容，就此结束；请删除它后重新安"
           "装";
}
inline std::string SettingsFolderOpenToOthers(const std::string& folder) {
    return "设置文件夹" + folder +
           "可被非管理员修改，且无法收紧权限：监控程序不在其中写入任何内容，就此结束；"
           "请只让SYSTEM和Administrators修改它后再启动监控";
}
inline std::string SettingsFolderReadableByOthers(const std::string& folder) {
    return "设置文件夹" + folder +
           "中的文件可被非管理员读取，且无法收紧权限：设置中的密码可能被他人看到";
}
inline std::string ProgramFolderTooLarge(const std::string& folder) {
    return "拒绝运行指定程序：" + folder +
           "中的文件太多，无法逐一确认只有管理员能修改，请把程序放在单独的文件夹中";
}
inline constexpr char kNoGatewaySet[] = "失败，未设置短信网关";
// The alert and the reminder open with 报警; the recovery and certificate messages do not, so a
// receiver can tell them apart by the first words.
inline std::string AlertMessage(const std::string& address, int failureLimit,
                                const std::string& lastCause) {
    return "Brenvolt监控报警：" + address + " 已累计 " + std::to_string(failureLimit) +
           " 次错误，最近一次：" + lastCause;
}
inline std::string ReminderMessage(const std::string& address, std::int64_t seconds,
                                   const std::string& lastCause) {
    return "Brenvolt监控报警：" + address + " 仍未恢复，已持续 " + DurationWords(seconds) +
           "，最近一次：" + lastCause;
}
// Worded for a date still ahead, so days should not be negative. CertificateMessage sets it after
// the address and "的", which is why it starts with the noun.
inline std::string CertificateEnds(const std::string& date, int days) {
    return "网站证书将于 " + date + " 到期（还有 " + std::to_string(days) + " 天）";
}
inline std::string CertificateMessage(const std::string& address, const std::string& date,
                                      int days) {
    return "Brenvolt监控：" + address + " 的" + CertificateEnds(date, days);
}
inline std::string RecoveryMessage(const std::string& address, std::int64_t seconds) {
    return "Brenvolt监控：" + address + " 已恢复正常，" + OutageLength(seconds);
}
inline constexpr char kRestart[] = "重启服务器";
// The thirty minutes are written out in this text and the three after it, so they have to change
// together, and with the interval really kept. "未执行" tells of a restart held back, "不会执行" of one
// that would be.
inline constexpr char kRestartTooSoon[] = "重启服务器：未执行，距上次重启不足30分钟";
inline constexpr char kWouldNotRestartSoon[] = "不会执行：重启服务器（距上次重启不足30分钟）";
inline constexpr char kWouldNotRestartUnreadable[] =
    "不会执行：重启服务器（上次重启的记录无法读取，30分钟内不重启）";
// With the last restart unknown, the thirty minutes are waited out as though it had just happened.
inline std::string RestartRecordUnreadable(const std::string& record) {
    return "重启服务器：未执行，上次重启的记录（" + record + "）无法读取，30分钟内不重启";
}
// A restart whose time cannot be saved is not made: after it nothing would tell how recent it was,
// and a site that stays down could restart the server again and again.
inline std::string RestartNotRecorded(const std::string& record) {
    return "重启服务器：未执行，无法记录这次重启的时间（" + record + "）";
}
inline std::string RestartReason(const std::string& address) {
    return "Brenvolt监控：" + address + " 运行失败，自动重启服务器";
}
inline std::string ProgramStarted(unsigned long processId) {
    return "已启动（进程 " + std::to_string(processId) + "）";
}
inline std::string Failed(const std::string& why) {
    return "失败：" + why;
}
inline std::string NoRestartRight(const std::string& why) {
    return "失败：没有重启权限（" + why + "）";
}
// The delay is part of the words and must equal the one given with the restart order.
inline constexpr char kRestartOrdered[] = "已发出重启命令，30 秒后重启";

// Reading the settings.
inline std::string NoSettingsFile(const std::string& path) {
    return "找不到设置文件" + path;
}
inline std::string SettingsUnreadable(const std::string& why) {
    return "设置文件无法读取：" + why;
}
// The reader's own words inside, as the console shows them too.
inline std::string SettingsLineUnreadable(int line, const std::string& why) {
    return "设置文件第 " + std::to_string(line) + " 行无法读取（" + why +
           "），请在控制台中重新保存设置";
}
inline std::string SettingsWrong(const std::string& why) {
    return "设置不正确：" + why;
}

// The log.
inline std::string LinesLost(unsigned long long count) {
    return "日志文件曾无法写入，另有 " + std::to_string(count) + " 行日志未能记录";
}

inline std::string LinesLostAtTheEnd(unsigned long long count) {
    return "监控结束时日志文件无法写入，" + std::to_string(count) + " 行日志未能记录";
}

// One run of the program.
inline std::string NoObjects(const std::string& why) {
    return "无法建立监控程序的同步对象：" + why + "，监控结束";
}
inline constexpr char kAlreadyRunning[] = "监控程序已在运行，新启动的一个退出";
inline std::string InternalError(const std::string& what) {
    return "监控程序内部错误：" + what + "，监控结束";
}
// Tells the reader to expect a new start, so it holds only where something starts the monitor
// again.
inline std::string NoCheckEnded(long long seconds) {
    return "已有 " + std::to_string(seconds) + " 秒没有完成一次检测，监控程序结束，等待重新启动";
}
// For an error that brings no description to hand to InternalError.
inline constexpr char kUnknownInternalError[] = "监控程序内部错误，监控结束";

// The record of checks and the clock.
inline std::string ClockAhead(const std::string& date) {
    // Cleaning up goes by date, so under a clock set too far ahead good days would look old enough
    // to delete; hence the old records are kept for now.
    return "系统时钟似乎被调快：检测日期 " + date + " 远在已记录的最近一天之后，暂不清理旧记录";
}
// Here the monitor's own timing contradicts the clock. The checks go to a separate file, so that
// false dates do not enter the record, until the clock is right again or has held for 31 days.
inline std::string ClockAheadUnproven(const std::string& date, const std::string& keptApart) {
    return "系统时钟跳到 " + date + "，但监控程序自身的计时表明并未经过这么久：此后的检测另存于 " +
           keptApart + "，不计入记录，直到时钟恢复正常，或在此稳定 31 天";
}
inline constexpr char kClockRightAgain[] = "系统时钟已恢复正常：检测重新记入当天的记录文件";
// Joins file names with "，". An empty list gives nothing, which would leave the sentences built on
// it ending at their colon, so they want at least one file.
inline std::string Listed(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) text += (i ? "，" : "") + files[i];
    return text;
}
// The opposite case to ClockAhead: dates earlier than the last recorded day would mix new checks
// into days already written, so these too are kept apart.
inline std::string ClockBehind(const std::string& date, const std::string& keptApart) {
    return "系统时钟被调回到 " + date +
           "，早于已记录的最近一天：已记录的检测保留原样，此后的检测另存于 " + keptApart +
           "，不计入记录，直到时钟回到已记录的日期";
}
inline std::string ClockBackFromAJump(const std::string& date,
                                      const std::vector<std::string>& setAside) {
    return "系统时钟回到 " + date + "：时钟调快期间记录的日期已移到一边：" + Listed(setAside);
}
// A damaged record file is left as it is, whereas the file in WholeFileLinesDamaged is saved
// whole, so its unreadable lines are gone after the next save.
inline std::string RecordLinesDamaged(const std::string& file, std::size_t lines) {
    return "记录文件 " + file + " 中有 " + std::to_string(lines) +
           " 行无法读取，已跳过，其余照常使用，文件保留原样";
}
inline std::string WholeFileLinesDamaged(const std::string& file, std::size_t lines) {
    return "文件 " + file + " 中有 " + std::to_string(lines) +
           " 行无法读取，已跳过；该文件由监控程序整体保存，下次保存时按当前状态重写";
}
// Without its start an outage has no length to report, so checking goes on as if none were open.
inline std::string OutageRecordUnreadable(const std::string& file) {
    return "进行中的故障记录 " + file + " 无法读取（没有开始时间），按没有进行中的故障继续检测";
}
inline std::string DaysBroughtBack(const std::vector<std::string>& files) {
    return "之前因时钟移到一边的检测记录已放回：" + Listed(files);
}
// Nothing is lost yet: the checks are held back and written later, which kRecordWrittenAgain then
// confirms.
inline constexpr char kRecordWaits[] =
    "检测记录暂时无法写入（文件可能被其他程序占用），写入前先保留，稍后补写";
inline constexpr char kPastOutageWaits[] =
    "故障记录暂时无法写入（文件可能被其他程序占用），稍后补写";
inline constexpr char kRecordWrittenAgain[] = "检测记录已恢复写入，保留的记录已补写";
inline std::string MetricsNotWritten(const std::string& file) {
    return "监控指标文件" + file + "无法写入：Prometheus等读取的仍是上一次的内容";
}
inline std::string MetricsWrittenAgain(const std::string& file) {
    return "监控指标文件" + file + "已恢复写入";
}
// In a web address "#" starts the fragment, which is never sent to the server, so a message placed
// after it would be cut off; %23 sends the character itself. Only the host is named, which keeps
// the rest of the address out of the text.
inline std::string GatewayHashCutsMessage(const std::string& host) {
    return "短信网关地址中“#”之后的内容不会发送（" + host + "），请把“#”写成 %23";
}
inline std::string GatewayHoldsControl(const std::string& host) {
    return "短信网关地址中有不可见的控制字符（" + host +
           "），该地址可能无法使用：多个地址之间请用空格分隔";
}
// Paired with FileWrittenAgain, which takes the same file name, so that a reader can match the
// trouble with its end.
inline std::string FileNotWritten(const std::string& file) {
    return "文件" + file + "无法写入（可能被其他程序占用），将在下次更新时重试";
}
inline std::string FileWrittenAgain(const std::string& file) {
    return "文件" + file + "已恢复写入";
}
inline constexpr char kDateOutOfRecord[] =
    "当前日期超出记录文件能表示的范围（年份须在 0 到 9999 之间），检测未被记录";

}  // namespace brenvolt::texts
