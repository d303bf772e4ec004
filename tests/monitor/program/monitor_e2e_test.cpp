// The real brenvolt-monitor.exe against a small HTTP server on 127.0.0.1, checking every second.
#include "monitor/program/monitor_e2e_fixture.h"

#include <sddl.h>
#include <tlhelp32.h>

#include <atomic>
#include <regex>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_time.h"
#include "record/check_record.h"
#include "settings/setting_names.h"
#include "support/command_output.h"
#include "support/held_by_process.h"

namespace brenvolt {
namespace {

using namespace testing;

// The site fails twice and then recovers, with an error limit of 2: the first 500 counts 1/2, the
// second 2/2 and starts the program, and the third request gets the welcome page. The test then
// follows these steps in the log, in order.
TEST_F(MonitorEndToEnd, FailuresAddUpRunTheProgramAndTheSiteComesBack) {
    // answer() lowers this counter at each request for /site: at 2 and 1 it sends a 500, from 0 on
    // the welcome page. Set before the monitor starts, or its first check could pass.
    siteFailures_ = 2;
    const std::string marker = std::string(kSettingsFolder) + "marker.txt";
    // The name holds a space, so a path cut at the space would start nothing and leave no marker.
    const std::string script = std::string(kSettingsFolder) + "restart site.bat";
    WriteBytes(script, "@echo restarted> \"" + marker + "\"\r\n");
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/site"));
        s[setting::kFailureLimit].setText("2");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText(script);
    });
    checkRepairsSoon();
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("网站恢复正常"));
    // WaitFor repeats its callable until it returns a window. Conditions that have no window of
    // their own return the desktop's, which stands for yes, and nullptr for not yet. The tests
    // below use the same form.
    EXPECT_TRUE(WaitFor([&] {
        return std::filesystem::exists(marker) ? GetDesktopWindow() : nullptr;
    })) << "the program was not started";
    // Stopped by request, not by the end of Program, which terminates the process: only an orderly
    // stop writes the closing log line and gives the exit code checked below.
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    EXPECT_TRUE(monitor.waitForExit());
    EXPECT_EQ(monitor.exitCode(), kMonitorStoppedExit);

    const std::string log = Log();
    EXPECT_NE(log.find("监控启动：监控 " + server_.url("/site")), std::string::npos);
    EXPECT_NE(log.find("以当前用户的进程运行"), std::string::npos);
    // Each search begins where the last one matched, so finding the last text proves the order of
    // all four. A missing text gives npos, a search from npos finds nothing, and so the check of
    // back fails for a gap at any step.
    const std::size_t first = log.find("网页运行错误：HTTP 500");
    const std::size_t second = log.find("累计错误 2/2", first);
    const std::size_t ran = log.find("运行指定程序 " + script + "：已启动", second);
    const std::size_t back = log.find("网站恢复正常：HTTP 200", ran);
    EXPECT_NE(log.find("累计错误 1/2", first), std::string::npos) << log;
    EXPECT_NE(back, std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("监控停止\r\n")) << log;
    // A line opens with date, time and the signed offset of the zone, such as +08:00, then a
    // space.
    EXPECT_TRUE(
        std::regex_search(log, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d\d:\d\d )")));
}

// Names in the ANSI code page 936 reach the program and the log unchanged (Wine needs the
// zh_CN.UTF-8 locale for them, which the test scripts make). The checks here use the ANSI
// calls: std::filesystem reads narrow names as UTF-8.
TEST_F(MonitorEndToEnd, AProgramInAFolderWithAChineseNameIsRun) {
    // One failure against a limit of 1: the first check already runs the program and the second
    // finds the site well.
    siteFailures_ = 1;
    const std::string folder = std::string(kSettingsFolder) + "网站维护";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    const std::string marker = folder + "\\已重启.txt";
    const std::string script = folder + "\\重启网站.bat";
    WriteBytes(script, "@echo restarted> \"" + marker + "\"\r\n");
    // Checked before the monitor starts, so that a locale which cannot hold the name is not taken
    // for a monitor that fails to run the program.
    ASSERT_TRUE(fs::FileExists(script)) << "no file with a Chinese name could be made";
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/site"));
        s[setting::kFailureLimit].setText("1");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText(script);
    });
    checkRepairsSoon();
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("网站恢复正常"));
    EXPECT_TRUE(WaitFor([&] { return fs::FileExists(marker) ? GetDesktopWindow() : nullptr; }))
        << "the program was not started";
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    // The path must stand in the log byte for byte as it was saved; a conversion on the way would
    // break the match.
    EXPECT_NE(Log().find("运行指定程序 " + script + "：已启动"), std::string::npos) << Log();
}

// A folder in the PATH the monitor inherited does not reach the program it runs.
TEST_F(MonitorEndToEnd, TheProgramRunsWithThePathOfTheSystemsFoldersAndItsOwn) {
    siteFailures_ = 1;
    const std::string marker = std::string(kSettingsFolder) + "path.txt";
    const std::string script = std::string(kSettingsFolder) + "path.bat";
    // cmd replaces %PATH% when it runs the line, so the file receives the path the monitor gave
    // its program, followed by the line end that echo writes.
    WriteBytes(script, "@echo %PATH%> \"" + marker + "\"\r\n");
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/site"));
        s[setting::kFailureLimit].setText("1");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText(script);
    });
    // 32767 characters is the most an environment variable can hold on Windows, so the PATH is not
    // cut and can be put back whole.
    char inherited[32767] = {};
    GetEnvironmentVariableA("PATH", inherited, sizeof inherited);
    // A child process copies its parent's environment when it is created, so the extra folder has
    // to be set before the monitor starts.
    SetEnvironmentVariableA("PATH", (std::string(inherited) + ";C:\\users-may-write").c_str());
    Program monitor(MonitorPath());
    // Put back at once: the monitor has its copy, and the later tests in this process must not
    // inherit the extra folder.
    SetEnvironmentVariableA("PATH", inherited);
    // The file is there as soon as cmd opens it: wait for its whole line.
    ASSERT_TRUE(WaitFor([&] {
        return fs::FileExists(marker) && ReadBytes(marker).ends_with("\r\n") ? GetDesktopWindow()
                                                                             : nullptr;
    })) << Log();
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string path = ReadBytes(marker);
    EXPECT_EQ(path.find("users-may-write"), std::string::npos) << path;
    // The system folder comes first, so a program called by its bare name is looked for there
    // before the later folders.
    EXPECT_TRUE(path.starts_with(std::string(system) + ";")) << path;
    // The line end belongs to the text searched for: it shows that the script's own folder is the
    // last entry.
    EXPECT_NE(path.find(";c:\\qelconfig\r\n"), std::string::npos) << path;
}

// The keyword stays in code page 936 throughout, while the page is first in the same encoding and
// then in UTF-8. The second can match only if the page's charset is taken into account.
TEST_F(MonitorEndToEnd, ChineseKeywordIsFoundOnGbkAndUtf8PagesAndChangedSettingsApply) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/gbk"));
        s[setting::kKeyword].setText(kGbkWelcome);
    });
    Program monitor(MonitorPath());
    // A request counted by the server says nothing yet of how the page was judged; a second one
    // shows that the monitor went on from the first.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/gbk") >= 2 ? GetDesktopWindow() : nullptr; }));

    // The mark is taken before the settings are written. Taken afterwards, it could lie behind the
    // line about the change, and the search from it would wait in vain.
    std::size_t mark = Log().size();
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/utf8"));
        s[setting::kKeyword].setText(kGbkWelcome);
    });
    ASSERT_TRUE(LogShows("设置文件已更改", mark));
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/utf8") >= 2 ? GetDesktopWindow() : nullptr; }));
    // Looked for before the next change, since the page that follows is meant to fail. The whole
    // log is searched, so this covers both encodings.
    EXPECT_EQ(Log().find("累计错误"), std::string::npos) << Log();

    mark = Log().size();
    writeSettings([&](PlainSettings& s) {
        // answer() has no case for /plain, so it sends its last reply: status 200 with a text that
        // lacks the keyword.
        s[setting::kUrl].setText(server_.url("/plain"));
        s[setting::kKeyword].setText(kGbkWelcome);
    });
    EXPECT_TRUE(LogShows("网页不含关键字：HTTP 200", mark));
}

// One monitor is led through three addresses by saved changes, each with another outcome. The
// limit of 99 keeps the errors from becoming an outage.
TEST_F(MonitorEndToEnd, SlowPageTimesOutRedirectIsFollowedRefusedPortFails) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/slow"));
        // The page takes 3000 ms to answer, so a time-out of 1 s ends the check first.
        s[setting::kTimeout].setText("1");
        s[setting::kFailureLimit].setText("99");
    });
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("网页无法访问：超时"));

    std::size_t mark = Log().size();
    // writeSettings starts from the defaults at each call, so nothing carries over: the time-out
    // is 2 s again and the limit has to be repeated.
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/redirect"));
        s[setting::kFailureLimit].setText("99");
    });
    // A counted error is enough for the recovery line, even though the limit was not reached and
    // the address has changed. After an outage that had begun, a change of address gives no such
    // line, as a later test checks.
    EXPECT_TRUE(LogShows("网站恢复正常：HTTP 200", mark)) << Log();
    // No setting in this test names /ok, so a request for it can only come from the redirect.
    EXPECT_GE(server_.requestsFor("/ok"), 1) << "the redirect was followed";

    mark = Log().size();
    writeSettings([&](PlainSettings& s) {
        // With no listener on the port the connection is refused, which must be logged as a
        // failure to connect and not as a time-out.
        s[setting::kUrl].setText(
            "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/");
        s[setting::kFailureLimit].setText("99");
    });
    EXPECT_TRUE(LogShows("网页无法访问：无法连接", mark)) << Log().substr(mark);
}

// Two gateways stand in one setting, parted by a space. The refusal of the first must not keep the
// message from the second, and both results must be logged.
TEST_F(MonitorEndToEnd, GatewayGetsTheAlertInItsPlaceholders) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/500"));
        s[setting::kFailureLimit].setText("1");
        s[setting::kSms].setChecked(true);
        // A gateway that refuses, then one that takes it.
        s[setting::kGateways].setText(server_.url("/refusing?m={msg}") + " " +
                                      server_.url("/sms?to=13800000000&m={msg}&u={url}&t={time}"));
    });
    Program monitor(MonitorPath());
    // The colon that follows in the expected lines comes right after the port: the log names a
    // gateway without its path and query, which hold the telephone number and the message.
    const std::string gateway = "短信通知：网关 http://127.0.0.1:" + std::to_string(server_.port());
    // The delivery is waited for first. Both searches run over the whole log, so the order of the
    // two lines is not checked.
    ASSERT_TRUE(LogShows(gateway + "：已送达（HTTP 200）")) << Log();
    EXPECT_TRUE(LogShows(gateway + "：未送达：HTTP 500")) << Log();
    std::string sms;
    // The targets are kept as they were sent, still percent-encoded, so the checks below see the
    // encoding itself.
    for (const std::string& target : server_.requests()) {
        if (target.starts_with("/sms")) sms = target;
    }
    // The fixed part of the gateway's address stays as it was written, while the text put in for
    // {msg} is UTF-8 in percent form: the six bytes after the name are 监控.
    EXPECT_TRUE(sms.starts_with("/sms?to=13800000000&m=Brenvolt%E7%9B%91%E6%8E%A7")) << sms;
    // The colons and slashes of the address are encoded too, as %3A and %2F, so that it stays a
    // single value within the gateway's query.
    EXPECT_NE(
        sms.find("&u=http%3A%2F%2F127.0.0.1%3A" + std::to_string(server_.port()) + "%2F500&t="),
        std::string::npos)
        << sms;
    // The zone's plus sign must be encoded, since a bare one in a query is commonly read as a
    // space: +08:00 goes out as %2B08%3A00.
    EXPECT_TRUE(std::regex_search(
        sms, std::regex(R"(&t=\d{4}-\d\d-\d\d%20\d\d%3A\d\d%3A\d\d%20%2[BD]\d\d%3A\d\d$)")))
        << sms;
}

// Down for five checks with err 2: one outage, so one alert; back up: one recovery message,
// which says the outage's seconds.
TEST_F(MonitorEndToEnd, AnOutageSendsOneAlertAndOneRecoveryThroughTheGateway) {
    // Requests 1 to 5 fail and request 6 passes. The alert is due at the second failure; the third
    // to the fifth must add nothing.
    siteFailures_ = 5;
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/site"));
        s[setting::kKeyword].setText("welcome");
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
    });
    Program monitor(MonitorPath());
    // This text comes with the recovery, after five failed checks a second apart and the alert,
    // hence 30 s in place of the usual 15.
    ASSERT_TRUE(LogShows("故障持续 ", 0, std::chrono::seconds(30))) << Log();
    // Reads the server's list anew at each call and keeps its order, so the alert is expected
    // first and the recovery second.
    const auto messages = [&] {
        std::vector<std::string> sent;
        for (const std::string& target : server_.requests()) {
            if (target.starts_with("/sms")) sent.push_back(target);
        }
        return sent;
    };
    // Two more clean checks: no more messages.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/site") >= 8 ? GetDesktopWindow() : nullptr; }));
    // Read only once the page has been asked for 8 times: 5 failures, the recovery and 2 more. A
    // message repeated after the recovery would have had time to arrive.
    const std::vector<std::string> sent = messages();
    // This must end the test when it fails, because the lines below index both messages.
    ASSERT_EQ(sent.size(), 2u) << Log();
    EXPECT_NE(sent[0].find("%E7%B4%AF%E8%AE%A1"), std::string::npos) << "累计: " << sent[0];
    EXPECT_NE(sent[1].find("%E5%B7%B2%E6%81%A2%E5%A4%8D%E6%AD%A3%E5%B8%B8"), std::string::npos)
        << "已恢复正常: " << sent[1];
    // An outage of seconds says seconds, not a minute.
    EXPECT_NE(sent[1].find("%E7%A7%92"), std::string::npos) << "秒: " << sent[1];
    EXPECT_EQ(sent[1].find("%E5%88%86"), std::string::npos) << "no 分: " << sent[1];
}

// An outage of one address, then another address saved while the monitor runs: the old
// outage ends without a recovery claim, no recovery message goes for a page never down, and the
// new page's figures count none of the old one's checks.
TEST_F(MonitorEndToEnd, ASavedChangeOfAddressSendsNoRecoveryForTheOldOutage) {
    // Writes the complete settings with only the address differing, so whatever changes between
    // the two calls comes from the address. With a limit of 1 the first failure begins the outage.
    const auto watch = [&](const std::string& path) {
        writeSettings([&](PlainSettings& s) {
            s[setting::kUrl].setText(server_.url(path));
            s[setting::kFailureLimit].setText("1");
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
        });
    };
    watch("/500");
    Program monitor(MonitorPath());
    // The outage must have begun before the address changes, or there would be no recovery to hold
    // back.
    ASSERT_TRUE(LogShows("网站故障开始")) << Log();
    watch("/ok");
    ASSERT_TRUE(LogShows("监控网址已由 " + server_.url("/500") + " 改为 " + server_.url("/ok")))
        << Log();
    // The new page may have been asked for already, so the two further checks are counted from
    // here and not from zero.
    const int okBefore = server_.requestsFor("/ok");
    ASSERT_TRUE(WaitFor([&] {
        return server_.requestsFor("/ok") >= okBefore + 2 ? GetDesktopWindow() : nullptr;
    })) << "two checks of the new page";
    // Stopped before the log, the requests and the metrics are read, so that no check changes them
    // between the assertions.
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    EXPECT_EQ(Log().find("网站恢复正常"), std::string::npos) << Log();
    int messages = 0;
    // The comparison gives a bool, which adds 1 for a message and 0 for other requests.
    for (const std::string& target : server_.requests()) messages += target.starts_with("/sms");
    EXPECT_EQ(messages, 1) << "the outage's alert, and no recovery";
    const std::string metrics = ReadBytes(kSettingsFolder + std::string("brenvolt.prom"));
    // A ratio of exactly 1 leaves no room for a failure: a single check of /500 counted in this
    // window would bring it below 1.
    EXPECT_NE(metrics.find("brenvolt_availability_ratio{url=\"" + server_.url("/ok") +
                           "\",window=\"24h\"} 1\n"),
              std::string::npos)
        << "the new page's day holds none of the old one's failures: " << metrics;
}

// The page's rules from the advanced tab: a 503 the administrator accepts counts nothing; a page
// that holds a text it must not counts errors named by the text.
TEST_F(MonitorEndToEnd, AcceptedStatusesAndForbiddenTextsDecideWhatFails) {
    // The 503 page holds the keyword, so nothing but its status could make it fail. In the same
    // way /dberror answers 200 with the keyword, which leaves the forbidden text alone to decide.
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/503"));
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
    });
    // Both values are lists parted by the full-width semicolon: the first holds a range and a
    // single status, the second two texts. The file is written before the start, so the first
    // check already uses these rules.
    WriteBytes(kMoreSettingsFile, "2`ztm`200-299；503\r\n2`bhbc`数据库错误；Fatal error\r\n");
    Program monitor(MonitorPath());
    // Three requests against a limit of 2: had the 503 counted, the log would show errors by now.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/503") >= 3 ? GetDesktopWindow() : nullptr; }));
    EXPECT_EQ(Log().find("累计错误"), std::string::npos) << "the 503 is accepted: " << Log();

    // Only the main settings file is written again; the two lists in the other file stay in force
    // for the new address.
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/dberror"));
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
    });
    ASSERT_TRUE(LogShows("网站故障开始")) << Log();
    EXPECT_TRUE(LogShows("网页含有不应出现的内容：“数据库错误”")) << Log();
    std::string alert;
    // The log can name the outage before its message reaches the server, so the alert is waited
    // for at the server as well.
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& target : server_.requests()) {
            if (target.starts_with("/sms")) alert = target;
        }
        return alert.empty() ? nullptr : GetDesktopWindow();
    })) << "the outage's alert";
    // 数据库错误 in the message's UTF-8.
    EXPECT_NE(alert.find("%E6%95%B0%E6%8D%AE%E5%BA%93%E9%94%99%E8%AF%AF"), std::string::npos)
        << alert;
}

// A page that passes in 600 ms against a threshold of 300: one message that it is slow, no error
// and no program; one more when it is fast again.
TEST_F(MonitorEndToEnd, ASlowPageIsToldOnceAndItsRecoveryToo) {
    // The first four answers take 600 ms and the later ones come at once. 600 ms lies above the
    // threshold of 300 but well below the time-out of 2 s, so these pages are slow and still pass.
    laggingAnswers_ = 4;
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/lagging"));
        // With a limit of 1 and a program set, a single slow answer counted as an error would
        // start the program. That gives weight to its absence from the log.
        s[setting::kFailureLimit].setText("1");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText("C:\\windows\\system32\\notepad.exe");
    });
    WriteBytes(kMoreSettingsFile, "2`mxyz`300\r\n");
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("网站响应已恢复", 0, std::chrono::seconds(30))) << Log();
    // The messages and the metrics are read after the stop, when no further check can add to them.
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    std::vector<std::string> sent;
    for (const std::string& target : server_.requests()) {
        if (target.starts_with("/sms")) sent.push_back(target);
    }
    ASSERT_EQ(sent.size(), 2u) << Log();
    // 变慢, then 已恢复, in the messages' UTF-8.
    EXPECT_NE(sent[0].find("%E5%8F%98%E6%85%A2"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("%E5%B7%B2%E6%81%A2%E5%A4%8D"), std::string::npos) << sent[1];
    EXPECT_EQ(Log().find("累计错误"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("运行指定程序"), std::string::npos) << "no program for a slow page";
    // The closing brace and the space fix the end of the metric's labels. Its value is left open,
    // since the number of slow checks may vary.
    const std::string metrics = ReadBytes(kSettingsFolder + std::string("brenvolt.prom"));
    EXPECT_NE(metrics.find("result=\"slow\"} "), std::string::npos) << metrics;
}

// The report is asked for three ways: over an empty folder, as made by a running monitor, and from
// the record after that monitor has stopped.
TEST_F(MonitorEndToEnd, ReportIsWrittenFromTheRecordAndSaysWhenThereIsNone) {
    const CommandOutput none = RunCommand(MonitorPath(), "--report");
    // The exit code is the Windows error for a missing file, so a script can tell an absent record
    // from a report that was made.
    EXPECT_EQ(none.exitCode, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(none.output, "监控尚未记录任何检测，无法生成报告\r\n");

    writeSettings([](PlainSettings&) {});
    {
        // The block ends with the monitor stopped, because the report made below must say that
        // none is running.
        Program monitor(MonitorPath());
        ASSERT_TRUE(WaitFor(
            [&] { return server_.requestsFor("/ok") >= 3 ? GetDesktopWindow() : nullptr; }));
        ASSERT_TRUE(std::filesystem::exists(kSettingsFolder + std::string("brenvoltreport.html")))
            << "made at the first check";
        ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    }
    // Removed so that the page read below can only be the work of the command, not what the
    // monitor left behind.
    std::filesystem::remove(kSettingsFolder + std::string("brenvoltreport.html"));
    const CommandOutput written = RunCommand(MonitorPath(), "--report");
    EXPECT_EQ(written.exitCode, 0u) << written.output;
    // The page is UTF-8 while the log is in code page 936, so its words are given as bytes below.
    const std::string page = ReadBytes(kSettingsFolder + std::string("brenvoltreport.html"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("\xe6\xad\xa3\xe5\xb8\xb8"), std::string::npos) << "正常, in UTF-8";
    EXPECT_NE(page.find("\xe6\x9c\xaa\xe8\xbf\x90\xe8\xa1\x8c"), std::string::npos)
        << "未运行: no monitor runs now";
    EXPECT_NE(page.find(server_.url("/ok")), std::string::npos);
}

// --check-once with the saved settings, beside a monitor that runs: what the check found, and
// nothing in the log, the record or the outage.
TEST_F(MonitorEndToEnd, CheckOnceTellsWhatOneCheckFindsAndLeavesNoTrace) {
    writeSettings([&](PlainSettings& s) { s[setting::kUrl].setText(server_.url("/redirect")); });
    // The exit code carries the verdict: 0 for a check that passed, 1 for one that failed, 2 for
    // settings that allow no check.
    const CommandOutput good = RunCommand(MonitorPath(), "--check-once");
    EXPECT_EQ(good.exitCode, 0u) << good.output;
    // The comparison stops before the elapsed time, which differs from run to run.
    EXPECT_TRUE(good.output.starts_with("检测结果：正常\r\n监控网址：" + server_.url("/redirect") +
                                        "\r\nHTTP 状态：200，用时 "))
        << good.output;
    EXPECT_NE(good.output.find("\r\n重定向：1 次，最终网址：" + server_.url("/ok") + "\r\n"),
              std::string::npos)
        << good.output;
    EXPECT_NE(good.output.find("\r\n关键字“welcome”：找到\r\n"), std::string::npos) << good.output;
    EXPECT_TRUE(std::regex_search(good.output, std::regex("\r\nCPU占用率：\\d+%（不计错误）\r\n")))
        << good.output;

    // An address without a case in answer(): the server replies 200 without the keyword, so the
    // check fails on content and not on status.
    writeSettings([&](PlainSettings& s) { s[setting::kUrl].setText(server_.url("/nothing")); });
    const CommandOutput missing = RunCommand(MonitorPath(), "--check-once");
    EXPECT_EQ(missing.exitCode, 1u) << missing.output;
    EXPECT_TRUE(missing.output.starts_with("检测结果：网页不含关键字：HTTP 200，用时 "))
        << missing.output;
    EXPECT_NE(missing.output.find("关键字“welcome”：未找到"), std::string::npos) << missing.output;

    // A server that never answers: the check ends with the time-out (cs 2), and a second.
    writeSettings([&](PlainSettings& s) { s[setting::kUrl].setText(server_.url("/silent")); });
    // 5000 ms in all: 2000 for the time-out, 1000 for the second more, and 2000 for the program to
    // start and end.
    const CommandOutput silent = RunCommand(MonitorPath(), "--check-once", 2000 + 1000 + 2000);
    EXPECT_EQ(silent.exitCode, 1u) << "ended within the time-out: " << silent.output;
    EXPECT_TRUE(silent.output.starts_with("检测结果：网页无法访问：超时，用时 ")) << silent.output;

    // SetUp emptied the folder and this test starts no lasting monitor, so a log or a recorded day
    // could only come from the checks above.
    EXPECT_FALSE(std::filesystem::exists(MonitorPaths::Fixed().logFile));
    EXPECT_FALSE(CheckRecord(kSettingsFolder).holdsAnyDay());

    writeSettings([&](PlainSettings& s) { s[setting::kUrl].setText(""); });
    const CommandOutput wrong = RunCommand(MonitorPath(), "--check-once");
    EXPECT_EQ(wrong.exitCode, 2u) << wrong.output;
}

// What the server shows when the site fails: nothing on the page's port of this machine, and
// who holds the processor (this test, busy on every processor).
TEST_F(MonitorEndToEnd, AFailingSiteIsDiagnosedWithWhatThisServerShows) {
    // Kept in a variable because the address and the expected diagnosis must name the same port.
    const int closed = TestHttpServer::ClosedPort();
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText("http://127.0.0.1:" + std::to_string(closed) + "/");
    });
    const CommandOutput stopped = RunCommand(MonitorPath(), "--check-once");
    EXPECT_EQ(stopped.exitCode, 1u) << stopped.output;
    EXPECT_NE(
        stopped.output.find("\r\n诊断：\r\n本机 " + std::to_string(closed) + " 端口无程序监听\r\n"),
        std::string::npos)
        << stopped.output;

    // Atomic, because the threads read it while this one writes it. With a plain bool the compiler
    // may read it once and the loops would never end.
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinners;
    // hardware_concurrency may return 0 when the number is unknown; at least one thread spins even
    // then.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        spinners.emplace_back([&] {
            while (busy) {
            }
        });
    }
    // The address falls back to /ok, which passes, so the load above 50 is the one thing that can
    // fail. The threads already spin when the monitor takes its first measurement.
    writeSettings([&](PlainSettings& s) {
        s[setting::kCpuThreshold].setText("50");
        s[setting::kFailureLimit].setText("1");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
    });
    {
        Program monitor(MonitorPath());
        EXPECT_TRUE(LogShows("网站故障开始")) << Log();
        ASSERT_TRUE(LogShows("短信通知：网关")) << Log();
    }
    busy = false;
    // The threads refer to busy on this function's stack and must have ended before it returns.
    for (std::thread& spinner : spinners) spinner.join();
    const std::string log = Log();
    // Cuts out the text from the start of the outage to the end of its line, so that a diagnosis
    // in a later line cannot satisfy the checks below.
    const std::string started =
        log.substr(log.find("网站故障开始"),
                   log.find('\n', log.find("网站故障开始")) - log.find("网站故障开始"));
    EXPECT_NE(started.find("；诊断："), std::string::npos) << started;
    // This is the file name of the test program itself, whose threads hold the processors. If the
    // program is renamed, this text and the one in the message check have to follow.
    EXPECT_NE(started.find("CPU：monitor_e2e_tests.exe "), std::string::npos) << started;
    std::string sms;
    for (const std::string& target : server_.requests()) {
        if (target.starts_with("/sms")) sms = target;
    }
    // "monitor_e2e_tests.exe 占用CPU", its clause, in UTF-8
    EXPECT_NE(sms.find("monitor_e2e_tests.exe%20%E5%8D%A0%E7%94%A8CPU"), std::string::npos) << sms;
}

// --report made again and again while the monitor checks every second and appends: each is
// made, with what only the running monitor hears (the outage's latest cause), and the monitor
// loses no line of its record to them.
TEST_F(MonitorEndToEnd, TheReportCommandWhileTheMonitorAppendsMakesTheMonitorsPage) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/500"));
        s[setting::kFailureLimit].setText("2");
    });
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("网站故障开始"));
    // Ten runs one after another give the command's reading many chances to meet the monitor's
    // appending.
    for (int made = 0; made < 10; ++made) {
        const CommandOutput written = RunCommand(MonitorPath(), "--report");
        EXPECT_EQ(written.exitCode, 0u) << written.output;
    }
    // Read while the monitor still runs; after the stop, a report would no longer name a running
    // process.
    const std::string page = ReadBytes(kSettingsFolder + std::string("brenvoltreport.html"));
    // "最近一次：网页运行错误", in UTF-8
    EXPECT_NE(page.find("\xe6\x9c\x80\xe8\xbf\x91\xe4\xb8\x80\xe6\xac\xa1\xef\xbc\x9a"
                        "\xe7\xbd\x91\xe9\xa1\xb5"),
              std::string::npos);
    EXPECT_NE(page.find("\xe7\x94\xa8\xe6\x88\xb7\xe8\xbf\x9b\xe7\xa8\x8b"), std::string::npos)
        << "用户进程: the monitor runs";
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    // The monitor logs this line when it cannot append to its record. Its absence shows that the
    // command's reading never shut it out.
    EXPECT_EQ(Log().find("检测记录暂时无法写入"), std::string::npos) << Log();
}

// The page answers after 60 s and the time-out is 60 s as well, so within this test nothing but
// the stop can end the check.
TEST_F(MonitorEndToEnd, StopCancelsACheckThatWaitsOnAPageThatDoesNotAnswer) {
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(server_.url("/hang"));
        s[setting::kTimeout].setText("60");
    });
    Program monitor(MonitorPath());
    // The request must be waiting at the server before the stop is sent. Otherwise the stop could
    // meet an idle monitor and prove nothing.
    ASSERT_TRUE(
        WaitFor([&] { return server_.requestsFor("/hang") > 0 ? GetDesktopWindow() : nullptr; }));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    // Stricter than the 10 s StopMonitor may wait: a stop after 7 s would succeed there and fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5))
        << "the stop waited for the page";
    // The exit code is valid only once the process has ended, so that is waited for before it is
    // read.
    EXPECT_TRUE(monitor.waitForExit());
    EXPECT_EQ(monitor.exitCode(), kMonitorStoppedExit);
    EXPECT_TRUE(Log().ends_with("监控停止\r\n")) << Log();
    EXPECT_EQ(Log().find("累计错误"), std::string::npos) << "a stopped check is no failure";
}

// The monitor finds both its lock and its stop event already there. It has to watch all the same,
// log that the name is taken, and pay no heed to the event.
TEST_F(MonitorEndToEnd, NamesMadeFirstByANonAdministratorNeitherBlockNorStopTheMonitor) {
    // Made before the monitor, owned by an ordinary user, open to everybody.
    SECURITY_ATTRIBUTES trap{sizeof trap, nullptr, FALSE};
    // The descriptor names a made-up account as owner and has one entry that allows everybody full
    // access. Access therefore tells the monitor nothing; the owner is what sets these objects
    // apart from its own.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "O:S-1-5-21-1111111111-2222222222-3333333333-1001D:(A;;GA;;;WD)", SDDL_REVISION_1,
        &trap.lpSecurityDescriptor, nullptr));
    // TRUE makes this thread the owner of the mutex, so a monitor that insisted on this lock could
    // not get it while the test runs.
    HANDLE lock = CreateMutexA(&trap, TRUE, kMonitorRunningName);
    HANDLE stop = CreateEventA(&trap, TRUE, FALSE, kMonitorStopName);
    // The conversion allocates the descriptor, which has to be freed with LocalFree, and only
    // after both objects have been made with it.
    LocalFree(trap.lpSecurityDescriptor);
    ASSERT_TRUE(lock && stop) << GetLastError();

    writeSettings([](PlainSettings&) {});
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("监控启动")) << Log();
    EXPECT_NE(Log().find("已被其他程序占用，不予理会"), std::string::npos) << Log();
    SetEvent(stop);
    // 2.5 s is longer than two check intervals, time enough for a monitor that listened to this
    // event to end.
    EXPECT_FALSE(monitor.waitForExit(2500)) << "a user's event stopped the monitor";
    // The handles stay open until here, because a named object disappears with its last handle and
    // the monitor would then find the names free.
    CloseHandle(stop);
    CloseHandle(lock);
}

// A monitor failing every check, while another program holds a file with this sharing for three
// checks.
class HeldFileEndToEnd : public MonitorEndToEnd {
  protected:
    // The checks the server saw by the time the file was let go and the one after, once the
    // monitor has logged that one and stopped.
    int checksWhileHeld(const std::string& path, DWORD share) {
        // Every check fails and the limit of 1000 is far off, so each adds a line with its own
        // number, and a lost line shows as a gap.
        writeSettings([&](PlainSettings& s) {
            s[setting::kUrl].setText(server_.url("/500"));
            s[setting::kFailureLimit].setText("1000");
        });
        Program monitor(MonitorPath());
        // The first line shows that a check has been logged, so there is a file to hold:
        // OPEN_EXISTING does not create one.
        EXPECT_TRUE(LogShows("累计错误 1/1000"));
        // Opened as such a program opens it: again while the monitor is just appending.
        HANDLE held = INVALID_HANDLE_VALUE;
        // At most 200 tries with 10 ms between them, about 2 s. An open fails while the monitor
        // has the file open in a way this sharing forbids.
        for (int attempt = 0; attempt < 200 && held == INVALID_HANDLE_VALUE; ++attempt) {
            // Sharing 0 keeps everybody else out and FILE_SHARE_READ lets others only read. In
            // both cases the monitor cannot append until the handle is closed.
            held =
                CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            if (held == INVALID_HANDLE_VALUE) Sleep(10);
        }
        EXPECT_NE(held, INVALID_HANDLE_VALUE) << path << ": " << GetLastError();
        // Counted after the file is held, so the three checks waited for fall within the time the
        // monitor cannot write.
        const int before = server_.requestsFor("/500");
        EXPECT_TRUE(WaitFor([&] {
            return server_.requestsFor("/500") >= before + 3 ? GetDesktopWindow() : nullptr;
        }));
        // Closed before the wait for the next line, which could not be written to a held log.
        CloseHandle(held);
        // A check after the file was let go has its line: every earlier one must be there too.
        const int checks = server_.requestsFor("/500") + 1;
        // Requests and errors go in step, since every request here fails. If the server has seen
        // 5, the line awaited is 6/1000.
        EXPECT_TRUE(LogShows("累计错误 " + std::to_string(checks) + "/1000")) << Log();
        EXPECT_EQ(StopMonitor(10000), MonitorStop::Stopped);
        return checks;
    }
};

TEST_F(HeldFileEndToEnd, NoLogLineIsLostWhileAnotherProgramHoldsTheLog) {
    const int checks = checksWhileHeld(MonitorPaths::Fixed().logFile, 0);
    const std::string log = Log();
    // The space before the number and the slash after it keep 1/1000 from being found inside
    // 11/1000.
    for (int count = 1; count <= checks; ++count) {
        EXPECT_NE(log.find("累计错误 " + std::to_string(count) + "/1000"), std::string::npos)
            << "check " << count << " of " << checks << " is missing:\n"
            << log;
    }
    // Lines held back during the hold must come before the closing line, which stays the last.
    EXPECT_TRUE(log.ends_with("监控停止\r\n"));
}

// A spreadsheet holds a CSV file open for reading and lets others only read it too.
TEST_F(HeldFileEndToEnd, NoCheckIsLostWhileASpreadsheetHoldsTheDayFile) {
    // The record keeps a file for each day; the same date picks the file to hold and the day to
    // read back.
    const std::string date = DateOf(TimestampNow());
    const int checks = checksWhileHeld(MonitorPaths::Fixed().dayFile(date), FILE_SHARE_READ);
    // These two lines prove that the hold really stopped the writing and that it resumed. Without
    // them a full record could mean that nothing was ever in the way.
    EXPECT_NE(Log().find("检测记录暂时无法写入"), std::string::npos) << Log();
    EXPECT_NE(Log().find("检测记录已恢复写入"), std::string::npos) << Log();
    int recorded = 0;
    for (const CheckEntry& entry : CheckRecord(kSettingsFolder).day(date)) {
        if (entry.result == CheckResult::HttpError) ++recorded;
    }
    // At least as many, not exactly: another check may run between the one waited for and the
    // stop.
    EXPECT_GE(recorded, checks) << "every check the server saw is in the record";
}

// What a console reads of the monitor comes only from objects SYSTEM or the Administrators made.
TEST_F(MonitorEndToEnd, ObjectsSomebodyElseMadeUnderTheNamesTellTheConsoleNothing) {
    SECURITY_ATTRIBUTES theirs{sizeof theirs, nullptr, FALSE};
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "O:S-1-5-21-1-2-3-1001D:(A;;GA;;;WD)", SDDL_REVISION_1, &theirs.lpSecurityDescriptor,
        nullptr));
    // Both events are made already set, the state in which the monitor's own would say yes. No
    // monitor runs, so a yes below could come only from these.
    HANDLE active = CreateEventA(&theirs, TRUE, TRUE, kMonitorActiveName);
    HANDLE ready = CreateEventA(&theirs, TRUE, TRUE, kMonitorReadyName);
    LocalFree(theirs.lpSecurityDescriptor);
    ASSERT_TRUE(active && ready);
    EXPECT_FALSE(IsMonitorRunning());
    EXPECT_FALSE(IsMonitorReady());
    CloseHandle(active);
    CloseHandle(ready);
}

TEST_F(MonitorEndToEnd, ANameTakenByAnotherKindOfObjectDoesNotKeepTheMonitorFromWatching) {
    // An event under the mutex's name: Windows keeps the names of both kinds in one namespace, so
    // a mutex of this name can be neither created nor opened while the event exists.
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, kMonitorRunningName);
    ASSERT_TRUE(taken);
    writeSettings([](PlainSettings&) {});
    Program monitor(MonitorPath());
    EXPECT_TRUE(LogShows("监控启动")) << Log();
    EXPECT_NE(Log().find("已被其他程序占用"), std::string::npos) << Log();
    EXPECT_FALSE(monitor.waitForExit(1500));
    // Still only one watches.
    Program second(MonitorPath());
    // The event still holds the name, so the second monitor must learn of the first by something
    // other than a mutex of that name.
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), kMonitorAlreadyRunningExit);
    EXPECT_FALSE(monitor.waitForExit(200)) << "the first one goes on";
    CloseHandle(taken);
}

TEST_F(MonitorEndToEnd, AKilledMonitorDoesNotBlockTheNextWhileItsLockIsStillOpenElsewhere) {
    writeSettings([](PlainSettings&) {});
    HANDLE lingering = nullptr;
    {
        Program killed(MonitorPath());
        ASSERT_TRUE(LogShows("监控启动"));
        // Opened but not owned. The handle keeps the mutex alive after its owner is killed, so the
        // next monitor finds the name in existence although nobody holds the lock.
        lingering = OpenMutexA(SYNCHRONIZE, FALSE, kMonitorRunningName);
        ASSERT_TRUE(lingering);
    }  // terminated, as a crash would end it
    // The killed monitor wrote the same start line, so only one after the mark can be the next
    // monitor's.
    const std::size_t mark = Log().size();
    Program next(MonitorPath());
    EXPECT_TRUE(LogShows("监控启动", mark)) << Log().substr(mark);
    EXPECT_EQ(Log().find("监控程序已在运行", mark), std::string::npos) << Log().substr(mark);
    CloseHandle(lingering);
}

TEST_F(MonitorEndToEnd, OnlyOneMonitorRunsAtATime) {
    writeSettings([](PlainSettings&) {});
    Program first(MonitorPath());
    // The first must have started before the second is launched, or either of them might win the
    // lock.
    ASSERT_TRUE(LogShows("监控启动"));
    Program second(MonitorPath());
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), kMonitorAlreadyRunningExit);
    EXPECT_TRUE(IsMonitorRunning());
    EXPECT_FALSE(first.waitForExit(200)) << "the first one goes on";
    // The refused monitor writes to the same log as the running one, so an administrator can see
    // why it ended.
    EXPECT_NE(Log().find("监控程序已在运行"), std::string::npos);
}

// Sick servers, checked every second with a time-out of 1 s: every check fails, and what the
// monitor holds stays as it was after the first checks.
TEST_F(MonitorEndToEnd, AServerThatHangsOrTricklesCostsTheMonitorNothingMoreCheckAfterCheck) {
    // Three ways of not finishing an answer: no byte at all, a status line with nothing after it,
    // and a slow trickle. Each gets a fresh monitor, while the log runs on, hence the mark in each
    // round.
    for (const char* path : {"/silent", "/status-line-only", "/drip"}) {
        writeSettings([&](PlainSettings& s) {
            s[setting::kUrl].setText(server_.url(path));
            s[setting::kTimeout].setText("1");
            s[setting::kFailureLimit].setText("1000000");
        });
        const std::size_t mark = Log().size();
        Program monitor(MonitorPath());
        ASSERT_TRUE(LogShows("累计错误 4/1000000", mark)) << path << Log().substr(mark);
        // Measured after four failures, when what the monitor sets up once for its checks should
        // be in place. The comparison below then sees growth from check to check.
        const Held early = HeldBy(monitor.processId());
        ASSERT_TRUE(LogShows("累计错误 16/1000000", mark, std::chrono::seconds(30)))
            << path << Log().substr(mark);
        const Held late = HeldBy(monitor.processId());
        // Twelve checks lie between the two measurements. One thread or handle kept at each would
        // add 12, far past the allowed 2 and 4, which leave room for passing changes.
        EXPECT_LE(late.threads, early.threads + 2) << path;
        EXPECT_LE(late.handles, early.handles + 4) << path;
        // Two counts of zero would satisfy the comparisons above without proving anything.
        EXPECT_GT(early.handles, 0u) << "handles not counted";
        // Sixteen logged checks and perhaps one under way make 17; more requests would mean that a
        // check asks more than once.
        EXPECT_LE(server_.requestsFor(path), 17) << path;
        // Stopped within the loop, because a monitor still running would make the next one end at
        // once.
        ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped) << path;
        EXPECT_EQ(Log().find("网站恢复正常", mark), std::string::npos) << path;
    }
}

// A site that drips its headers holds the page's requests given up on; the witness cannot be
// asked then, which judges nothing, and the message goes by a client of its own.
TEST_F(MonitorEndToEnd, AServerThatDripsKeepsNoMessageFromTheGateway) {
    writeSettings([&](PlainSettings& s) {
        // A byte a second, well within the time-out of each step.
        s[setting::kUrl].setText(server_.url("/drip"));
        s[setting::kTimeout].setText("3");
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(server_.url("/sms?m={msg}"));
    });
    // The witness is on the same server and would answer well if it were asked.
    WriteBytes(kMoreSettingsFile, "2`pzurl`" + server_.url("/ok") + "\r\n");
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("短信通知：网关", 0, std::chrono::seconds(30))) << Log();
    ASSERT_EQ(StopMonitor(10000), MonitorStop::Stopped);
    const std::string log = Log();
    // A witness that could not be asked must not turn the site's outage into a network fault.
    EXPECT_EQ(log.find("判断为网络故障"), std::string::npos) << log;
    // The search starts at the first line about the gateway, so the same words about the page's
    // own requests may stand before it.
    EXPECT_EQ(log.find("仍未结束", log.find("短信通知：网关")), std::string::npos) << log;
    const std::vector<std::string> requests = server_.requests();
    // The log line begins the same way for a failed delivery; the server's own list proves that
    // the message arrived.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& target) {
        return target.starts_with("/sms");
    })) << log;
}

TEST_F(MonitorEndToEnd, AMonitorThatNoLongerChecksSaysSoAndEndsWithItsOwnCode) {
    // Every second, time-out 2 s: at most 3 + 3 x 2 + 30 s between checks.
    writeSettings([](PlainSettings&) {});
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("监控启动"));
    // Only the main thread stands still. The process can therefore notice the stall and end itself
    // from another thread, with a code of its own.
    ASSERT_TRUE(monitor.suspendMainThread());
    const auto stalled = std::chrono::steady_clock::now();
    // The longest gap allowed is 3 + 6 + 30 = 39 s, so 60 s is enough for the monitor to end by
    // itself.
    ASSERT_TRUE(monitor.waitForExit(60000)) << Log();
    EXPECT_EQ(monitor.exitCode(), kMonitorStalledExit);
    // The lower bound guards against the opposite error, a monitor that gives up on a check that
    // is merely slow.
    EXPECT_GE(std::chrono::steady_clock::now() - stalled, std::chrono::seconds(30));
    EXPECT_NE(Log().find("秒没有完成一次检测，监控程序结束"), std::string::npos) << Log();
}

TEST_F(MonitorEndToEnd, SettingsHeldByAnotherProgramAtTheStartAreWaitedFor) {
    writeSettings([](PlainSettings&) {});
    // Sharing 0 makes each attempt of the monitor to open its settings fail until this handle is
    // closed.
    HANDLE held = CreateFileA(kSettingsFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Program monitor(MonitorPath());
    ASSERT_TRUE(LogShows("30 秒内再试")) << Log();
    // A monitor that has not yet read its settings must not report itself ready, though its
    // process runs.
    EXPECT_FALSE(IsMonitorReady());
    CloseHandle(held);
    ASSERT_TRUE(LogShows("监控启动")) << Log();
    // The ready signal need not be there the moment the start line is logged, so it is waited for.
    EXPECT_TRUE(WaitFor([] { return IsMonitorReady() ? GetDesktopWindow() : nullptr; }));
    EXPECT_FALSE(monitor.waitForExit(1500));
}

TEST_F(MonitorEndToEnd, WrongSettingsAreLoggedAndEndTheMonitor) {
    // A scheme without a host. writeSettings saves it as it stands, so it is the monitor that has
    // to refuse it.
    writeSettings([](PlainSettings& s) { s[setting::kUrl].setText("http://"); });
    Program monitor(MonitorPath());
    ASSERT_TRUE(monitor.waitForExit());
    // A code of its own tells whoever started the monitor that the settings are at fault, as
    // distinct from a stop, a stall or a second start.
    EXPECT_EQ(monitor.exitCode(), kMonitorSettingsExit);
    EXPECT_NE(Log().find("设置不正确：监控网址不正确，监控结束"), std::string::npos) << Log();
}

}  // namespace
}  // namespace brenvolt
