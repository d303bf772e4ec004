// The main window in process: its layout, what it loads, and its commands, with message boxes
// and shell calls caught at their seams.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/form2_fixture.h"
#include "console/settings_view.h"
#include "console/site.h"
#include "monitor_link/stall_rule.h"
#include "platform/local_time.h"
#include "record/monitor_paths.h"
#include "settings/input_checks.h"
#include "settings/paths.h"
#include "settings/settings_file.h"
#include "support/settings_files.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::FakeEnvironment;
using testing::Form2Test;
using testing::ReadBytes;
using testing::WriteBytes;

// The first file's bytes when the keyword is ok and the other entries have their defaults.
const char* const kSavedDefaultsWithKeyword = testing::kDefaultsWithKeywordFile;

// The window as the console's next start opens it, from the files the test left.
struct Reopened {
    // form is declared last because its initialiser uses application and environment, and members
    // are built in the order of their declaration. Nothing here clears the settings folder, so the
    // window loads what the test saved. Boxes are answered but not recorded.
    Reopened() : form(application.createForm<TForm2>(environment)) {
        application.setMessageBoxFunction(
            [](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
        form.show();
    }
    TApplication application;
    FakeEnvironment environment;
    TForm2& form;
};

// SetUp has removed the folder, so there is no file to load and the values must be the tables'
// defaults. CheckBox4 is the one check box that starts checked. A missing file is no error, hence
// no box at the end.
TEST_F(Form2Test, FirstStartCreatesTheFolderAndShowsTheDefaults) {
    TForm2& form = open();
    EXPECT_TRUE(std::filesystem::is_directory(kSettingsFolder));
    EXPECT_EQ(environment_.folderSecured, 1) << "its rights are seen to once it appeared";
    EXPECT_EQ(form.url->text(), "http://");
    EXPECT_EQ(form.jg->text(), "120");
    EXPECT_EQ(form.key->text(), "");
    EXPECT_EQ(form.cs->text(), "8");
    EXPECT_EQ(form.err->text(), "3");
    EXPECT_EQ(form.cpu->text(), "100");
    EXPECT_EQ(form.mem->text(), "100");
    EXPECT_FALSE(form.run->checked());
    EXPECT_FALSE(form.reboot->checked());
    EXPECT_FALSE(form.sms->checked());
    EXPECT_TRUE(form.CheckBox4->checked());
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    EXPECT_TRUE(form.visible());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Form2Test, SettingsFileWithSomeLinesSetsThoseAndKeepsTheRest) {
    std::filesystem::create_directory(kSettingsFolder);
    // Only three of the thirteen lines are there, one for each class of control: 2 stands before a
    // labelled edit, 4 before a check box and 1 before a plain edit. Entries without a line must
    // keep their defaults, as url and CheckBox4 show.
    WriteBytes(kSettingsFile, "2`jg`60\r\n4`sms`-1\r\n1`smsurl`http://sms.example/?m={msg}\r\n");
    TForm2& form = open();
    EXPECT_EQ(form.jg->text(), "60");
    EXPECT_TRUE(form.sms->checked());
    EXPECT_EQ(form.smsurl->text(), "http://sms.example/?m={msg}");
    EXPECT_EQ(form.url->text(), "http://");
    EXPECT_TRUE(form.CheckBox4->checked());
}

TEST_F(Form2Test, LoadErrorIsShownBeforeTheWindowWhichOpensWithTheEarlierLines) {
    std::filesystem::create_directory(kSettingsFolder);
    // The empty line in the middle has no fields, so asking for its first one fails with index 0.
    // The line before it has already taken effect and jg is 60; the line after it is not reached,
    // so cs stays at its default 8 instead of 9.
    WriteBytes(kSettingsFile, "2`jg`60\r\n\r\n2`cs`9\r\n");
    TForm2& form = open();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "List index out of bounds (0)");  // ends in no letter: no full stop
    EXPECT_EQ(boxes_[0].caption, application_.title());
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(boxes_[0].ownerVisible);
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(form.jg->text(), "60");
    EXPECT_EQ(form.cs->text(), "8");
}

TEST_F(Form2Test, SaveRefusesAnEmptyKeywordAndWritesNothing) {
    TForm2& form = open();
    form.Button1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(kEmptyKeywordMessage)});
    EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
}

TEST_F(Form2Test, SaveWritesTheThirteenLinesThenReportsSuccess) {
    TForm2& form = open();
    form.key->setText("ok");
    form.Button1->click();
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
    // Saving again with nothing changed must give the same bytes: the lines replace the old ones
    // and are not added after them.
    form.Button1->click();
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"保存成功", "保存成功"}));
    EXPECT_EQ(boxes_[0].caption, application_.title());
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK));
}

// The advanced tab's schedule goes to the second file; the first keeps its thirteen lines.
TEST_F(Form2Test, TheAdvancedTabSavesAndLoadsTheSecondFileAndLeavesTheFirstAsItWas) {
    TForm2& form = open();
    form.key->setText("ok");
    form.whsd->setText("每天 03:00-03:30；周日 02:00-04:00");
    form.Button1->click();
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
    // The lines follow the order of kMoreSettingsTable. An entry left empty is still written, with
    // nothing after its second separator; xfdd and xfsx show their defaults. The last line holds
    // the machine's time zone, since there is a schedule to go with it.
    EXPECT_EQ(ReadBytes(kMoreSettingsFile),
              "2`whsd`每天 03:00-03:30；周日 02:00-04:00\r\n2`qrjg`\r\n2`pzurl`\r\n2`xturl`\r\n"
              "2`xffw`\r\n2`xfc`\r\n2`xfdd`30\r\n2`xfsx`3/60\r\n"
              "2`ztm`\r\n2`mxyz`\r\n2`bhbc`\r\n2`yzfs`\r\n"
              "2`whsq`China Standard Time\r\n");

    // 周八 is no day of the week. The message quotes the wrong part, and the comparison below shows
    // that the check comes before any writing: the file still has the earlier schedule.
    form.whsd->setText("周八 01:00-02:00");
    boxes_.clear();
    form.Button1->click();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"维护时段格式不正确：周八 01:00-02:00，例如 每天 "
                                       "03:00-03:30；周日 02:00-04:00"});
    EXPECT_EQ(ReadBytes(kMoreSettingsFile),
              "2`whsd`每天 03:00-03:30；周日 02:00-04:00\r\n2`qrjg`\r\n2`pzurl`\r\n2`xturl`\r\n"
              "2`xffw`\r\n2`xfc`\r\n2`xfdd`30\r\n2`xfsx`3/60\r\n"
              "2`ztm`\r\n2`mxyz`\r\n2`bhbc`\r\n2`yzfs`\r\n"
              "2`whsq`China Standard Time\r\n")
        << "nothing written";

    const Reopened next;
    const TForm2& reopened = next.form;
    EXPECT_EQ(reopened.whsd->text(), "每天 03:00-03:30；周日 02:00-04:00");
}

// The confirmation interval, the witness and the heartbeat: checked, saved beside the schedule,
// read back.
TEST_F(Form2Test, TheAdvancedTabsAddressesAndIntervalAreCheckedAndSaved) {
    TForm2& form = open();
    form.key->setText("ok");
    // In each row one field is wrong while the other two are empty, so the message can come from
    // that field alone. 120 is a proper number but equals the default interval in jg, and the
    // confirmation interval must be smaller. The first address lacks its scheme, the second has a
    // blank in it.
    const struct {
        TLabeledEdit* field;
        const char* value;
        const char* message;
    } wrong[] = {
        {form.qrjg, "0", "故障确认间隔请输入为正整数（秒），或留空：与检测时间间隔相同"},
        {form.qrjg, "10s", "故障确认间隔请输入为正整数（秒），或留空：与检测时间间隔相同"},
        {form.qrjg, "120", "故障确认间隔须小于检测时间间隔，或留空：与检测时间间隔相同"},
        {form.pzurl, "192.168.1.1",
         "旁证网址不正确：请输入以 http:// 或 https:// 开头的网址，或留空"},
        {form.xturl, "https://hc.example/ping x",
         "心跳网址不正确：请输入以 http:// 或 https:// 开头的网址，或留空"},
    };
    for (const auto& example : wrong) {
        example.field->setText(example.value);
        boxes_.clear();
        form.Button1->click();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{example.message}) << example.value;
        EXPECT_FALSE(std::filesystem::exists(kMoreSettingsFile)) << example.value;
        // Emptied again, or this wrong value would still be there when the next row is checked.
        example.field->setText("");
    }
    // 10 is below the interval of 120 and so accepted. The scheme in capitals is accepted too and
    // written as it was typed. The zone's line stays empty although the environment has a zone,
    // because no schedule was entered.
    form.qrjg->setText("10");
    form.pzurl->setText("http://192.168.1.1/");
    form.xturl->setText("HTTPS://hc.example/ping/abc?s={status}&m={msg}");
    form.Button1->click();
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
    EXPECT_EQ(ReadBytes(kMoreSettingsFile),
              "2`whsd`\r\n2`qrjg`10\r\n2`pzurl`http://192.168.1.1/\r\n"
              "2`xturl`HTTPS://hc.example/ping/"
              "abc?s={status}&m={msg}\r\n2`xffw`\r\n2`xfc`\r\n2`xfdd`30\r\n2`xfsx`3/60\r\n"
              "2`ztm`\r\n2`mxyz`\r\n2`bhbc`\r\n2`yzfs`\r\n2`whsq`\r\n");
    const Reopened next;
    EXPECT_EQ(next.form.qrjg->text(), "10");
    EXPECT_EQ(next.form.pzurl->text(), "http://192.168.1.1/");
    EXPECT_EQ(next.form.xturl->text(), "HTTPS://hc.example/ping/abc?s={status}&m={msg}");
}

// Sends values of each control class out and back, among them Chinese text and a path with a
// blank. CheckBox4 is turned off because it is checked by default: if its line were not read back,
// it would show as checked again.
TEST_F(Form2Test, SavedValuesComeBackAtTheNextStart) {
    TForm2& form = open();
    form.url->setText("http://www.example.com/index.html");
    form.jg->setText("60");
    form.key->setText("欢迎");
    form.run->setChecked(true);
    form.runfile->setText("C:\\tools\\restart site.bat");
    form.CheckBox4->setChecked(false);
    form.Button1->click();

    const Reopened next;
    const TForm2& reopened = next.form;
    EXPECT_EQ(reopened.url->text(), "http://www.example.com/index.html");
    EXPECT_EQ(reopened.jg->text(), "60");
    EXPECT_EQ(reopened.key->text(), "欢迎");
    EXPECT_TRUE(reopened.run->checked());
    EXPECT_EQ(reopened.runfile->text(), "C:\\tools\\restart site.bat");
    EXPECT_FALSE(reopened.CheckBox4->checked());
}

TEST_F(Form2Test, SaveRefusesAGraveAccentNamingTheEntry) {
    TForm2& form = open();
    form.key->setText("ok");
    // The grave accent separates the fields of a saved line, so a value containing one would be
    // cut apart on loading. This edit has no label in the window, and the message names it by its
    // caption from the table.
    form.runfile->setText("C:\\a`b.exe");
    form.Button1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{SeparatorInEntryMessage("指定程序")});
    EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
}

TEST_F(Form2Test, FailedSaveShowsTheErrorAndNoSuccess) {
    TForm2& form = open();
    form.key->setText("ok");
    // Saves once without hindrance, so that there is a file with known bytes to compare after the
    // failure.
    form.Button1->click();
    form.jg->setText("60");
    {
        // A share mode of 0 makes every other attempt to open the file fail while the handle is
        // open. It has to be closed before ReadBytes below, which could not open the file either.
        HANDLE hold =
            CreateFileA(kSettingsFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hold, INVALID_HANDLE_VALUE);
        form.Button1->click();
        CloseHandle(hold);
    }
    // The first box is the success of the earlier save, the second the error. The window's 60 for
    // jg must not have reached the file, not even in part.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(boxes_[1].text, "保存成功");
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
    EXPECT_TRUE(form.visible()) << "the program carries on";
}

TEST_F(Form2Test, StartRunsItsChecksAndStartsTheMonitorWithoutSaving) {
    TForm2& form = open();
    form.key->setText("ok");
    form.Button2->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(kBadAddressMessage)});
    EXPECT_EQ(environment_.starts, 0);

    form.url->setText("http://www.example.com/");
    form.Button2->click();
    EXPECT_EQ(environment_.starts, 1);
    EXPECT_EQ(boxes_.size(), 1u) << "a monitor that starts says nothing";
    EXPECT_FALSE(std::filesystem::exists(kSettingsFile)) << "Start does not save";

    // The fake noted the running monitor at the first start. The window must ask for it before
    // starting, which the unchanged count shows.
    form.Button2->click();
    EXPECT_EQ(environment_.starts, 1) << "no second monitor";
    EXPECT_EQ(boxes_.back().text, kMonitorAlreadyRunningMessage);

    // Cleared first, since otherwise the window would answer that a monitor already runs and would
    // not come to the failure. The failure's text is then shown as the environment gave it.
    environment_.running = std::nullopt;
    environment_.startFailure = "找不到监控程序";
    form.Button2->click();
    EXPECT_EQ(boxes_.back().text, "找不到监控程序");
}

TEST_F(Form2Test, PauseStopsARunningMonitorAndOtherwiseSaysNoneRuns) {
    TForm2& form = open();
    // Five Pauses follow, with one box each: nothing runs, the service is stopped, nothing runs
    // again, the service does not stop in time, and stopping is not allowed. Start runs the
    // service because CheckBox4 is checked by default.
    form.Button3->click();
    form.key->setText("ok");
    form.url->setText("http://www.example.com/");
    form.Button2->click();
    form.Button3->click();
    form.Button3->click();
    environment_.running = MonitorMode::Service;
    environment_.stopsInTime = false;
    form.Button3->click();
    // running needs no new value here: a stop that took too long left it set, so this Pause finds
    // the service again.
    environment_.stopAllowed = false;
    form.Button3->click();
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"监控服务未运行", "监控服务已停止", "监控服务未运行",
                                        std::string(kMonitorStillRunningMessage),
                                        kPauseNeedsAdministratorMessage}));
}

// What the window says is true: a monitor running with the saved file is not "unsaved" from
// the first moment; the mode box alone is no unsaved change (Start's way, not a setting); Start
// and Pause say what they wait for; Pause names what it stopped; a file that cannot be opened
// is said with its path.
TEST_F(Form2Test, TheStatusAndTheBoxesSayWhatIsTrue) {
    std::filesystem::create_directory(kSettingsFolder);
    // Written before the window opens, so that the window's values and the file agree from the
    // start.
    WriteBytes(kSettingsFile, kSavedDefaultsWithKeyword);
    environment_.running = MonitorMode::Process;
    TForm2& form = open();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText) << "as it opens";
    form.CheckBox4->setChecked(!form.CheckBox4->checked());
    // The panel is brought up to date on a tick, so the test gives one instead of waiting for the
    // timer.
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText) << "the mode box alone";

    std::vector<std::string> whileWaiting;
    // Reads the panel from inside the wait, when the text for waiting is showing. A click returns
    // only after its wait is over, so the list is complete when it is compared below.
    environment_.whileWaiting = [&] { whileWaiting.push_back(form.StatusBar1->panelText(0)); };
    // Start would refuse while a monitor runs. CheckBox4 was turned off above, so this one starts
    // as a process, and Pause must then name the process and not the service.
    environment_.running = std::nullopt;
    form.url->setText("http://www.example.com/");
    form.Button2->click();
    form.Button3->click();
    EXPECT_EQ(whileWaiting, (std::vector<std::string>{kStartingStatus, kPausingStatus}));
    environment_.openResult = ConsoleEnvironment::Opened::NoProgram;
    form.Label7->click();
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{std::string(kMonitorProcessStoppedMessage),
                                        CannotOpenMessage(MonitorPaths::Fixed().logFile, false)}));
}

TEST_F(Form2Test, StartRunsTheMonitorAsTheServiceBoxSays) {
    TForm2& form = open();
    form.key->setText("ok");
    form.url->setText("http://www.example.com/");
    // The first half rests on the box being checked by default, so the test stops here if it is
    // not.
    ASSERT_TRUE(form.CheckBox4->checked());
    form.Button2->click();
    EXPECT_TRUE(environment_.startedAsService);
    // Without this Pause the second Start would find a monitor running and leave startedAsService
    // as it was.
    form.Button3->click();
    form.CheckBox4->setChecked(false);
    form.Button2->click();
    EXPECT_FALSE(environment_.startedAsService);
    EXPECT_EQ(environment_.starts, 2);
}

TEST_F(Form2Test, WindowAnswersWhileStartWaitsAndIgnoresAnotherStartOrPause) {
    TForm2& form = open();
    form.key->setText("ok");
    form.url->setText("http://www.example.com/");
    bool answered = false;
    bool busy = false;
    // Runs on the thread that does the waiting. A message sent from there is answered only if the
    // window's own thread goes on handling messages, so an answer within two seconds shows that
    // Start does not block the window.
    environment_.whileWaiting = [&] {
        busy = application_.busy();
        DWORD_PTR length = 0;
        // The call returns 0 on a time-out, so its result is tested as well as the length; a
        // length above 0 means that the window reported its title.
        answered = SendMessageTimeoutW(form.handle(), WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 2000,
                                       &length) != 0 &&
                   length > 0;
        // Both clicks reach their buttons during the wait and must do nothing. The counts below
        // show it: still one start, and no stop although Pause was clicked.
        SendMessageTimeoutW(form.Button2->handle(), BM_CLICK, 0, 0, SMTO_BLOCK, 2000, nullptr);
        SendMessageTimeoutW(form.Button3->handle(), BM_CLICK, 0, 0, SMTO_BLOCK, 2000, nullptr);
    };
    form.Button2->click();
    EXPECT_TRUE(answered) << "the window did not answer while Start waited";
    EXPECT_TRUE(busy);
    EXPECT_FALSE(application_.busy());
    EXPECT_EQ(environment_.starts, 1);
    EXPECT_EQ(environment_.stops, 0);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Form2Test, ClosingTheWindowWhileStartWaitsEndsTheProgramOnceStartIsDone) {
    TForm2& form = open();
    form.key->setText("ok");
    form.url->setText("http://www.example.com/");
    // The start fails as well, so there would be a message to show. Without a failure the empty
    // list of boxes would prove nothing, since a start that works is silent anyway.
    environment_.startFailure = "找不到监控程序";
    environment_.whileWaiting = [&] {
        SendMessageTimeoutW(form.handle(), WM_CLOSE, 0, 0, SMTO_BLOCK, 2000, nullptr);
    };
    form.Button2->click();
    EXPECT_FALSE(form.visible());
    EXPECT_TRUE(boxes_.empty()) << "nothing is shown over a closed window";
    MSG quit;
    // Looks in the queue for the quit message alone. PM_REMOVE takes it out, so that it does not
    // stay behind for a later test on the same thread.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the program still ends";
}

// A short state in the panel; the last log line whole in its tool tip.
TEST_F(Form2Test, StatusPanelShowsWhatRunsAndItsTipTheLastLogLine) {
    std::filesystem::create_directory(kSettingsFolder);
    // Two lines, so that the tip has to pick the last one and leave the line break at the file's
    // end aside.
    WriteBytes(MonitorPaths::Fixed().logFile,
               "2026-12-16 09:59:00 +08:00 监控启动\r\n"
               "2026-12-16 10:00:00 +08:00 监控停止\r\n");
    TForm2& form = open();
    EXPECT_EQ(form.StatusBar1->panelText(0), kNotRunningText);
    EXPECT_EQ(form.StatusBar1->hint(),
              std::string(kNotRunningText) + "\r\n2026-12-16 10:00:00 +08:00 监控停止");

    form.key->setText("ok");
    form.url->setText("http://www.example.com/");
    form.Button2->click();
    // Start itself must bring the panel up to date, as no tick comes between. Only the beginning
    // is compared, so more may follow the state.
    EXPECT_TRUE(form.StatusBar1->panelText(0).starts_with(kServiceRunningText))
        << "at once after Start";
    form.Button3->click();
    EXPECT_TRUE(form.StatusBar1->panelText(0).starts_with(kNotRunningText));

    environment_.running = MonitorMode::Process;
    // The long first line pushes the last one thousands of bytes into the file, and the last line
    // is itself over 300 characters. The tip must start at that line's beginning and not cut its
    // end.
    WriteBytes(MonitorPaths::Fixed().logFile, std::string(5000, 'x') +
                                                  "\r\n2026-12-16 10:01:00 +08:00 " +
                                                  std::string(300, 'y') + "\r\n");
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText);
    EXPECT_EQ(form.StatusBar1->hint(), std::string(kProcessRunningText) +
                                           "\r\n2026-12-16 10:01:00 +08:00 " +
                                           std::string(300, 'y'))
        << "the whole line";

    // Without a log the tip is the state alone, with no line break after it.
    std::filesystem::remove(MonitorPaths::Fixed().logFile);
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText);
    EXPECT_EQ(form.StatusBar1->hint(), kProcessRunningText);
}

// Start does not save: while the monitor runs with the file as saved, the panel says that the
// window's changes are not in it, until they are saved.
TEST_F(Form2Test, StatusPanelSaysWhenTheMonitorRunsWithOtherValuesThanTheWindows) {
    TForm2& form = open();
    form.url->setText("http://www.example.com/");
    form.key->setText("ok");
    form.Button1->click();
    // Set directly instead of through Start, since only the panel's view of a running monitor
    // matters here.
    environment_.running = MonitorMode::Process;
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText);
    // Changed in the window only; the file still has 120. The panel then shows the warning while
    // the tip goes on saying what runs.
    form.jg->setText("15");
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kUnsavedWhileRunningText);
    EXPECT_NE(form.StatusBar1->hint().find(kProcessRunningText), std::string::npos);
    form.Button1->click();
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kProcessRunningText) << "saved";
    environment_.running = std::nullopt;
    // Again an unsaved change, but with no monitor running. It must not bring the warning back.
    form.jg->setText("20");
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0), kNotRunningText) << "nothing runs with them";
}

// From the monitor's own word, its metrics file: when the last check ended, and a monitor that
// has not checked for three intervals and its time-out seems to have stopped. The window's
// time-out box says nothing of the monitor's.
TEST_F(Form2Test, StatusPanelSaysWhenTheLastCheckEndedAndWhenMonitoringSeemsToHaveStopped) {
    std::filesystem::create_directory(kSettingsFolder);
    // Taken once, so that all the times in this test count from the same moment.
    const Timestamp now = TimestampNow();
    // Writes a metrics file whose last check ended that many seconds ago, with an interval of 60 s
    // and a time-out of 8 s, and returns that moment as local text for the comparisons. The lines
    // in found are added at the end; without them the file does not say how the check went.
    const auto checkedSecondsAgo = [&](std::int64_t seconds,
                                       const std::string& found = "") -> std::string {
        const std::int64_t checked = now.utcSeconds - seconds;
        const std::string label = "{url=\"http://www.example.com/\"} ";
        WriteBytes(MonitorPaths::Fixed().metricsFile,
                   "# HELP brenvolt_monitor_running Whether the monitor runs.\n"
                   "brenvolt_monitor_running" +
                       label +
                       "1\n"
                       "brenvolt_interval_seconds" +
                       label +
                       "60\n"
                       "brenvolt_timeout_seconds" +
                       label +
                       "8\n"
                       "brenvolt_last_check_timestamp_seconds" +
                       label + std::to_string(checked) + "\n" + found);
        return LocalText(checked, now.offsetSeconds);
    };
    environment_.running = MonitorMode::Process;
    const std::string recent = checkedSecondsAgo(10);
    TForm2& form = open();
    // Far above the 8 s in the metrics file. If the stall rule took its time-out from this box,
    // the old check near the end of the test would still count as recent.
    form.cs->setText("99999");
    form.Timer1->tick();
    // Of a text such as 2026-12-16 10:00:00 +08:00, substr(11, 8) is the time of day, 10:00:00.
    // The stalled message further down uses substr(5, 14), which is 12-16 10:00:00, with the day.
    EXPECT_EQ(form.StatusBar1->panelText(0),
              std::string(kProcessRunningText) + " 最近检测 " + recent.substr(11, 8))
        << "what it found is not in this file";
    // Two values together decide the word: a failed check without an outage is 失败, and the same
    // check during an outage is 故障中. Slowness is named for a check that succeeded. These lines
    // carry no url label, unlike the ones above, and must be read all the same.
    const struct {
        const char* found;
        const char* said;
    } findings[] = {
        {"brenvolt_up 1\nbrenvolt_outage 0\n", " 正常"},
        {"brenvolt_up 0\nbrenvolt_outage 0\n", " 失败"},
        {"brenvolt_up 0\nbrenvolt_outage 1\n", " 故障中"},
        {"brenvolt_up 1\nbrenvolt_outage 0\nbrenvolt_slow 1\n", " 响应慢"},
    };
    for (const auto& finding : findings) {
        const std::string checked = checkedSecondsAgo(10, finding.found);
        form.Timer1->tick();
        EXPECT_EQ(form.StatusBar1->panelText(0), std::string(kProcessRunningText) + " 最近检测 " +
                                                     checked.substr(11, 8) + finding.said);
    }
    // Half an hour ahead. During maintenance the panel gives its end in place of the last check's
    // time, although the file still has that check.
    const std::int64_t maintenanceEnd = now.utcSeconds + 1800;
    checkedSecondsAgo(
        10, "brenvolt_maintenance_end_timestamp_seconds " + std::to_string(maintenanceEnd) + "\n");
    form.Timer1->tick();
    // With its date when it ends tomorrow (a test run after 23:30).
    EXPECT_EQ(form.StatusBar1->panelText(0), std::string(kProcessRunningText) + " 维护中，至 " +
                                                 LocalMinutesFrom(maintenanceEnd, now));

    // Beyond the rule, and the 15 s the metrics file may wait.
    const std::string old = checkedSecondsAgo(AllowedFileSilenceSeconds(60, 8) + 1);
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0),
              std::string("监控似乎已停止（最近检测 ") + old.substr(5, 14) + "）");

    // The old metrics file stays in place. With nothing running, the same silence is no sign of
    // trouble, and the panel gives the plain state with the time of the last check.
    environment_.running = std::nullopt;
    form.Timer1->tick();
    EXPECT_EQ(form.StatusBar1->panelText(0),
              std::string(kNotRunningText) + " 最近检测 " + old.substr(11, 8))
        << "a monitor that does not run has not stopped checking";
}

// The tools run the monitoring program with the window's values, saved or not, and show what
// it printed; the Start checks come first.
TEST_F(Form2Test, CheckNowChecksTheWindowsValuesThroughTheMonitoringProgram) {
    TForm2& form = open();
    form.CheckNow1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(kBadAddressMessage)})
        << "Start's own check";
    EXPECT_EQ(environment_.commands, 0);

    form.url->setText("http://www.example.com/unsaved");
    form.key->setText("welcome");
    boxes_.clear();
    form.CheckNow1->click();
    EXPECT_EQ(environment_.commandArguments, "--check-once -");
    const SettingsView view(form);
    // Builds the expected input from the window's own values. The view has no item for the time
    // zone, as no control shows it, so that line is added by hand; it is empty because there is no
    // schedule.
    const ItemsByFile files = SplitByFile(view.items());
    EXPECT_EQ(environment_.commandInput,
              FormatSettings(files.first) + FormatSettings(files.more) + "2`whsq`\r\n")
        << "both files' lines, one after the other, the schedule's zone last";
    // Looks for the address in plain text too, since the comparison above would also hold if the
    // view itself had read a wrong value.
    EXPECT_NE(environment_.commandInput.find("2`url`http://www.example.com/unsaved\r\n"),
              std::string::npos);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{std::string("检测结果：正常\r\n监控网址：x\r\n") +
                                       kToolUsedUnsavedValues});
    EXPECT_FALSE(std::filesystem::exists(kSettingsFile)) << "nothing saved";
    // After a save the window and the file agree, so the note under the result must change from
    // unsaved to saved values.
    form.Button1->click();
    boxes_.clear();
    form.CheckNow1->click();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{std::string("检测结果：正常\r\n监控网址：x\r\n") +
                                       kToolUsedSavedValues});

    // Stands for a program that could not be started. The box then has the reason alone, without
    // the note about the values used.
    environment_.commandRun = {false, false, 0, "", "无法启动监控程序：拒绝访问。"};
    boxes_.clear();
    form.CheckNow1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"无法启动监控程序：拒绝访问。"});

    environment_.refusal = "拒绝以管理员权限运行监控程序：x";
    boxes_.clear();
    form.CheckNow1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"拒绝以管理员权限运行监控程序：x"});
    // The runs were one with unsaved values, one with saved values and one that failed to start,
    // which the fake counts too. The refusal must come before a fourth.
    EXPECT_EQ(environment_.commands, 3) << "a refused program is not run";
}

TEST_F(Form2Test, WhileAToolRunsTheStatusSaysSoTheToolsAreGreyedAndASecondClickIsIgnored) {
    TForm2& form = open();
    form.url->setText("http://www.example.com/");
    form.key->setText("welcome");
    // A test message needs a gateway; without one the command would end in a box and not run the
    // tool.
    form.smsurl->setText("http://sms.example/?m={msg}");
    std::string statusMeanwhile;
    bool greyedMeanwhile = false;
    environment_.whileCommand = [&](HANDLE) {
        statusMeanwhile = form.StatusBar1->panelText(0);
        greyedMeanwhile = !form.CheckNow1->enabled() && !form.SendTestMessage1->enabled();
        // Sends the menu command straight to the window, past the greyed items, so the command
        // itself has to refuse. SendMessage returns only when the window has dealt with it, so
        // both attempts fall within the run.
        SendMessageA(form.handle(), WM_COMMAND, MAKEWPARAM(form.CheckNow1->id(), 0), 0);
        SendMessageA(form.handle(), WM_COMMAND, MAKEWPARAM(form.SendTestMessage1->id(), 0), 0);
    };
    form.SendTestMessage1->click();
    EXPECT_EQ(environment_.commandArguments, "--test-alert -");
    EXPECT_EQ(statusMeanwhile, kSendingTestMessageText);
    EXPECT_TRUE(greyedMeanwhile);
    EXPECT_EQ(environment_.commands, 1) << "never a second run at once";
    // The items and the panel must come back once the tool has ended, or no second tool could be
    // chosen.
    EXPECT_TRUE(form.CheckNow1->enabled() && form.SendTestMessage1->enabled());
    EXPECT_NE(form.StatusBar1->panelText(0), kSendingTestMessageText);

    // The hook is still in place, so statusMeanwhile now holds the other tool's text. Its own
    // attempts at a second run are ignored again, and the count rises by one only.
    form.CheckNow1->click();
    EXPECT_EQ(statusMeanwhile, kCheckingText);
    EXPECT_EQ(environment_.commands, 2);
}

// Maintenance from the tools menu: the monitoring program orders it and its line is shown.
TEST_F(Form2Test, MaintenanceFromTheToolsMenuIsOrderedByTheMonitoringProgram) {
    TForm2& form = open();
    // The address and keyword are left at their defaults, which Start's checks would refuse, so
    // maintenance must work without those checks. The printed line ends in a line break, which the
    // box leaves out.
    environment_.commandRun = {true, false, 0, "维护开始：至 2026-12-16 10:30:10 +08:00\r\n", ""};
    form.Maintenance30->click();
    EXPECT_EQ(environment_.commandArguments, "--maintenance 30m");
    EXPECT_EQ(environment_.commandInput, "") << "no settings go with it";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"维护开始：至 2026-12-16 10:30:10 +08:00"});
    form.Maintenance120->click();
    // The two hours go out as 2h, not as 120m.
    EXPECT_EQ(environment_.commandArguments, "--maintenance 2h");
    form.EndMaintenance1->click();
    EXPECT_EQ(environment_.commandArguments, "--maintenance end");
    environment_.refusal = "拒绝以管理员权限运行监控程序：x";
    boxes_.clear();
    form.Maintenance60->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"拒绝以管理员权限运行监控程序：x"});
    // Counts 30 minutes, two hours and the end; the refused hour was not run.
    EXPECT_EQ(environment_.commands, 3);
}

TEST_F(Form2Test, ATestMessageWithoutAGatewaySaysSoAndRunsNothing) {
    TForm2& form = open();
    form.url->setText("http://www.example.com/");
    form.key->setText("welcome");
    // Blanks alone count as no gateway. The address and the keyword are filled in, so that no
    // other check speaks first.
    form.smsurl->setText("  ");
    form.SendTestMessage1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kNoGatewayForTestMessage});
    EXPECT_EQ(environment_.commands, 0);
}

TEST_F(Form2Test, ClosingTheWindowWhileAToolRunsEndsTheProgramAndShowsNoBox) {
    TForm2& form = open();
    form.url->setText("http://www.example.com/");
    form.key->setText("welcome");
    bool cancelled = false;
    environment_.whileCommand = [&](HANDLE cancel) {
        // Posted and not sent, so that this thread goes straight on to wait for the cancel event
        // while the window's thread handles the close.
        PostMessageA(form.handle(), WM_CLOSE, 0, 0);
        // The wait has a limit, so that a close that does not cancel the tool fails the test and
        // does not hang it.
        cancelled = WaitForSingleObject(cancel, 10000) == WAIT_OBJECT_0;
    };
    form.CheckNow1->click();
    EXPECT_TRUE(cancelled) << "the program is told to end";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(application_.terminated());
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the program ends once the tool has given up";
}

TEST_F(Form2Test, LinksOpenTheLogAndTheHomePageWithTheShell) {
    TForm2& form = open();
    form.Label7->click();
    form.Label8->click();
    // The command the menu item would send when chosen; it must lead to the same page as the link.
    SendMessageA(form.handle(), WM_COMMAND, MAKEWPARAM(form.VisitSite1->id(), 0), 0);
    ASSERT_EQ(environment_.opened.size(), 3u);
    EXPECT_EQ(environment_.opened[0].target, "c:\\qelconfig\\brenvoltlog.txt");
    EXPECT_EQ(environment_.opened[1].target, kHomePage);
    EXPECT_EQ(environment_.opened[2].target, kHomePage);
    for (const auto& opened : environment_.opened) EXPECT_EQ(opened.owner, form.handle());
    EXPECT_TRUE(boxes_.empty());
}

// Made fresh by the monitoring program, or the last one; none when nothing was recorded yet.
TEST_F(Form2Test, TheReportLinkHasTheReportMadeAndOpensItOrSaysThereIsNone) {
    TForm2& form = open();
    // A report made anew and an earlier one are treated alike: either way the file is opened and
    // nothing is said.
    for (const auto report :
         {ConsoleEnvironment::Report::Fresh, ConsoleEnvironment::Report::Last}) {
        environment_.report = report;
        // Emptied in each round, so that the size of 1 counts this round's opening alone.
        environment_.opened.clear();
        form.Label9->click();
        ASSERT_EQ(environment_.opened.size(), 1u);
        EXPECT_EQ(environment_.opened[0].target, "c:\\qelconfig\\brenvoltreport.html");
        EXPECT_EQ(environment_.opened[0].owner, form.handle());
    }
    EXPECT_EQ(environment_.reports, 2);
    EXPECT_TRUE(boxes_.empty());

    environment_.report = ConsoleEnvironment::Report::NothingRecorded;
    environment_.opened.clear();
    form.Label9->click();
    EXPECT_TRUE(environment_.opened.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, kNothingRecordedMessage);
}

// An elevated console runs no monitoring program that others could change: it says why.
TEST_F(Form2Test, TheReportLinkRunsNoMonitoringProgramThatWasRefused) {
    TForm2& form = open();
    environment_.refusal = MonitorProgramOthersCanChangeMessage("C:\\Users\\Public\\Brenvolt");
    form.Label9->click();
    // The refusal has to be asked for before the report is made, since making it runs the
    // monitoring program. An older report is not opened in its place.
    EXPECT_EQ(environment_.reports, 0);
    EXPECT_TRUE(environment_.opened.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, *environment_.refusal);
}

// Save asks the machine for each service the repair ladder would restart.
TEST_F(Form2Test, SaveRefusesAServiceThisMachineDoesNotHave) {
    TForm2& form = open();
    form.key->setText("ok");
    // The fake takes a service for present unless it is named here, so W3SVC passes. The names
    // below are separated by the wide semicolon and must be looked up one by one.
    environment_.missingServices = {"Tomcat9"};
    form.xffw->setText("W3SVC；Tomcat9");
    form.Button1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"服务“Tomcat9”不存在"});
    EXPECT_FALSE(std::filesystem::exists(kMoreSettingsFile)) << "nothing written";
    boxes_.clear();
    // The monitor's own service has a message of its own. Tomcat9 is still missing from the
    // machine but no longer named, so it cannot be the cause.
    form.xffw->setText("W3SVC；BrenvoltMonitor");
    form.Button1->click();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"修复时重启的服务不能包含监控服务本身（BrenvoltMonitor）"});
    boxes_.clear();
    form.xffw->setText("W3SVC");
    form.xfdd->setText("5");
    form.Button1->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"保存成功"});
    // Searches for three lines in a row, which also shows that the empty xfc is written between
    // the other two. The wait of 5 lies within its range of 1 to 600.
    EXPECT_NE(ReadBytes(kMoreSettingsFile).find("2`xffw`W3SVC\r\n2`xfc`\r\n2`xfdd`5\r\n"),
              std::string::npos);
}

// The schedule is saved with the machine's time zone, which stays while the schedule does: a
// zone changed since by another user is not taken on at a later save.
TEST_F(Form2Test, TheScheduleIsSavedWithTheTimeZoneItWasWrittenIn) {
    TForm2& form = open();
    form.key->setText("ok");
    // Reads the zone from the saved file. The text searched for has seven characters, so the value
    // runs from at + 7 to the next carriage return. A missing line gives none, which keeps it
    // apart from a line with an empty zone.
    const auto savedZone = [&] {
        const std::string more = ReadBytes(kMoreSettingsFile);
        const std::size_t at = more.find("2`whsq`");
        return at == std::string::npos ? std::string("none")
                                       : more.substr(at + 7, more.find('\r', at) - at - 7);
    };
    form.whsd->setText("每天 03:00-04:00");
    form.Button1->click();
    EXPECT_EQ(savedZone(), "China Standard Time");
    environment_.zone = "W. Europe Standard Time";
    // Another entry changes and the file is written again, but the schedule's text is the same.
    // Its hours were meant in the first zone, so taking the new one would move them.
    form.jg->setText("60");
    form.Button1->click();
    EXPECT_EQ(savedZone(), "China Standard Time") << "the schedule as it was";
    form.whsd->setText("每天 02:00-04:00");
    form.Button1->click();
    EXPECT_EQ(savedZone(), "W. Europe Standard Time") << "a schedule written anew";
    form.whsd->setText("");
    form.Button1->click();
    EXPECT_EQ(savedZone(), "") << "no schedule, no zone";
    // One box for each of the four saves: the changed zone is taken on or left out without a word
    // to the user.
    EXPECT_EQ(boxTexts(), std::vector<std::string>(4, "保存成功"));
}

TEST_F(Form2Test, ClosingWithoutSavingLeavesTheFileAsItWas) {
    std::filesystem::create_directory(kSettingsFolder);
    WriteBytes(kSettingsFile, kSavedDefaultsWithKeyword);
    TForm2& form = open();
    // A change that would show in the file if closing the window saved it.
    form.jg->setText("999");
    form.close();
    EXPECT_FALSE(form.visible());
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "closing ends the program";
    EXPECT_EQ(ReadBytes(kSettingsFile), kSavedDefaultsWithKeyword);
}

TEST_F(Form2Test, OwnedComponentsAreTheLayoutInCreationOrder) {
    TForm2& form = open();
    std::vector<std::string> names;
    for (const TComponent* component : form.components()) names.push_back(component->name());
    // The whole list is compared, so a component added, removed, renamed or created elsewhere in
    // the order fails the test. The form owns them all directly, including those inside tabs and
    // groups, the menu items and the timer. The entries' names are also the names in the settings
    // files, and they come in the order of the two tables; the time zone is absent, as it has no
    // control.
    EXPECT_EQ(names, (std::vector<std::string>{"PageControl1",
                                               "TabSheet1",
                                               "Label1",
                                               "Label3",
                                               "Label2",
                                               "Label4",
                                               "Label5",
                                               "Label6",
                                               "Label7",
                                               "Label9",
                                               "url",
                                               "jg",
                                               "key",
                                               "cs",
                                               "err",
                                               "GroupBox1",
                                               "run",
                                               "runfile",
                                               "reboot",
                                               "sms",
                                               "smsurl",
                                               "cpu",
                                               "mem",
                                               "CheckBox4",
                                               "Button1",
                                               "Button2",
                                               "Button3",
                                               "TabSheet3",
                                               "whsd",
                                               "Label10",
                                               "qrjg",
                                               "Label11",
                                               "pzurl",
                                               "Label12",
                                               "xturl",
                                               "Label13",
                                               "xffw",
                                               "xfc",
                                               "xfdd",
                                               "Label14",
                                               "xfsx",
                                               "Label15",
                                               "Label16",
                                               "ztm",
                                               "mxyz",
                                               "bhbc",
                                               "yzfs",
                                               "TabSheet2",
                                               "Label8",
                                               "Memo1",
                                               "StatusBar1",
                                               "MainMenu1",
                                               "N2",
                                               "CheckNow1",
                                               "SendTestMessage1",
                                               "Maintenance30",
                                               "Maintenance60",
                                               "Maintenance120",
                                               "EndMaintenance1",
                                               "N1",
                                               "VisitSite1",
                                               "Timer1"}));
}

}  // namespace
}  // namespace brenvolt
