// TForm2: the console's main window. Its controls carry the settings; its handlers are the
// commands behind the buttons, links and menu.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "components/buttons.h"
#include "components/edit.h"
#include "components/form.h"
#include "components/label.h"
#include "components/labeled_edit.h"
#include "components/menu.h"
#include "components/page_control.h"
#include "components/status_bar.h"
#include "components/timer.h"
#include "console/console_environment.h"
#include "console/console_texts.h"
#include "console/settings_view.h"
#include "settings/plain_settings.h"

namespace brenvolt {

// How often the status bar looks at the monitor while the window is open.
inline constexpr unsigned kStatusIntervalMilliseconds = 3000;

class TForm2 : public TForm {
  public:
    TForm2(TApplication& application, ConsoleEnvironment& environment);

    void FormShow(TComponent& sender);
    void FormShown(TComponent& sender);
    void Button1Click(TComponent& sender);
    void Button2Click(TComponent& sender);
    void Button3Click(TComponent& sender);
    void Label7Click(TComponent& sender);
    void Label8Click(TComponent& sender);
    void Label9Click(TComponent& sender);
    void VisitSite1Click(TComponent& sender);
    void CheckNow1Click(TComponent& sender);
    void SendTestMessage1Click(TComponent& sender);
    // Maintenance now for 30 minutes, an hour or two, or its end, by the monitoring program.
    void MaintenanceClick(TComponent& sender);
    void Timer1Timer(TComponent& sender);

    // Shows in the status bar's first panel which monitor runs and its last log line.
    void showMonitorStatus();
    // Whether either settings file would give the window's saved components other values.
    bool windowDiffersFromFiles();
    // Whether Start, Pause, the report or a command of the tools menu is still waiting for the
    // monitor.
    bool commandRunning() const { return commandRunning_; }

    // A modal box with an OK button and the application title.
    void showMessage(std::string_view text);

    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TLabel* Label1;
    TLabel* Label3;
    TLabel* Label2;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label9;
    TLabeledEdit* url;
    TLabeledEdit* jg;
    TLabeledEdit* key;
    TLabeledEdit* cs;
    TLabeledEdit* err;
    TGroupBox* GroupBox1;
    TCheckBox* run;
    TEdit* runfile;
    TCheckBox* reboot;
    TCheckBox* sms;
    TEdit* smsurl;
    TLabeledEdit* cpu;
    TLabeledEdit* mem;
    TCheckBox* CheckBox4;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    // The advanced settings, saved in their own file.
    TTabSheet* TabSheet3;
    TLabeledEdit* whsd;
    TLabel* Label10;
    TLabeledEdit* qrjg;
    TLabel* Label11;
    TLabeledEdit* pzurl;
    TLabel* Label12;
    TLabeledEdit* xturl;
    TLabel* Label13;
    TLabeledEdit* xffw;
    TLabeledEdit* xfc;
    TLabeledEdit* xfdd;
    TLabel* Label14;
    TLabeledEdit* xfsx;
    TLabel* Label15;
    TLabel* Label16;
    // What the page is judged by besides the keyword.
    TLabeledEdit* ztm;
    TLabeledEdit* mxyz;
    TLabeledEdit* bhbc;
    TLabeledEdit* yzfs;
    TTabSheet* TabSheet2;
    TLabel* Label8;
    TMemo* Memo1;
    TStatusBar* StatusBar1;
    TMainMenu* MainMenu1;
    TMenuItem* N2;
    TMenuItem* CheckNow1;
    TMenuItem* SendTestMessage1;
    TMenuItem* Maintenance30;
    TMenuItem* Maintenance60;
    TMenuItem* Maintenance120;
    TMenuItem* EndMaintenance1;
    TMenuItem* N1;
    TMenuItem* VisitSite1;
    TTimer* Timer1;

  private:
    TLabel& link(std::string_view name, TControl& parent, int left, int top,
                 const std::string& caption, const FontStyle& font,
                 void (TForm2::*handler)(TComponent&));
    TLabeledEdit& labeledEdit(std::string_view name, TControl& parent, const Bounds& bounds,
                              int labelWidth);
    TEdit& edit(std::string_view name, TControl& parent, const Bounds& bounds);
    // The controls of the tab "高级设置" (advanced_tab.cpp).
    void createAdvancedTab();
    TCheckBox& checkBox(std::string_view name, TControl& parent, const Bounds& bounds);

    // Runs work on another thread while the window goes on answering, then shows the new
    // status; a second Start or Pause meanwhile is ignored. False when the window was closed
    // meanwhile; whenClosing, if given, is called then so that work can give up. status, when
    // given, is what the status bar says meanwhile.
    bool waitForMonitor(const std::function<void()>& work,
                        const std::function<void()>& whenClosing = {},
                        const char* status = nullptr);
    // Opens a file or page with its program; says so with its path when that cannot be done.
    void open(const std::string& target);
    // Runs the monitoring program with arguments and the window's settings on its standard
    // input, saying status in the status bar meanwhile, the tools greyed; what it printed, or
    // the message that says why it did not, as the box shows it. Nothing when the window was
    // closed meanwhile, which ends the program.
    std::optional<std::string> runOnDemand(const std::string& arguments, const char* status);

    // The advanced file's items: the window's, and the time zone the schedule was saved in.
    std::vector<SettingsItem*> moreItems(const SettingsView& view);
    // At a save: the zone is kept while the schedule stays as it was saved, else it is now's.
    void keepScheduleZone();

    ConsoleEnvironment& environment_;
    PlainSettings scheduleZone_;
    std::string savedSchedule_;  // the schedule as the advanced file holds it
    bool commandRunning_ = false;
    const char* onDemandStatus_ = nullptr;  // what the status bar says while a tool runs
};

}  // namespace brenvolt
