/*
 * Builds the settings window and carries out its buttons, links and menu commands. Control names
 * double as keys into the settings table, so a SettingsView over the window can be loaded from,
 * compared with and written to the two settings files. Work on the monitor goes through
 * environment_ inside waitForMonitor, which sets commandRunning_ so that a second command is
 * ignored meanwhile. The status panel is drawn by showMonitorStatus alone, and onDemandStatus_
 * takes precedence there while it is set. FormShow must have loaded the files before anything
 * compares the window with them.
 */
#include "console/Unit2.h"

#include "brenvolt/product.h"
#include "components/application.h"
#include "console/product_description.h"
#include "console/settings_view.h"
#include "console/site.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/unique_handle.h"
#include "record/monitor_paths.h"
#include "settings/repair_settings.h"
#include "settings/input_checks.h"
#include "settings/paths.h"
#include "settings/setting_names.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"

namespace brenvolt {
namespace {

constexpr COLORREF kLinkColor = RGB(0, 0, 255);

// Handlers are members; the controls call them with themselves as sender.
template <class Form>
TNotifyEvent Handler(Form* form, void (Form::*handler)(TComponent&)) {
    // The closure keeps the bare form pointer, so it may only be stored where it cannot outlive
    // the form, as in the form's own components.
    return [form, handler](TComponent& sender) { (form->*handler)(sender); };
}

}  // namespace

// Lays the window out in layout pixels and wires the handlers. The order of creation matters to
// assistive technology: a box without a name of its own takes that of the label before it.
TForm2::TForm2(TApplication& application, ConsoleEnvironment& environment)
    : TForm(application, "Form2"), environment_(environment) {
    // The schedule's time zone has no control in the window, so it is held in a list of its own.
    // keepScheduleZone takes the front of that list and relies on this entry being there.
    scheduleZone_.add(setting::kMaintenanceZone, ItemClass::LabeledEdit);
    setText("Brenvolt网站运行监控精灵V" BRENVOLT_PRODUCT_VERSION_TEXT " - 用技术弥补你网站的缺陷");
    setFont(FontStyle{"宋体", 12});

    PageControl1 = &create<TPageControl>("PageControl1", *this, Bounds{0, 0, 563, 391});
    TabSheet1 = &create<TTabSheet>("TabSheet1", *PageControl1, "  设置  ");
    TTabSheet& settingsTab = *TabSheet1;
    Label1 = &create<TLabel>("Label1", settingsTab, 151, 44, "秒");
    Label3 = &create<TLabel>("Label3", settingsTab, 359, 43, "秒");
    Label2 = &create<TLabel>("Label2", settingsTab, 215, 148, "次，执行以下操作");
    Label4 = &create<TLabel>("Label4", settingsTab, 215, 101, "%时，计1次错误");
    Label5 = &create<TLabel>("Label5", settingsTab, 215, 123, "%时，计1次错误");
    Label6 = &create<TLabel>("Label6", settingsTab, 272, 69,
                             "如果监控的网页运行正确，返回值包含的关键字");
    Label7 = &link("Label7", settingsTab, 32, 331, "查看监控日志",
                   FontStyle{"宋体", 12, true, true}, &TForm2::Label7Click);
    // Beside the log's link, in its style.
    Label9 = &link("Label9", settingsTab, 128, 331, "查看监控报告",
                   FontStyle{"宋体", 12, true, true}, &TForm2::Label9Click);

    // Each bounds is that of the box alone; the label is placed to its left. Here the label starts
    // at 104 - 3 - 60 = 41 and its top is 17 + (18 - 12) / 2 = 20, unless the text needs more than
    // 60 and pushes the start further left.
    url = &labeledEdit(setting::kUrl, settingsTab, Bounds{104, 17, 417, 18}, 60);
    url->setHint("选择一个典型的网页进行监控即可，该网页运行是否正常代表网站运行是否正常");
    jg = &labeledEdit(setting::kInterval, settingsTab, Bounds{104, 42, 41, 18}, 84);
    key = &labeledEdit(setting::kKeyword, settingsTab, Bounds{104, 66, 162, 18}, 72);
    cs = &labeledEdit(setting::kTimeout, settingsTab, Bounds{312, 41, 41, 18}, 84);
    err = &labeledEdit(setting::kFailureLimit, settingsTab, Bounds{168, 144, 41, 18}, 144);

    GroupBox1 = &create<TGroupBox>("GroupBox1", settingsTab, Bounds{32, 178, 489, 105},
                                   " 当网页运行失败或错误次数到达指定次数时，进行以下操作 ");
    run = &checkBox(setting::kRunProgram, *GroupBox1, Bounds{34, 26, 97, 17});
    runfile = &edit(setting::kProgramPath, *GroupBox1, Bounds{136, 24, 337, 18});
    reboot = &checkBox(setting::kRestart, *GroupBox1, Bounds{34, 76, 97, 17});
    sms = &checkBox(setting::kSms, *GroupBox1, Bounds{34, 53, 143, 17});
    smsurl = &edit(setting::kGateways, *GroupBox1, Bounds{168, 52, 306, 18});
    // Named by the check boxes in front of them: no label of their own comes before them.
    runfile->setAccessibleName(run->text());
    smsurl->setAccessibleName(sms->text());

    cpu = &labeledEdit(setting::kCpuThreshold, settingsTab, Bounds{168, 97, 41, 18}, 78);
    mem = &labeledEdit(setting::kMemoryThreshold, settingsTab, Bounds{168, 120, 41, 18}, 84);
    cpu->setHint("每次检测时占用率达到此值计 1 次错误；101 表示不监视 CPU");
    mem->setHint("每次检测时占用率达到此值计 1 次错误；101 表示不监视内存");
    CheckBox4 = &checkBox(setting::kAsService, settingsTab, Bounds{32, 308, 145, 17});
    Button1 = &create<TButton>("Button1", settingsTab, Bounds{208, 305, 87, 41}, "保存设置");
    Button1->onClick = Handler(this, &TForm2::Button1Click);
    Button2 = &create<TButton>("Button2", settingsTab, Bounds{328, 306, 81, 39}, "启动监控");
    Button2->onClick = Handler(this, &TForm2::Button2Click);
    Button3 = &create<TButton>("Button3", settingsTab, Bounds{440, 305, 81, 39}, "暂停监控");
    Button3->onClick = Handler(this, &TForm2::Button3Click);

    createAdvancedTab();

    TabSheet2 = &create<TTabSheet>("TabSheet2", *PageControl1, "  功能说明 ");
    Label8 = &link("Label8", *TabSheet2, 75, 9,
                   std::string("软件主页与购买：") + kMakerName + " " + kHomePage,
                   FontStyle{"宋体", 15, false, true}, &TForm2::Label8Click);
    Memo1 = &create<TMemo>("Memo1", *TabSheet2, Bounds{3, 32, 547, 308}, ProductDescription(),
                           MemoOptions{true, EditBorder::None});
    Memo1->setBackground(COLOR_BTNFACE);
    // Else it would take the name of the link above it.
    Memo1->setAccessibleName(TabSheet2->plainCaption());

    // The bar begins where the page control ends, at 391. The second panel runs from 350 to the
    // right edge, since the last panel ignores its width of 50.
    StatusBar1 = &create<TStatusBar>(
        "StatusBar1", *this, Bounds{0, 391, 563, 19},
        std::vector<TStatusPanel>{{350, ""}, {50, std::string("技术支持：") + kHomePage}});

    MainMenu1 = &create<TMainMenu>("MainMenu1");
    // The tools, before the support menu; not part of the settings file.
    N2 = &create<TMenuItem>("N2", *MainMenu1, "工具(&T)");
    CheckNow1 = &create<TMenuItem>("CheckNow1", *N2, "立即检测一次(&C)");
    CheckNow1->onClick = Handler(this, &TForm2::CheckNow1Click);
    SendTestMessage1 = &create<TMenuItem>("SendTestMessage1", *N2, "发送测试通知(&M)");
    SendTestMessage1->onClick = Handler(this, &TForm2::SendTestMessage1Click);
    Maintenance30 = &create<TMenuItem>("Maintenance30", *N2, "开始维护 30 分钟(&W)");
    Maintenance60 = &create<TMenuItem>("Maintenance60", *N2, "开始维护 1 小时");
    Maintenance120 = &create<TMenuItem>("Maintenance120", *N2, "开始维护 2 小时");
    EndMaintenance1 = &create<TMenuItem>("EndMaintenance1", *N2, "结束维护(&E)");
    // One handler serves the four items and tells them apart by the sender's address, so a new
    // item here also needs a case in MaintenanceClick.
    for (TMenuItem* item : {Maintenance30, Maintenance60, Maintenance120, EndMaintenance1}) {
        item->onClick = Handler(this, &TForm2::MaintenanceClick);
    }
    N1 = &create<TMenuItem>("N1", *MainMenu1, "技术支持与购买");
    VisitSite1 = &create<TMenuItem>("VisitSite1", *N1, std::string("访问官方站点：") + kHomePage);
    VisitSite1->onClick = Handler(this, &TForm2::VisitSite1Click);
    setMenu(*MainMenu1);

    Timer1 = &create<TTimer>("Timer1", *this, kStatusIntervalMilliseconds);
    Timer1->onTimer = Handler(this, &TForm2::Timer1Timer);

    // The height is the page control's 391 plus the status bar's 19. Centring follows because it
    // depends on the final size.
    setClientSize(563, 410);
    centerOnScreen();
    onShow = Handler(this, &TForm2::FormShow);
    onShown = Handler(this, &TForm2::FormShown);
}

// Blue, with the hand cursor, and a link to assistive technology.
TLabel& TForm2::link(std::string_view name, TControl& parent, int left, int top,
                     const std::string& caption, const FontStyle& font,
                     void (TForm2::*handler)(TComponent&)) {
    TLabel& label = create<TLabel>(std::string(name), parent, left, top, caption);
    label.setFont(font);
    label.setTextColor(kLinkColor);
    label.setCursor(IDC_HAND);
    label.onClick = Handler(this, handler);
    label.setLink();
    return label;
}

// The settings' controls, with the texts and states the settings table gives them.
TLabeledEdit& TForm2::labeledEdit(std::string_view name, TControl& parent, const Bounds& bounds,
                                  int labelWidth) {
    // The name serves as both the component's name and the key of the table row. The default text
    // shows until FormShow loads the files over it.
    const SettingEntry& entry = SettingNamed(name);
    return create<TLabeledEdit>(std::string(name), parent, bounds, std::string(entry.defaultText),
                                std::string(entry.label), labelWidth, EditBorder::Flat);
}

TEdit& TForm2::edit(std::string_view name, TControl& parent, const Bounds& bounds) {
    return create<TEdit>(std::string(name), parent, bounds,
                         std::string(SettingNamed(name).defaultText), EditBorder::Flat);
}

TCheckBox& TForm2::checkBox(std::string_view name, TControl& parent, const Bounds& bounds) {
    const SettingEntry& entry = SettingNamed(name);
    return create<TCheckBox>(std::string(name), parent, bounds, std::string(entry.label),
                             CheckedByDefault(entry));
}

void TForm2::showMessage(std::string_view text) {
    application().messageBox(handle(), std::string(text), MB_OK);
}

// Runs before the window appears, so the user first sees the loaded values rather than the
// defaults.
void TForm2::FormShow(TComponent&) {
    EnsureSettingsFolder();
    const SettingsView view(*this);
    LoadSettings(kSettingsFile, SplitByFile(view.items()).first);
    LoadSettings(kMoreSettingsFile, moreItems(view));
    // The schedule as loaded is the baseline by which keepScheduleZone later recognises an edit.
    savedSchedule_ = whsd->text();
    // Only now: before the files are read every entry would differ from them.
    showMonitorStatus();
    // Started last, so that the first tick already compares loaded values with the files.
    Timer1->setEnabled(true);
}

// The folder's rights are tightened once the window is there: before anything the administrator
// does in it can save, and without keeping the window waiting for the security calls.
void TForm2::FormShown(TComponent&) {
    environment_.secureSettingsFolder();
}

// The second file's items: its share of the window plus the zone. Loading, saving, comparing and
// on-demand runs all take the list from here, so the zone is left out of none of them. The
// pointers lead into the view and scheduleZone_, so the view must outlive the list.
std::vector<SettingsItem*> TForm2::moreItems(const SettingsView& view) {
    std::vector<SettingsItem*> items = SplitByFile(view.items()).more;
    for (SettingsItem* zone : scheduleZone_.components()) items.push_back(zone);
    return items;
}

// Decides which time zone is saved with the schedule. An empty schedule clears it, and an edited
// one, or one without a zone, takes the current zone. Otherwise the recorded zone stays: if the
// schedule was saved in zone A and only the address is changed on a machine now in zone B, A is
// kept.
void TForm2::keepScheduleZone() {
    SettingsItem& zone = *scheduleZone_.components().front();
    if (whsd->text().empty()) {
        zone.setText("");
    } else if (whsd->text() != savedSchedule_ || zone.text().empty()) {
        zone.setText(environment_.timeZone());
    }
}

void TForm2::Timer1Timer(TComponent&) {
    showMonitorStatus();
}

void TForm2::showMonitorStatus() {
    const Timestamp now = TimestampNow();
    const std::optional<LastCheck> lastCheck =
        LastCheckOfMonitor(now.utcSeconds, now.offsetSeconds);
    // While a command has its own text on the panel, a timer tick repeats that text instead of
    // replacing it with the monitor's state. The hint stays as it was.
    if (onDemandStatus_) {
        StatusBar1->setPanelText(0, onDemandStatus_);
        return;
    }
    const std::optional<MonitorMode> running = environment_.runningMonitor();
    // The files are compared only when a monitor runs; with none running, unsaved edits mislead
    // nobody. When there are some, the panel shows just the warning, while the hint keeps the
    // monitor's status and adds the warning below it.
    std::string status = MonitorStatusText(running, lastCheck);
    // Start does not save: the monitor runs with the file as it was last saved.
    const bool unsaved = running && windowDiffersFromFiles();
    StatusBar1->setHint(
        MonitorStatusTip(unsaved ? status + "\r\n" + kUnsavedWhileRunningText : status,
                         LastLogLine(MonitorPaths::Fixed().logFile)));
    StatusBar1->setPanelText(0, unsaved ? std::string(kUnsavedWhileRunningText) : status);
}

// True when either file would change if the window were saved now. The erase below drops the mode
// box from the local list only, so ticking it alone does not count as a difference.
bool TForm2::windowDiffersFromFiles() {
    const SettingsView view(*this);  // the files' lists point into it
    ItemsByFile files = SplitByFile(view.items());
    // The mode box is how Start starts the monitor, not a setting it runs with.
    std::erase_if(files.first,
                  [](const SettingsItem* item) { return item->name() == setting::kAsService; });
    return SettingsFileDiffers(kSettingsFile, files.first) ||
           SettingsFileDiffers(kMoreSettingsFile, moreItems(view));
}

// Saves in three stages: the table's checks, the existence of the named services, then the
// writing. The first failure is shown and ends the click with neither file touched.
void TForm2::Button1Click(TComponent&) {
    if (const auto failure = RunSaveChecks(SettingsView(*this).items())) {
        showMessage(*failure);
        return;
    }
    for (const std::string& name : RepairNames(xffw->text())) {
        if (!environment_.serviceExists(name)) {
            showMessage(ServiceMissingMessage(name));
            return;
        }
    }
    // Must come before the second file is written, because the zone goes into it, and before
    // savedSchedule_ is renewed below. Were the baseline renewed first, an edited schedule would
    // look unchanged and keep its old zone.
    keepScheduleZone();
    const SettingsView view(*this);  // the files' lists point into it
    SaveSettings(SplitByFile(view.items()).first);
    WriteSettingsFile(kMoreSettingsFile, moreItems(view));
    savedSchedule_ = whsd->text();
    showMessage(kSavedMessage);
}

void TForm2::Button2Click(TComponent&) {
    // The handlers that use waitForMonitor begin with this test, so a click that arrives during
    // another command's wait does nothing.
    if (commandRunning_) return;
    if (const auto failure = RunStartChecks(SettingsView(*this).items())) {
        showMessage(*failure);
        return;
    }
    // Read before the wait, so the monitor starts in the mode chosen at the click even if the box
    // changes meanwhile.
    const MonitorMode mode = CheckBox4->checked() ? MonitorMode::Service : MonitorMode::Process;
    std::optional<std::string> outcome;
    // The work fills outcome, which must therefore outlive the wait. It stays empty when there is
    // nothing to report; the refreshed status panel is then the only answer.
    if (!waitForMonitor(
            [&] {
                if (environment_.runningMonitor()) {
                    outcome = kMonitorAlreadyRunningMessage;
                } else {
                    outcome = environment_.startMonitor(mode);
                }
            },
            {}, kStartingStatus)) {
        return;
    }
    if (outcome) showMessage(*outcome);
}

void TForm2::Button3Click(TComponent&) {
    if (commandRunning_) return;
    MonitorStop stopped = MonitorStop::NotRunning;
    std::optional<MonitorMode> ran;
    if (!waitForMonitor(
            [&] {
                // Asked before stopping, since afterwards there is no running monitor to ask
                // about. The answer picks between the two messages for a successful stop.
                ran = environment_.runningMonitor();
                stopped = environment_.stopMonitor();
            },
            {}, kPausingStatus)) {
        return;
    }
    switch (stopped) {
        case MonitorStop::NotRunning:
            showMessage(kMonitorNotRunningMessage);
            break;
        case MonitorStop::Stopped:
            showMessage(ran == MonitorMode::Process ? kMonitorProcessStoppedMessage
                                                    : kMonitorStoppedMessage);
            break;
        case MonitorStop::StillRunning:
            showMessage(kMonitorStillRunningMessage);
            break;
        case MonitorStop::NotAllowed:
            showMessage(kPauseNeedsAdministratorMessage);
            break;
    }
}

// Runs work through the application's wait with commandRunning_ set, and returns false when the
// application has terminated meanwhile; callers then leave without showing a message. whenClosing
// is handed to the wait and may be empty. A null status leaves the panel's text to the caller.
bool TForm2::waitForMonitor(const std::function<void()>& work,
                            const std::function<void()>& whenClosing, const char* status) {
    struct Running {
        Running(TForm2& form, const char* status) : form(form), status(status) {
            form.commandRunning_ = true;
            if (!status) return;
            form.onDemandStatus_ = status;
            form.showMonitorStatus();
        }
        // Clears the flag on every way out, an exception from the wait included. On the normal
        // path this happens only as the function returns, after the last refresh of the panel.
        ~Running() {
            form.commandRunning_ = false;
            done();
        }
        // Called by hand and again by the destructor. Setting status to null makes the second call
        // harmless and keeps a null status from clearing a text that runOnDemand has set.
        void done() {
            if (status) form.onDemandStatus_ = nullptr;
            status = nullptr;
        }
        TForm2& form;
        const char* status;
    } running(*this, status);
    application().waitWhile(work, whenClosing);
    // The waiting text has to go before the refresh below, which would otherwise show it again.
    running.done();
    if (application().terminated()) return false;
    showMonitorStatus();
    return true;
}

void TForm2::Label7Click(TComponent&) {
    open(MonitorPaths::Fixed().logFile);
}

void TForm2::open(const std::string& target) {
    // Opened has more outcomes than success: a missing target gets a different wording from one
    // that could not be opened for another reason.
    const ConsoleEnvironment::Opened opened = environment_.shellOpen(handle(), target);
    if (opened != ConsoleEnvironment::Opened::Yes) {
        showMessage(CannotOpenMessage(target, opened == ConsoleEnvironment::Opened::Missing));
    }
}

void TForm2::Label9Click(TComponent&) {
    if (commandRunning_) return;
    if (const auto refused = environment_.monitorProgramRefused()) {
        showMessage(*refused);
        return;
    }
    ConsoleEnvironment::Report report = ConsoleEnvironment::Report::NothingRecorded;
    // No status is passed, so the panel goes on showing the monitor's state while the report is
    // made.
    if (!waitForMonitor([&] { report = environment_.makeReport(); })) return;
    if (report == ConsoleEnvironment::Report::NothingRecorded) {
        showMessage(kNothingRecordedMessage);
        return;
    }
    open(MonitorPaths::Fixed().reportFile);
}

void TForm2::Label8Click(TComponent&) {
    open(kHomePage);
}

void TForm2::VisitSite1Click(TComponent&) {
    open(kHomePage);
}

void TForm2::CheckNow1Click(TComponent&) {
    if (commandRunning_) return;
    // Checks the window's values because those, not the files, are what runOnDemand hands to the
    // command.
    if (const auto failure = RunStartChecks(SettingsView(*this).items())) {
        showMessage(*failure);
        return;
    }
    // An empty result means that the application is closing, so nothing is shown.
    if (const auto said = runOnDemand("--check-once -", kCheckingText)) showMessage(*said);
}

void TForm2::SendTestMessage1Click(TComponent&) {
    if (commandRunning_) return;
    // A field holding only blanks and tabs counts as having no gateway. This test comes before the
    // general checks so that its more specific message wins.
    if (smsurl->text().find_first_not_of(" \t") == std::string::npos) {
        showMessage(kNoGatewayForTestMessage);
        return;
    }
    if (const auto failure = RunStartChecks(SettingsView(*this).items())) {
        showMessage(*failure);
        return;
    }
    if (const auto said = runOnDemand("--test-alert -", kSendingTestMessageText)) {
        showMessage(*said);
    }
}

void TForm2::MaintenanceClick(TComponent& sender) {
    if (commandRunning_) return;
    if (const auto refused = environment_.monitorProgramRefused()) {
        showMessage(*refused);
        return;
    }
    // The sender's address selects the argument: Maintenance60 gives "--maintenance 1h". Whatever
    // is not one of the three lengths ends the maintenance.
    const std::string length = &sender == Maintenance30    ? "30m"
                               : &sender == Maintenance60  ? "1h"
                               : &sender == Maintenance120 ? "2h"
                                                           : "end";
    ConsoleEnvironment::CommandRun run;
    if (!waitForMonitor([&] {
            run = environment_.runMonitorCommand("--maintenance " + length, "", nullptr);
        })) {
        return;
    }
    // Shows the command's output, or the reason it did not start. Trailing line ends are cut, so
    // "\r\n" alone counts as empty and the exit code is reported instead.
    std::string said = run.started ? run.output : run.failure;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    showMessage(said.empty() ? OnDemandEndedMessage(run.exitCode) : said);
}

// Runs the monitor program once with the window's values and returns the text to show: a refusal,
// a failure to start, or the answer with a note on which values were used. Returns nothing when
// the application is closing.
std::optional<std::string> TForm2::runOnDemand(const std::string& arguments, const char* status) {
    if (const auto refused = environment_.monitorProgramRefused()) return refused;
    // The window's values, saved or not, as both settings files would hold them.
    const SettingsView view(*this);
    const ItemsByFile files = SplitByFile(view.items());
    const std::string settings = FormatSettings(files.first) + FormatSettings(moreItems(view));
    // A manual-reset event, unsignalled at first: once set it stays set, so the request to stop is
    // seen even by a later look. If it cannot be created, the command runs without a way to cancel
    // it.
    const UniqueHandle cancel(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    // Holds the panel's text and greys the two on-demand items for as long as it lives; the
    // destructor undoes both, also when the wait is left early.
    struct Tools {
        Tools(TForm2& form, const char* status) : form(form) {
            form.onDemandStatus_ = status;
            form.CheckNow1->setEnabled(false);
            form.SendTestMessage1->setEnabled(false);
            form.showMonitorStatus();
        }
        ~Tools() {
            form.onDemandStatus_ = nullptr;
            form.CheckNow1->setEnabled(true);
            form.SendTestMessage1->setEnabled(true);
        }
        TForm2& form;
    };
    ConsoleEnvironment::CommandRun run;
    {
        // The inner block ends the greying and clears the text before the refresh after it, which
        // would otherwise still show the command's text.
        const Tools greyed(*this, status);
        if (!waitForMonitor(
                [&] { run = environment_.runMonitorCommand(arguments, settings, cancel.get()); },
                [&] {
                    // Passed as whenClosing, so that closing the application asks the command to
                    // stop.
                    if (cancel) SetEvent(cancel.get());
                })) {
            return std::nullopt;
        }
    }
    showMonitorStatus();
    if (!run.started) return run.failure;
    std::string text = run.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Without any output the exit code decides: 0 reports that nothing was answered, any other
    // value that the command ended with that code.
    if (text.empty())
        return std::string(run.exitCode == 0 ? kNothingAnsweredMessage
                                             : OnDemandEndedMessage(run.exitCode));
    // Which values it used: the window's, saved or not.
    const bool saved = fs::FileExists(kSettingsFile) && !windowDiffersFromFiles();
    // The values count as saved only if the settings file exists and the window matches both
    // files. Without the file they are unsaved, whatever the comparison would say.
    return text + "\r\n" + (saved ? kToolUsedSavedValues : kToolUsedUnsavedValues);
}

}  // namespace brenvolt
