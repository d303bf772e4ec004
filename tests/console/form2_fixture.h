// The main window created in process, with message boxes and shell calls caught at their seams.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/application.h"
#include "console/Unit2.h"
#include "settings/paths.h"

namespace brenvolt::testing {

// One message box as the application asked for it. ownerVisible is taken at that moment, so a test
// can tell a box that came before the window.
struct ShownBox {
    std::string text;
    std::string caption;
    UINT type;
    bool ownerVisible;
};

// Start and Pause call it from another thread while the window goes on.
class FakeEnvironment : public ConsoleEnvironment {
  public:
    ConsoleEnvironment::Opened shellOpen(HWND owner, const std::string& target) override {
        opened.push_back({owner, target});
        return openResult;
    }
    // Counts the attempt even when it fails. whileWaiting runs before running is set, so the hook
    // still sees the state before the start; with a startFailure that state stays.
    std::optional<std::string> startMonitor(MonitorMode mode) override {
        ++starts;
        startedAsService = mode == MonitorMode::Service;
        if (whileWaiting) whileWaiting();
        if (!startFailure) running = mode;
        return startFailure;
    }
    std::optional<MonitorMode> runningMonitor() override { return running; }
    std::optional<std::string> monitorProgramRefused() override { return refusal; }
    bool serviceExists(const std::string& name) override { return !missingServices.contains(name); }
    std::string timeZone() override { return zone; }
    Report makeReport() override {
        ++reports;
        return report;
    }
    void secureSettingsFolder() override { ++folderSecured; }
    // Keeps the arguments and input of the latest run only. The hook gets the cancel handle and
    // runs before the prepared result is returned.
    CommandRun runMonitorCommand(const std::string& arguments, const std::string& input,
                                 HANDLE cancel) override {
        ++commands;
        commandArguments = arguments;
        commandInput = input;
        if (whileCommand) whileCommand(cancel);
        return commandRun;
    }
    // The order of the tests decides the answer: nothing running comes before not allowed, and
    // that before too slow. running is cleared only by a stop in time, so after StillRunning the
    // next Pause finds the same monitor.
    MonitorStop stopMonitor() override {
        ++stops;
        if (whileWaiting) whileWaiting();
        if (!running.load()) return MonitorStop::NotRunning;
        if (!stopAllowed) return MonitorStop::NotAllowed;
        if (stopsInTime) running = std::nullopt;
        return stopsInTime ? MonitorStop::Stopped : MonitorStop::StillRunning;
    }

    struct Opened {
        HWND owner;
        std::string target;
    };
    std::vector<Opened> opened;
    ConsoleEnvironment::Opened openResult = ConsoleEnvironment::Opened::Yes;
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    int folderSecured = 0;
    int reports = 0;
    Report report = Report::Fresh;
    std::optional<std::string> refusal;  // of the monitoring program beside the console
    std::set<std::string> missingServices;
    std::string zone = "China Standard Time";  // the machine's time zone
    std::atomic<bool> startedAsService{false};
    std::optional<std::string> startFailure;
    // Atomic because startMonitor and stopMonitor change it on the waiting thread while the window
    // may be reading it.
    std::atomic<std::optional<MonitorMode>> running{std::nullopt};
    bool stopsInTime = true;
    bool stopAllowed = true;
    std::function<void()> whileWaiting;  // on the waiting thread
    std::atomic<int> commands{0};
    std::string commandArguments;
    std::string commandInput;
    CommandRun commandRun{true, false, 0, "检测结果：正常\r\n监控网址：x\r\n", ""};
    std::function<void(HANDLE cancel)> whileCommand;  // on the waiting thread
};

class Form2Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // The next line deletes the settings folder at its fixed path, so the tests run only where
        // this variable is set. A skip in SetUp also keeps the test's body from running.
        if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
        std::filesystem::remove_all(kSettingsFolder);
        application_.initialize();
        // Records the box and answers OK at once, so that no test waits for a click.
        application_.setMessageBoxFunction(
            [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
                boxes_.push_back({text, caption, type, IsWindowVisible(owner) != FALSE});
                return IDOK;
            });
    }

    // Creates the window only when called, so that a test can first put files in place and set up
    // environment_.
    TForm2& open() {
        form_ = &application_.createForm<TForm2>(environment_);
        form_->show();
        application_.processMessages();  // what the window posted itself as it appeared
        return *form_;
    }

    // Real key presses, through the input queue and the application's message handling.
    void press(const std::vector<WORD>& keys) {
        // Keys go down in the given order and come up in reverse, as a shortcut is typed: Alt and
        // S give Alt down, S down, S up, Alt up. One SendInput call keeps other input from coming
        // between them.
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back(KeyInput(key, 0));
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            inputs.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // Input reaches the queue with some delay, so messages are handled five times, at least 10
        // ms apart.
        for (int i = 0; i < 5; ++i) {
            Sleep(10);
            application_.processMessages();
        }
    }

    static INPUT KeyInput(WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        return input;
    }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const ShownBox& box : boxes_) texts.push_back(box.text);
        return texts;
    }

    TApplication application_;
    FakeEnvironment environment_;
    std::vector<ShownBox> boxes_;
    TForm2* form_ = nullptr;
};

}  // namespace brenvolt::testing
