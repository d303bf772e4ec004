// The real Project2.exe, driven from another process with window messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/console_environment.h"
#include "console/console_texts.h"
#include "monitor_link/named_objects.h"
#include "setup/service_manager_win32.h"
#include "record/monitor_paths.h"
#include "settings/paths.h"
#include "support/command_output.h"
#include "support/expected_dpi.h"
#include "support/temp_folder.h"
#include "support/test_http_server.h"
#include "support/window_driver.h"

namespace brenvolt {
namespace {

using namespace testing;

// Drives the built console as a user would: types into its edits, clicks its buttons, links and
// menu, and reads the message boxes, status bar and files that result. A test first prepares the
// settings or log bytes it needs, then starts the program, since settings are read at start-up.
// Message boxes have to be closed, and seen to be gone, before the next command, or the following
// wait would find the old one. The tests on the service use a derived fixture that uninstalls it
// and stops the monitor afterwards.
constexpr char kFormClass[] = "BrenvoltForm";
constexpr char kMessageBoxClass[] = "#32770";

class ConsoleEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
        // Settings, log and metrics of an earlier test would change what the next console shows,
        // so the folder goes first.
        std::filesystem::remove_all(kSettingsFolder);
    }

    static std::string ConsolePath() { return BesideThisProgram("..\\..\\bin\\Project2.exe"); }

    // Must run before the console is started. The bytes are written as given, so Chinese text has
    // to be in the file's own encoding: \xbb\xb6\xd3\xad is read back as 欢迎 below.
    static void PrepareSettingsFile(const std::string& bytes) {
        std::filesystem::create_directory(kSettingsFolder);
        WriteBytes(kSettingsFile, bytes);
    }
};

TEST_F(ConsoleEndToEnd, TypedSettingsAreSavedAndReported) {
    Program console(ConsolePath());
    ASSERT_TRUE(console.started());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);

    Type(EditAfterLabel(form, "监控网址："), "http://www.example.com/index.html");
    Type(EditAfterLabel(form, "检测时间间隔："), "60");
    Type(EditAfterLabel(form, "验证关键字："), "欢迎光临");
    Click(FindChild(form, "Button", "保存设置"));

    HWND box = console.waitForWindow(kMessageBoxClass);
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), "保存成功");
    EXPECT_EQ(TextOf(box), "Project2");
    PressOk(box);
    // The condition is turned round: the lambda gives null while the box is there and the form, as
    // any non-null handle, once it has gone. The same pattern returns wherever a test waits for
    // something to disappear.
    EXPECT_TRUE(
        WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true) ? nullptr : form; }));

    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(console.waitForExit());
    // Three values were typed; the other lines show the defaults being written out too, such as 8
    // for cs and 3 for err. A ticked box is saved as -1 and an unticked one as 0. The four
    // characters of the keyword take eight bytes.
    EXPECT_EQ(ReadBytes(kSettingsFile),
              "2`url`http://www.example.com/index.html\r\n2`jg`60\r\n"
              "2`key`\xbb\xb6\xd3\xad\xb9\xe2\xc1\xd9\r\n2`cs`8\r\n2`err`3\r\n4`run`0\r\n"
              "1`runfile`\r\n4`reboot`0\r\n4`sms`0\r\n1`smsurl`\r\n2`cpu`100\r\n2`mem`100\r\n"
              "4`CheckBox4`-1\r\n");
}

TEST_F(ConsoleEndToEnd, OpensWithThePreparedSettings) {
    // Only some of the lines are given. Entries without a line keep their defaults, so cs must
    // show 8 and the run box stay clear, while CheckBox4, ticked by default, must follow its 0.
    PrepareSettingsFile(
        "2`url`http://www.example.com/\r\n2`jg`45\r\n2`key`\xbb\xb6\xd3\xad\r\n4`sms`-1\r\n"
        "1`smsurl`http://sms.example/send?m={msg}\r\n4`CheckBox4`0\r\n");
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(EditAfterLabel(form, "监控网址：")), "http://www.example.com/");
    EXPECT_EQ(TextOf(EditAfterLabel(form, "检测时间间隔：")), "45");
    EXPECT_EQ(TextOf(EditAfterLabel(form, "验证关键字：")), "欢迎");
    EXPECT_EQ(TextOf(EditAfterLabel(form, "网页超时时间：")), "8");
    HWND sms = FindChild(form, "Button", "短信通知，短信网关");
    EXPECT_TRUE(IsChecked(sms));
    // The gateway edit has no label; it is the window next after its check box.
    EXPECT_EQ(TextOf(GetWindow(sms, GW_HWNDNEXT)), "http://sms.example/send?m={msg}");
    EXPECT_FALSE(IsChecked(FindChild(form, "Button", "作为系统服务运行")));
    EXPECT_FALSE(IsChecked(FindChild(form, "Button", "运行指定程序")));
}

// Declared DPI aware, the program lays itself out at the system's DPI instead of being stretched.
TEST_F(ConsoleEndToEnd, TheWindowIsLaidOutAtTheSystemDpi) {
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    RECT client{};
    GetClientRect(form, &client);
    // GetClientRect sets left and top to 0, so right and bottom are the size itself.
    EXPECT_EQ(client.right, At(563));
    EXPECT_EQ(client.bottom, At(410));
    RECT box{};
    GetWindowRect(EditAfterLabel(form, "监控网址："), &box);
    // Both edges are scaled and then subtracted, as scaling the size alone can round differently.
    // With rounding to nearest at 1.75 times, a top of 17 gives 30 and a bottom of 35 gives 61, a
    // height of 31, whereas 18 by itself would give 32.
    EXPECT_EQ(box.right - box.left, At(104 + 417) - At(104));
    EXPECT_EQ(box.bottom - box.top, At(17 + 18) - At(17));
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(console.waitForExit());
}

TEST_F(ConsoleEndToEnd, LoadErrorBoxComesBeforeTheWindow) {
    // The bad line stands between two good ones: jg comes before it and must be taken, cs comes
    // after it and must keep its default of 8 instead of 9.
    PrepareSettingsFile("2`jg`60\r\n4`run`maybe\r\n2`cs`9\r\n");
    Program console(ConsolePath());
    HWND box = console.waitForWindow(kMessageBoxClass);
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), "'maybe' is not a valid boolean value.");
    EXPECT_EQ(console.topLevelWindow(kFormClass, true), nullptr) << "the window waits for the box";
    // Loading goes on only when the box is answered; without this the form would not appear.
    PressOk(box);

    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(EditAfterLabel(form, "检测时间间隔：")), "60");
    EXPECT_EQ(TextOf(EditAfterLabel(form, "网页超时时间：")), "8");
}

// For links, which are Static windows and not buttons. The point (5, 5) is in client coordinates,
// just inside the label. The messages are posted so that the test does not hang while the click
// opens a program or a box.
void ClickAt(HWND window) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST_F(ConsoleEndToEnd, LogLinkOpensTheLogAndWithoutOneSaysSoWithItsPath) {
    // Also creates the folder, which has to exist before the log is written into it.
    PrepareSettingsFile("");
    WriteBytes(MonitorPaths::Fixed().logFile, "2026-12-16 10:00:00 +08:00 page failure\r\n");
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    HWND link = FindChild(form, "Static", "查看监控日志");
    ASSERT_TRUE(link);

    // The shell opens a text file with Notepad.
    ClickAt(link);
    // Notepad is a process of its own, so it is looked for among all top-level windows and not
    // among those of the console.
    HWND notepad = WaitFor([] { return FindWindowA("Notepad", nullptr); });
    ASSERT_TRUE(notepad) << "the log was not opened";
    PostMessageW(notepad, WM_CLOSE, 0, 0);
    // The desktop window serves merely as a handle that is never null, meaning "gone".
    ASSERT_TRUE(
        WaitFor([] { return FindWindowA("Notepad", nullptr) ? nullptr : GetDesktopWindow(); }));

    // With the log deleted while the console runs, the same link must now take the failing path.
    std::filesystem::remove(MonitorPaths::Fixed().logFile);
    ClickAt(link);
    HWND missing = WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true); });
    ASSERT_TRUE(missing) << "a log that cannot be opened is said";
    EXPECT_EQ(MessageBoxText(missing), CannotOpenMessage(MonitorPaths::Fixed().logFile, true));
    PressOk(missing);

    // A command after the failed one shows that the window still takes input.
    Click(FindChild(form, "Button", "暂停监控"));
    HWND box = console.waitForWindow(kMessageBoxClass);
    ASSERT_TRUE(box) << "the console still answers";
    EXPECT_EQ(MessageBoxText(box), "监控服务未运行");
    PressOk(box);
}

// Clicks a button and returns the text of the message box it opens, after closing it.
std::string ClickForMessage(const Program& console, HWND form, const std::string& button) {
    Click(FindChild(form, "Button", button));
    HWND box = console.waitForWindow(kMessageBoxClass);
    // Callers compare the result with an expected text, so a missing box fails there with a
    // readable value instead of stopping here.
    if (!box) return "(no message)";
    const std::string text = MessageBoxText(box);
    PressOk(box);
    // Without this wait the next call could pick up the box that is just closing and return its
    // old text.
    WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true) ? nullptr : form; });
    return text;
}

// The same after a command that shows nothing: clicks while it still waits are ignored, so the
// button is clicked until its message comes.
std::string ClickAgainForMessage(const Program& console, HWND form, const std::string& button) {
    // Each round gives the box half a second, so a message that never comes is given up after
    // about 20 seconds.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Click(FindChild(form, "Button", button));
        if (HWND box = WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true); },
                               std::chrono::milliseconds(500))) {
            const std::string text = MessageBoxText(box);
            PressOk(box);
            WaitFor(
                [&] { return console.topLevelWindow(kMessageBoxClass, true) ? nullptr : form; });
            return text;
        }
    }
    return "(no message)";
}

// The control that has the keyboard focus in the console, seen from this process.
HWND FocusIn(HWND form) {
    // GetFocus would tell only of the calling thread. GetGUIThreadInfo takes the id of the thread
    // that owns the form, and fails unless cbSize is set first.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// The button clicked keeps the focus while its box shows and has it again afterwards, as in
// any dialog (before, the bare window got it and typing went nowhere).
TEST_F(ConsoleEndToEnd, TheFocusComesBackWhenAMessageBoxCloses) {
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    HWND save = FindChild(form, "Button", "保存设置");
    // The focus is checked as a user would have it, so the window is brought to the front first.
    SetForegroundWindow(form);
    // Nothing was typed, so Save answers with its refusal of an empty keyword. The text does not
    // matter here, only that a box came and was closed.
    EXPECT_NE(ClickForMessage(console, form, "保存设置"), "(no message)");
    EXPECT_TRUE(WaitFor([&] { return FocusIn(form) == save ? save : nullptr; }))
        << "the focus went to " << ClassOf(FocusIn(form)) << " " << TextOf(FocusIn(form));
}

TEST_F(ConsoleEndToEnd, StartWithoutTheMonitorProgramSaysSo) {
    // Declared before the program that runs from it, so the folder is destroyed after the program
    // object.
    TempFolder alone;
    const std::string console = alone.file("Project2.exe");
    std::filesystem::copy_file(ConsolePath(), console);
    Program program(console);
    HWND form = program.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    // An address and a keyword are needed to get past Start's own checks; otherwise the box would
    // be about those.
    Type(EditAfterLabel(form, "监控网址："), "http://www.example.com/");
    Type(EditAfterLabel(form, "验证关键字："), "ok");
    const std::string message = ClickForMessage(program, form, "启动监控");
    EXPECT_NE(message.find("brenvolt-monitor.exe"), std::string::npos) << message;
}

TEST_F(ConsoleEndToEnd, StartAndPauseTheMonitorAsTheUsersProcess) {
    // A monitor left over from elsewhere would make Start answer that one is already running, so
    // the test stops here in that case.
    ASSERT_FALSE(IsMonitorRunning());
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    Type(EditAfterLabel(form, "监控网址："), "http://127.0.0.1:9/nothing-listens");
    Type(EditAfterLabel(form, "验证关键字："), "ok");
    // The box is ticked by default; this click clears it, which makes Start run the monitor as a
    // process of the user.
    Click(FindChild(form, "Button", "作为系统服务运行"));
    ASSERT_TRUE(WaitFor(
        [&] { return IsChecked(FindChild(form, "Button", "作为系统服务运行")) ? nullptr : form; }));

    // Nothing saved yet: the monitor finds no settings and ends, and the console says so.
    EXPECT_NE(ClickForMessage(console, form, "启动监控").find("监控程序已退出"), std::string::npos);
    EXPECT_FALSE(IsMonitorRunning());

    EXPECT_EQ(ClickForMessage(console, form, "保存设置"), "保存成功");
    Click(FindChild(form, "Button", "启动监控"));
    // A start that works shows no box, so its effect is watched for directly.
    EXPECT_TRUE(WaitFor([] { return IsMonitorRunning() ? GetDesktopWindow() : nullptr; }));
    // Asked from the test's own process, so the answer comes from the running monitor and not from
    // the console's memory.
    EXPECT_EQ(WindowsConsoleEnvironment().runningMonitor(), MonitorMode::Process);
    // The console may still be waiting for its start to finish and would ignore a single click.
    EXPECT_EQ(ClickAgainForMessage(console, form, "启动监控"), "监控服务已在运行");
    EXPECT_EQ(ClickForMessage(console, form, "暂停监控"), "监控已停止");
    EXPECT_FALSE(IsMonitorRunning());
    EXPECT_EQ(ClickForMessage(console, form, "暂停监控"), "监控服务未运行");

    // One log must hold the whole run: the start, the mode it ran in and the stop.
    const std::string log = ReadBytes(MonitorPaths::Fixed().logFile);
    EXPECT_NE(log.find("监控启动"), std::string::npos);
    EXPECT_NE(log.find("以当前用户的进程运行"), std::string::npos);
    EXPECT_NE(log.find("监控停止"), std::string::npos);
}

// The tools menu of the real console against a local page and gateway, chosen by its keyboard
// access (Wine keeps a program's menus to itself: another process cannot read their commands):
// the window's unsaved values reach the monitoring program, the box says what it found, and
// while a check waits on a server that never answers the window answers at once and takes no
// second run.
TEST_F(ConsoleEndToEnd, TheToolsCheckAndSendWithTheWindowsValuesWhileTheWindowAnswers) {
    // The targets stand for a page with the keyword, a server that accepts and never answers, and
    // a gateway. The gateway is matched by its beginning because the message follows in the query.
    TestHttpServer server([](const std::string& target) -> TestResponse {
        if (target == "/ok") return {200, "<html>welcome</html>"};
        if (target == "/silent") return TestResponse::Silent();
        if (target.starts_with("/sms")) return {200, "queued"};
        return {404, "none"};
    });
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    // Alt+T opens the tools; C checks, M sends the test message.
    const auto choose = [&](WORD item) {
        SetForegroundWindow(form);
        // Key presses go to whichever window is in front, so the form has to be there before they
        // are sent.
        WaitFor([&] { return GetForegroundWindow() == form ? form : nullptr; });
        PressKeys({VK_MENU, 'T'});
        // Gives the menu time to open; a letter that came earlier would land in the form.
        Sleep(200);
        PressKeys({item});
    };
    const auto boxText = [&] {
        HWND box = console.waitForWindow(kMessageBoxClass);
        if (!box) return std::string("(no message)");
        const std::string text = MessageBoxText(box);
        PressOk(box);
        WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true) ? nullptr : form; });
        return text;
    };

    Type(EditAfterLabel(form, "监控网址："), server.url("/ok"));
    Type(EditAfterLabel(form, "验证关键字："), "welcome");
    choose('C');
    const std::string good = boxText();
    EXPECT_TRUE(good.starts_with("检测结果：正常\r\n监控网址：" + server.url("/ok") + "\r\n"))
        << good;
    EXPECT_NE(good.find("关键字“welcome”：找到"), std::string::npos) << good;
    // One check must ask for the page once, without a hidden repeat.
    EXPECT_EQ(server.requestsFor("/ok"), 1);

    Type(EditAfterLabel(form, "监控网址："), server.url("/silent"));
    // Long enough for the commands and probes below to fall inside the wait, short enough to end
    // the test soon.
    Type(EditAfterLabel(form, "网页超时时间："), "3");
    HWND status = FindWindowExA(form, nullptr, "msctls_statusbar32", nullptr);
    choose('C');
    EXPECT_TRUE(WaitFor([&] { return TextOf(status) == "正在检测…" ? status : nullptr; }))
        << TextOf(status);
    // Only when the server has the request is the check really waiting; choices made sooner would
    // prove nothing.
    EXPECT_TRUE(WaitFor([&] { return server.requestsFor("/silent") == 1 ? form : nullptr; }));
    choose('C');
    choose('M');
    // Ten probes with pauses of 100 ms take about a second, well within the time-out of 3 seconds.
    // WM_NULL does nothing, so a zero result means that the window's thread did not take messages
    // within 100 ms.
    for (int probe = 0; probe < 10; ++probe) {
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &answer), 0)
            << "the window answers while the check waits";
        Sleep(100);
    }
    EXPECT_EQ(TextOf(status), "正在检测…");
    PressKeys({VK_ESCAPE});  // a greyed item leaves its menu open
    PressKeys({VK_ESCAPE});
    const std::string silent = boxText();
    EXPECT_TRUE(silent.starts_with("检测结果：网页无法访问：超时，用时 ")) << silent;
    EXPECT_EQ(server.requestsFor("/silent"), 1) << "no second run at once";
    // A choice that had been queued would run once the first check ended and show its own box; a
    // second of quiet shows that it was dropped.
    EXPECT_FALSE(WaitFor([&] { return console.topLevelWindow(kMessageBoxClass, true); },
                         std::chrono::milliseconds(1000)))
        << "the choices while it ran were not kept for later";

    // The unsaved gateway gets the test message.
    Type(EditAfterLabel(form, "监控网址："), server.url("/ok"));
    Type(GetWindow(FindChild(form, "Button", "短信通知，短信网关"), GW_HWNDNEXT),
         server.url("/sms?m={msg}"));
    choose('M');
    // The box names the gateway by scheme, host and port, without the path or the message.
    EXPECT_EQ(boxText(), "短信通知：网关 http://127.0.0.1:" + std::to_string(server.port()) +
                             "：已送达（HTTP 200）\r\n" + kToolUsedUnsavedValues)
        << "and which values it used";
    std::string sms;
    // Picks the gateway's request out of those for the checked pages; the last match is kept.
    for (const std::string& target : server.requests()) {
        if (target.starts_with("/sms")) sms = target;
    }
    // "Brenvolt监控：测试通知", in UTF-8
    EXPECT_TRUE(sms.starts_with("/sms?m=Brenvolt%E7%9B%91%E6%8E%A7%EF%BC%9A%E6%B5%8B%E8%AF%95"))
        << sms;
    EXPECT_FALSE(std::filesystem::exists(kSettingsFile)) << "nothing was saved";
    EXPECT_FALSE(std::filesystem::exists(MonitorPaths::Fixed().logFile)) << "nor logged";
}

class ConsoleServiceEndToEnd : public ConsoleEndToEnd {
  protected:
    void TearDown() override {
        // The service is machine-wide and would outlast the test. A monitor that runs as a process
        // is not covered by uninstalling, so StopMonitor follows, with up to 10 seconds.
        RunCommand(MonitorPath(), "--uninstall-service");
        StopMonitor(10000);
        // A service marked for deletion is gone only once its last handle closes: the next
        // test's install would fail meanwhile.
        WaitFor([&] {
            return service().state == ServiceState::NotInstalled ? GetDesktopWindow() : nullptr;
        });
    }
    static std::string MonitorPath() {
        return BesideThisProgram("..\\..\\bin\\brenvolt-monitor.exe");
    }
    // The console with settings saved, its window ready.
    static HWND OpenWithSettings(const Program& console) {
        // Returns null if the window does not come or the save is not confirmed, so a test needs a
        // single assertion for the whole preparation.
        HWND form = console.waitForWindow(kFormClass);
        if (!form) return nullptr;
        Type(EditAfterLabel(form, "监控网址："), "http://127.0.0.1:9/nothing-listens");
        Type(EditAfterLabel(form, "验证关键字："), "ok");
        Type(EditAfterLabel(form, "检测时间间隔："), "1");
        return ClickForMessage(console, form, "保存设置") == "保存成功" ? form : nullptr;
    }
    // Queries the service manager afresh at each call, so two calls in a row can see different
    // states.
    ServiceStatus service() { return manager_.query(kServiceName); }

    WindowsServiceManager manager_;
};

TEST_F(ConsoleServiceEndToEnd, StartInstallsAndStartsTheServiceWhichOutlivesTheConsole) {
    {
        Program console(ConsolePath());
        HWND form = OpenWithSettings(console);
        ASSERT_TRUE(form);
        // The way Start works depends on this box, so its default is confirmed before it is relied
        // on.
        ASSERT_TRUE(IsChecked(FindChild(form, "Button", "作为系统服务运行")));
        Click(FindChild(form, "Button", "启动监控"));
        // Ready is asked for, not just running: the state and start type of the service are read
        // right after.
        ASSERT_TRUE(WaitFor([&] { return IsMonitorReady() ? form : nullptr; }));
        EXPECT_EQ(service().state, ServiceState::Running);
        EXPECT_TRUE(service().automaticStart);
        EXPECT_EQ(WindowsConsoleEnvironment().runningMonitor(), MonitorMode::Service);
        EXPECT_EQ(ClickAgainForMessage(console, form, "启动监控"), "监控服务已在运行");
        PostMessageW(form, WM_CLOSE, 0, 0);
        ASSERT_TRUE(console.waitForExit());
    }
    // Time in which a service tied to the console would have ended with it.
    Sleep(1500);
    EXPECT_TRUE(IsMonitorRunning()) << "the service goes on without the console";
    EXPECT_EQ(service().state, ServiceState::Running);
    EXPECT_NE(ReadBytes(MonitorPaths::Fixed().logFile).find("作为系统服务运行"), std::string::npos);

    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    // The second console did not start the service, so it has to find it by itself to stop it. The
    // text is the one for a service; a stopped process is reported as 监控已停止.
    EXPECT_EQ(ClickForMessage(console, form, "暂停监控"), "监控服务已停止");
    EXPECT_FALSE(IsMonitorRunning());
    EXPECT_EQ(WindowsConsoleEnvironment().runningMonitor(), std::nullopt);
    EXPECT_EQ(ClickForMessage(console, form, "暂停监控"), "监控服务未运行");
}

TEST_F(ConsoleServiceEndToEnd, TheUsersProcessKeepsAnInstalledServiceFromStartingWithTheMachine) {
    Program console(ConsolePath());
    HWND form = OpenWithSettings(console);
    ASSERT_TRUE(form);
    Click(FindChild(form, "Button", "启动监控"));
    ASSERT_TRUE(WaitFor([&] { return IsMonitorReady() ? form : nullptr; }));
    ASSERT_EQ(ClickAgainForMessage(console, form, "暂停监控"), "监控服务已停止");
    // Pausing stops the service but leaves it installed and set to start with the machine, which
    // is the state the next step has to change.
    ASSERT_TRUE(service().automaticStart);

    // From here Start uses the user's process. It must also take the installed service off
    // automatic start, or both ways would be set up at once.
    Click(FindChild(form, "Button", "作为系统服务运行"));
    Click(FindChild(form, "Button", "启动监控"));
    ASSERT_TRUE(WaitFor([&] { return IsMonitorReady() ? form : nullptr; }));
    EXPECT_EQ(WindowsConsoleEnvironment().runningMonitor(), MonitorMode::Process);
    EXPECT_FALSE(service().automaticStart) << "the service would come back at the next restart";
    EXPECT_EQ(ClickAgainForMessage(console, form, "暂停监控"), "监控已停止");

    // Ticking the box again must undo that: the service starts and is automatic once more.
    Click(FindChild(form, "Button", "作为系统服务运行"));
    Click(FindChild(form, "Button", "启动监控"));
    ASSERT_TRUE(WaitFor([&] { return IsMonitorReady() ? form : nullptr; }));
    EXPECT_TRUE(service().automaticStart);
    EXPECT_EQ(WindowsConsoleEnvironment().runningMonitor(), MonitorMode::Service);
}

TEST_F(ConsoleServiceEndToEnd, AServiceThatStopsOnItsSettingsIsReported) {
    Program console(ConsolePath());
    HWND form = console.waitForWindow(kFormClass);
    ASSERT_TRUE(form);
    Type(EditAfterLabel(form, "监控网址："), "http://127.0.0.1:9/nothing-listens");
    Type(EditAfterLabel(form, "验证关键字："), "ok");
    // Nothing saved: the service finds no settings and stops with its own code.
    EXPECT_EQ(ClickForMessage(console, form, "启动监控"), kMonitorSettingsExitMessage);
    // The service stays installed after its failed start. Its own exit code is what lets the
    // console tell missing settings from other failures.
    EXPECT_EQ(service().state, ServiceState::Stopped);
    EXPECT_EQ(service().serviceExitCode, kMonitorSettingsExit);
}

}  // namespace
}  // namespace brenvolt
