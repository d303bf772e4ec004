// The repair ladder on the scripted machine: the steps chosen, what the checks after them find,
// the bound of climbs, a boot between: what ran, what was sent and what the log says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/outage/repair_steps.h"
#include "outage_fixture.h"
#include "support/case_names.h"

namespace brenvolt {
namespace {

using testing::NoAnswer;
using testing::Page;
using testing::WriteBytes;

struct LadderCase {
    const char* name;
    bool program = false;
    bool restart = false;
    const char* more = "";  // the advanced settings' lines
    // A check a minute: 'x' the page fails (or answers 401 with 'a'), '.' it passes, 'b' the
    // machine boots before the next check (a new monitor, the record kept).
    const char* checks = "";
    const char* mendedBy = "";  // the event after which the page answers again
    std::vector<std::string> ran;
    int laddersEnded = 0;            // "自动修复未成功…" said
    std::vector<std::string> said;   // the log's words, in this order
    const char* recovery = nullptr;  // a part of the recovery message
};

class RepairLadder : public testing::OutageTest, public ::testing::WithParamInterface<LadderCase> {
  protected:
    bool mended_ = false;
};

TEST_P(RepairLadder, ClimbsStepByStepAndEnds) {
    const LadderCase& c = GetParam();
    writeSettings([&](PlainSettings& s) {
        s[setting::kInterval].setText("60");
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?m={msg}");
        s[setting::kRunProgram].setChecked(c.program);
        s[setting::kProgramPath].setText("C:\\tools\\fix.exe");
        s[setting::kRestart].setChecked(c.restart);
    });
    if (*c.more) WriteBytes(paths_.moreSettingsFile, c.more);
    system_.missingServices = {"NoSuch"};
    system_.onRepair = [&](const std::string& step) {
        if (step == c.mendedBy) mended_ = true;
    };
    for (const char check : std::string(c.checks)) {
        if (check == 'b') {
            monitor_.reset();
            continue;
        }
        if (check == 'a' && !mended_) system_.answers.push_back(Page(401, "login"));
        const bool failing = check == 'x' && !mended_;
        checks(1, failing);
    }
    EXPECT_EQ(system_.events, c.ran);
    EXPECT_EQ(linesStarting("自动修复未成功，已停止自动处理，请人工处理").size(),
              static_cast<std::size_t>(c.laddersEnded));
    EXPECT_TRUE(logSaysInOrder(c.said));
    if (c.recovery) {
        const std::vector<std::string> sent = messages();
        ASSERT_FALSE(sent.empty());
        EXPECT_NE(sent.back().find(c.recovery), std::string::npos) << sent.back();
    }
}

const LadderCase kLadders[] = {
    // Three hours of a page nothing mends, a boot after the restart: the program once, one
    // restart, the ladder's end said once; messages and reminders go on.
    {.name = "A page nothing mends for three hours",
     .program = true,
     .restart = true,
     .checks = "xxxxb"
               "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
               "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
               "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     .ran = {"start C:\\tools\\fix.exe", "restart"},
     .laddersEnded = 1,
     .said = {"网站故障开始", "自动修复：运行指定程序，30 秒后检验",
              "自动修复：运行指定程序后网站仍未恢复", "自动修复：重启服务器，30 秒后检验",
              "重启服务器：已发出重启命令", "重启服务器后仍未恢复", "网站仍未恢复：故障已持续"}},
    // The service first, then the pool, which mends it: no restart.
    {.name = "A page mended by the second step",
     .restart = true,
     .more = "2`xffw`W3SVC\r\n2`xfc`DemoPool\r\n",
     .checks = "xxxxxx",
     .mendedBy = "recycle pool DemoPool",
     .ran = {"restart service W3SVC", "recycle pool DemoPool"},
     .said = {"自动修复：重启服务 W3SVC，30 秒后检验", "重启服务 W3SVC：已重启",
              "自动修复：重启服务 W3SVC后网站仍未恢复",
              "自动修复：回收应用程序池 DemoPool，30 秒后检验", "网站恢复正常"},
     .recovery = "（经回收应用程序池 DemoPool 后恢复）"},
    // A service that is not there: said, and the ladder goes on.
    {.name = "A service that is not there",
     .restart = true,
     .more = "2`xffw`NoSuch\r\n",
     .checks = "xxxx",
     .ran = {"restart service NoSuch", "restart"},
     .laddersEnded = 1,
     .said = {"重启服务 NoSuch：失败，服务不存在", "自动修复：重启服务器，30 秒后检验"}},
    // At most one climb an hour: the second outage is told, not repaired.
    {.name = "Past the climbs allowed",
     .program = true,
     .more = "2`xfsx`1/60\r\n",
     .checks = "xx.xx",
     .mendedBy = "",
     .ran = {"start C:\\tools\\fix.exe"},
     .said = {"网站恢复正常", "网站故障开始", "修复过于频繁，暂停自动修复至 "}},
    // A page that asks who is asking: counted and sent, nothing run.
    {.name = "A page that asks for authentication",
     .program = true,
     .restart = true,
     .checks = "aaaa",
     .ran = {},
     .said = {"网页要求身份验证（HTTP 401）：重启无济于事；若网站启用了 Windows "
              "身份验证，可能是本机回环检查所致",
              "网站故障开始", "网页要求身份验证，修复无济于事"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RepairLadder, ::testing::ValuesIn(kLadders),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

// The stops and starts of a service's restart, on a scripted service manager.
class ScriptedServices final : public ServiceControl {
  public:
    bool exists(const std::string& name) override { return name != "NoSuch"; }
    std::vector<std::string> runningDependents(const std::string& name) override {
        return name == "W3SVC" ? std::vector<std::string>{"AppHostSvc", "WAS"}
                               : std::vector<std::string>{};
    }
    bool stop(const std::string& name, int milliseconds) override {
        calls.push_back("stop " + name + " " + std::to_string(milliseconds));
        return name != stuck;
    }
    bool start(const std::string& name, int) override {
        calls.push_back("start " + name);
        return true;
    }
    std::vector<std::string> calls;
    std::string stuck;
};

TEST(RepairSteps, AServiceStopsAfterItsDependentsAndTheyStartAfterIt) {
    ScriptedServices services;
    const ActionResult done = RestartServiceWithDependents(services, "W3SVC");
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.text, "已重启（连同 2 个依赖它的服务）");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"stop AppHostSvc 30000", "stop WAS 30000",
                                                        "stop W3SVC 30000", "start W3SVC",
                                                        "start WAS", "start AppHostSvc"}));

    ScriptedServices stuck;
    stuck.stuck = "WAS";
    const ActionResult held = RestartServiceWithDependents(stuck, "W3SVC");
    EXPECT_FALSE(held.done);
    EXPECT_EQ(held.text, "失败，服务 WAS 未能在 30 秒内停止");
    EXPECT_EQ(stuck.calls.back(), "stop WAS 30000") << "nothing more once one does not stop";

    ScriptedServices none;
    EXPECT_EQ(RestartServiceWithDependents(none, "NoSuch").text, "失败，服务“NoSuch”不存在");
    EXPECT_TRUE(none.calls.empty());
}

class ScriptedAppcmd final : public Appcmd {
  public:
    std::optional<AppcmdRun> run(const std::vector<std::string>& arguments) override {
        if (!installed) return std::nullopt;
        std::string line;
        for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
        calls.push_back(line);
        if (arguments.front() == "list") return AppcmdRun{0, state + "\r\n"};
        return AppcmdRun{failWith, ""};
    }
    bool installed = true;
    std::string state = "Started";
    unsigned long failWith = 0;
    std::vector<std::string> calls;
};

TEST(RepairSteps, AStartedPoolIsRecycledAStoppedOneStartedAndNoIisIsSaid) {
    ScriptedAppcmd started;
    EXPECT_EQ(RecycleApplicationPool(started, "DemoPool").text, "已回收");
    EXPECT_EQ(started.calls,
              (std::vector<std::string>{"list apppool /apppool.name:DemoPool /text:state",
                                        "recycle apppool /apppool.name:DemoPool"}));
    ScriptedAppcmd stopped;
    stopped.state = "Stopped";
    EXPECT_EQ(RecycleApplicationPool(stopped, "DemoPool").text, "已启动（应用程序池原已停止）");
    EXPECT_EQ(stopped.calls.back(), "start apppool /apppool.name:DemoPool");
    ScriptedAppcmd failing;
    failing.failWith = 1168;
    const ActionResult failed = RecycleApplicationPool(failing, "DemoPool");
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(failed.text, "失败，appcmd.exe 返回代码 1168");
    ScriptedAppcmd absent;
    absent.installed = false;
    EXPECT_EQ(RecycleApplicationPool(absent, "DemoPool").text,
              "失败，未安装 IIS（找不到 appcmd.exe）");
}

}  // namespace
}  // namespace brenvolt
