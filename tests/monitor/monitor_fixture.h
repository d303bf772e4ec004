// The monitoring loop's scripted machine and the fixture its tests share: answers, loads and a
// clock the test sets, and everything the monitor asks or does written down.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/loop/monitor.h"
#include "settings/plain_settings.h"
#include "settings/setting_names.h"
#include "settings/settings_file.h"
#include "support/china_time.h"
#include "support/scripted_places.h"
#include "support/temp_folder.h"

namespace brenvolt::testing {

inline const std::string kPage = "http://www.example.com/";

inline HttpAnswer Page(int status, const std::string& body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = body;
    answer.milliseconds = 12;
    return answer;
}
inline HttpAnswer Good() {
    return Page(200, "<p>welcome home</p>");
}
// The page as this machine's own listener of its port answered it.
inline ThisMachineAnswer AskedHere(HttpAnswer answer) {
    return {ThisMachineAnswer::Found::Asked, std::move(answer)};
}
inline HttpAnswer NoAnswer() {
    HttpAnswer answer;
    answer.failure = RequestFailure::TimedOut;
    answer.milliseconds = 8000;
    return answer;
}

class ScriptedSystem : public MonitorSystem {
  public:
    HttpAnswer get(const std::string& url, int timeoutSeconds) override {
        requests.push_back(url);
        parts.push_back("get " + url);
        timeouts.push_back(timeoutSeconds);
        if (const auto other = pages.find(url); other != pages.end()) return other->second;
        if (url != kPage) return Page(gatewayStatus, "sent");
        HttpAnswer answer = Good();
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        steady += answer.milliseconds;
        return answer;
    }
    // A robot's answer, unless the test gave one for the address.
    HttpAnswer postJson(const std::string& url, const std::string& json,
                        int timeoutSeconds) override {
        posts.push_back({url, json});
        timeouts.push_back(timeoutSeconds);
        if (const auto given = robotAnswers.find(url); given != robotAnswers.end()) {
            return given->second;
        }
        return Page(200, R"({"errcode":0,"errmsg":"ok"})");
    }
    ThisMachineAnswer askThisMachine(const std::string& url, int) override {
        if (ownBinding.found == ThisMachineAnswer::Found::Asked) {
            requests.push_back("this machine: " + url);
        }
        return ownBinding;
    }
    // Heartbeats answered from heartbeatAnswers (else HTTP 200), heartbeatTakes milliseconds of
    // the steady clock after they start (at once by default); none starts while one is under way.
    bool startHeartbeat(const std::string& url, int) override {
        if (pendingHeartbeat && steady < heartbeatEnds) return false;
        heartbeatEnds = steady + heartbeatTakes;
        heartbeats.push_back(url);
        heartbeatSteady.push_back(steady);
        pendingHeartbeat = Page(200, "OK");
        if (!heartbeatAnswers.empty()) {
            pendingHeartbeat = heartbeatAnswers.front();
            heartbeatAnswers.pop_front();
        }
        return true;
    }
    std::optional<HttpAnswer> heartbeatAnswer() override {
        if (steady < heartbeatEnds) return std::nullopt;
        std::optional<HttpAnswer> answer = std::move(pendingHeartbeat);
        pendingHeartbeat.reset();
        return answer;
    }
    MachineLoad sampleLoad() override {
        if (loads.empty()) return {10, 40};
        MachineLoad load = loads.front();
        loads.pop_front();
        return load;
    }
    ActionResult startProgram(const std::string& path) override {
        events.push_back("start " + path);
        if (onRepair) onRepair("start " + path);
        return {true, "已启动"};
    }
    ActionResult restartMachine(const std::string&) override {
        events.push_back("restart");
        if (onRestart) onRestart();
        return {true, "已发出重启命令"};
    }
    // A repair step as the events name it; onRepair(step) runs first (a step that mends the page
    // sets its next answers there).
    ActionResult restartService(const std::string& name) override {
        events.push_back("restart service " + name);
        if (onRepair) onRepair("restart service " + name);
        return {!missingServices.contains(name),
                missingServices.contains(name) ? "失败，服务不存在" : "已重启"};
    }
    ActionResult recyclePool(const std::string& name) override {
        events.push_back("recycle pool " + name);
        if (onRepair) onRepair("recycle pool " + name);
        return {true, "已回收"};
    }
    // Local time in China, from the clock.
    Timestamp now() override {
        const auto offset = zoneOffsets.find(machineZone);
        return offset == zoneOffsets.end() ? ChinaTimestamp(clock)
                                           : Timestamp::At(clock, offset->second);
    }
    std::string zone() override { return machineZone; }
    std::optional<int> offsetInZone(const std::string& zone, std::int64_t) override {
        const auto offset = zoneOffsets.find(zone);
        if (offset == zoneOffsets.end()) return std::nullopt;
        return offset->second;
    }
    bool waitForStop(std::int64_t milliseconds) override {
        waited.push_back(milliseconds);
        steady += milliseconds;
        clock += milliseconds / 1000;
        if (onWait) onWait(static_cast<int>(waited.size()));
        return static_cast<int>(waited.size()) >= stopAfterWaits;
    }
    // A wait between checks ends early at each of ordersInWait (milliseconds into it), as when
    // --maintenance tells the monitor; onOrder(n) runs first, as the command's writing would.
    Wake waitForNextCheck(std::int64_t milliseconds) override {
        if (!ordersInWait.empty() && ordersInWait.front() < milliseconds) {
            const std::int64_t at = ordersInWait.front();
            ordersInWait.pop_front();
            steady += at;
            clock += at / 1000;
            if (onOrder) onOrder(++ordersTold);
            return Wake::MaintenanceOrdered;
        }
        return waitForStop(milliseconds) ? Wake::Stop : Wake::TimeUp;
    }
    // Time passes: both clocks move on.
    void pass(std::int64_t seconds) {
        clock += seconds;
        steady += seconds * 1000;
    }
    void checkEnded(std::int64_t nextWithinMilliseconds) override {
        if (allowedSilences.empty()) reportedBeforeTheWatch = reported.size();
        allowedSilences.push_back(nextWithinMilliseconds);
    }
    void partBegins() override { parts.push_back("part begins"); }
    bool runsAsAdministrator() override { return administrator; }
    bool programExists(const std::string& path) override { return !missingPrograms.contains(path); }
    bool programStillRunning() override { return programRunning; }
    std::optional<std::string> accessRules(const std::string& path) override {
        return places.accessRules(path);
    }
    std::optional<std::vector<FolderEntry>> folderEntries(const std::string& folder) override {
        return places.entries(folder);
    }
    void writeEvent(EventSeverity severity, const std::string& text) override {
        reported.push_back({severity, text});
    }
    ServerState lookAtServer(const std::optional<HostAndPort>& site, const std::string& programPath,
                             std::int64_t withinMilliseconds) override {
        looks.push_back({site, programPath, withinMilliseconds});
        parts.push_back("look at the server");
        return serverState;
    }
    std::optional<bool> joinedToDomain() override { return inDomain; }
    std::string toUtf8(const std::string& ansi) override {
        return ansi == "\xbb\xb6\xd3\xad" ? "\xe6\xac\xa2\xe8\xbf\x8e" : ansi;  // 欢迎
    }
    std::string fromUtf8(const std::string& utf8) override {
        std::string ansi = utf8;
        for (std::size_t at = 0;
             (at = ansi.find("\xe6\xac\xa2\xe8\xbf\x8e", at)) != std::string::npos;) {
            ansi.replace(at, 6, "\xbb\xb6\xd3\xad");  // 欢迎
        }
        return ansi;
    }

    struct Reported {
        EventSeverity severity;
        std::string text;
    };

    bool administrator = false;
    std::set<std::string> missingPrograms;
    bool programRunning = false;
    ScriptedPlaces places;  // others: only administrators may change them
    std::map<std::string, std::string>& rules = places.rules;
    std::map<std::string, std::vector<FolderEntry>>& folders = places.folders;
    int gatewayStatus = 200;
    std::vector<Reported> reported;
    std::deque<HttpAnswer> answers;
    std::deque<MachineLoad> loads;
    std::vector<std::string> requests;
    struct Post {
        std::string url;
        std::string json;
    };
    std::vector<Post> posts;
    struct Look {
        std::optional<HostAndPort> site;
        std::string programPath;
        std::int64_t withinMilliseconds;
    };
    std::vector<Look> looks;
    ServerState serverState;
    std::map<std::string, HttpAnswer> robotAnswers;
    std::map<std::string, HttpAnswer> pages;  // answers of addresses besides the page
    ThisMachineAnswer ownBinding;             // what this machine shows of the page
    std::vector<std::string> heartbeats;      // the addresses asked, filled in
    std::vector<std::int64_t> heartbeatSteady;
    std::int64_t heartbeatTakes = 0;
    std::int64_t heartbeatEnds = 0;
    std::deque<HttpAnswer> heartbeatAnswers;
    std::optional<HttpAnswer> pendingHeartbeat;
    std::vector<int> timeouts;
    std::vector<std::string> events;
    std::int64_t steadyMilliseconds() override { return steady; }

    std::vector<std::int64_t> waited;
    std::vector<std::int64_t> allowedSilences;
    std::size_t reportedBeforeTheWatch = 0;
    // What the watch was told and what the parts did, in order: "part begins", "get <url>",
    // "look at the server".
    std::vector<std::string> parts;
    std::function<void()> onRestart;
    std::function<void(const std::string&)> onRepair;
    std::set<std::string> missingServices;
    std::int64_t clock = 1797386410;  // 2026-12-16 10:00:10 +08:00
    // The machine's time zone, which any signed-in user may change, and the zones it knows.
    std::string machineZone = "China Standard Time";
    std::map<std::string, int> zoneOffsets = {{"China Standard Time", 8 * 3600},
                                              {"W. Europe Standard Time", 3600}};
    std::int64_t steady = 0;
    int stopAfterWaits = 1;
    std::optional<bool> inDomain;  // nothing: cannot be told
    std::function<void(int)> onWait;
    std::deque<std::int64_t> ordersInWait;
    std::function<void(int)> onOrder;
    int ordersTold = 0;
};

class MonitorTest : public ::testing::Test {
  protected:
    MonitorTest() : paths_(MonitorPaths::In(folder_.file(""))) {}

    void writeSettings(const std::function<void(PlainSettings&)>& change) {
        PlainSettings settings = PlainSettings::Defaults();
        settings[setting::kUrl].setText(kPage);
        settings[setting::kKeyword].setText("welcome");
        settings[setting::kInterval].setText("1");
        settings[setting::kCpuThreshold].setText("101");
        settings[setting::kMemoryThreshold].setText("101");
        change(settings);
        WriteSettingsFile(paths_.settingsFile, settings.components());
    }

    Monitor& monitor() {
        if (!monitor_) {
            monitor_ = std::make_unique<Monitor>(system_, paths_);
            EXPECT_TRUE(monitor_->loadSettings());
        }
        return *monitor_;
    }

    // Whether the log says each of said (a line's beginning each) in this order, other lines
    // between them or not; the first missing is named.
    ::testing::AssertionResult logSaysInOrder(const std::vector<std::string>& said) const {
        const std::vector<std::string> lines = logLines();
        auto at = lines.begin();
        for (const std::string& words : said) {
            at = std::find_if(at, lines.end(),
                              [&](const std::string& line) { return line.starts_with(words); });
            if (at == lines.end()) return ::testing::AssertionFailure() << "not said: " << words;
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
    // How many lines of the log are text.
    std::size_t logLinesSaying(const std::string& text) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream log(ReadBytes(paths_.logFile));
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.substr(line.find(" +08:00 ") + 8));
        }
        return lines;
    }

    TempFolder folder_;
    MonitorPaths paths_;
    ScriptedSystem system_;
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace brenvolt::testing
