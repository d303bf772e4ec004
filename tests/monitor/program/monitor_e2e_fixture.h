// The real brenvolt-monitor.exe against a small HTTP server on 127.0.0.1, checking every second,
// in a private prefix whose c:\qelconfig\ it may change.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "monitor_link/named_objects.h"
#include "record/monitor_paths.h"
#include "settings/paths.h"
#include "settings/plain_settings.h"
#include "settings/setting_names.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_http_server.h"
#include "support/window_driver.h"

namespace brenvolt::testing {

const std::string kGbkWelcome = "\xbb\xb6\xd3\xad";           // 欢迎 in code page 936
const std::string kUtf8Welcome = "\xe6\xac\xa2\xe8\xbf\x8e";  // the same in UTF-8
const std::string kGbkDatabaseError = "\xca\xfd\xbe\xdd\xbf\xe2\xb4\xed\xce\xf3";  // 数据库错误

class MonitorEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
        ASSERT_FALSE(IsMonitorRunning());
        // A program the last test's monitor started may still be ending in the folder.
        std::error_code failed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            failed.clear();
            std::filesystem::remove_all(kSettingsFolder, failed);
            if (!failed) break;
            Sleep(50);
        }
        ASSERT_FALSE(failed) << failed.message();
        std::filesystem::create_directory(kSettingsFolder);
    }
    void TearDown() override { StopMonitor(10000); }

    TestResponse answer(const std::string& target) {
        if (target == "/site") return siteFailures_-- > 0 ? TestResponse{500, "down"} : welcome();
        if (target == "/gbk")
            return {200, "<html>" + kGbkWelcome + "</html>",
                    "Content-Type: text/html; charset=gbk\r\n"};
        if (target == "/utf8")
            return {200, "<html>" + kUtf8Welcome + "</html>",
                    "Content-Type: text/html; charset=utf-8\r\n"};
        if (target == "/slow") return {200, "welcome", "", 3000};
        if (target == "/hang") return {200, "welcome", "", 60000};
        if (target == "/redirect") return {302, "", "Location: /ok\r\n"};
        if (target == "/500") return {500, "error"};
        if (target == "/503") return {503, "<html>welcome, back soon</html>"};  // on purpose
        if (target == "/dberror") return {200, "<html>welcome " + kGbkDatabaseError + "</html>"};
        if (target == "/lagging") return {200, "welcome", "", laggingAnswers_-- > 0 ? 600 : 0};
        if (target.starts_with("/sms")) return {200, "queued"};
        if (target.starts_with("/refusing")) return {500, "refused"};  // a gateway
        if (target == "/ok") return welcome();
        if (target == "/silent") return TestResponse::Silent();
        if (target == "/status-line-only") return TestResponse::Held("HTTP/1.1 200 OK\r\n");
        if (target == "/drip") {
            return TestResponse::Held("HTTP/1.1 200 OK\r\n" + std::string(600, 'X'), 1000);
        }
        return {200, "<html>nothing to see</html>"};
    }
    TestResponse welcome() const { return {200, "<html>welcome " + kGbkWelcome + "</html>"}; }

    void writeSettings(const std::function<void(PlainSettings&)>& change) {
        PlainSettings settings = PlainSettings::Defaults();
        settings[setting::kUrl].setText(server_.url("/ok"));
        settings[setting::kKeyword].setText("welcome");
        settings[setting::kInterval].setText("1");
        settings[setting::kTimeout].setText("2");
        settings[setting::kCpuThreshold].setText(
            "101");  // loads never reach these: only the page counts
        settings[setting::kMemoryThreshold].setText("101");
        change(settings);
        WriteSettingsFile(kSettingsFile, settings.components());
    }
    // A repair step is checked a second after it, not 30 s: the test sees what it did at once.
    static void checkRepairsSoon() { WriteBytes(kMoreSettingsFile, "2`xfdd`1\r\n"); }

    static std::string MonitorPath() {
        const std::string relative = BesideThisProgram("..\\..\\..\\bin\\brenvolt-monitor.exe");
        char full[MAX_PATH] = {};
        GetFullPathNameA(relative.c_str(), MAX_PATH, full, nullptr);
        return full;
    }

    static std::string Log() { return ReadBytes(MonitorPaths::Fixed().logFile); }

    // Waits until the log holds text, after what it held at from.
    static bool LogShows(const std::string& text, std::size_t from = 0,
                         std::chrono::seconds timeout = std::chrono::seconds(15)) {
        return WaitFor(
                   [&] {
                       return Log().find(text, from) != std::string::npos ? GetDesktopWindow()
                                                                          : nullptr;
                   },
                   timeout) != nullptr;
    }

    std::atomic<int> siteFailures_{0};
    std::atomic<int> laggingAnswers_{0};  // of /lagging that take 600 ms
    TestHttpServer server_{[this](const std::string& target) { return answer(target); }};
};

}  // namespace brenvolt::testing
