// The second look before the program and the restart run, against the scripted machine with
// err 1: the site's own binding asked from this machine, the witness, a name that does not
// resolve; what ran, and what the log and the message say.
#include "monitor/diagnosis/second_look.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "outage_fixture.h"
#include "support/case_names.h"
#include "record/outage_record.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::AskedHere;
using testing::Good;
using testing::Page;
using testing::WriteBytes;

constexpr char kWitness[] = "http://192.168.1.1/";

HttpAnswer Failed(RequestFailure failure) {
    HttpAnswer answer;
    answer.failure = failure;
    answer.milliseconds = 30;
    return answer;
}

class SecondLookTest : public testing::OutageTest {
  protected:
    void SetUp() override {
        writeSettings([](PlainSettings& s) {
            s[setting::kFailureLimit].setText("1");
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText("http://sms.example/send?m={msg}");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText("C:\\tools\\fix.exe");
            s[setting::kRestart].setChecked(true);
        });
    }
    std::vector<std::string> actions() const { return system_.events; }
};

struct SecondLookCase {
    const char* name;
    HttpAnswer page;
    ThisMachineAnswer binding;          // what this machine showed of the page
    std::optional<HttpAnswer> witness;  // none: no witness set
    bool program = false;               // ran
    bool restart = false;
    const char* said = nullptr;  // in the log and the message; none: nothing held back
};

const HttpAnswer kDown = Failed(RequestFailure::CannotConnect);

const SecondLookCase kCases[] = {
    {"nothing to look at", kDown, {}, {}, true, true},
    {"the binding answers", Failed(RequestFailure::TimedOut), AskedHere(Good()),
     Failed(RequestFailure::TimedOut), false, false,
     "本机直接访问正常，经网络访问失败：超时，判断为网络或防火墙故障"},
    {"the binding redirects: the site runs",
     kDown,
     AskedHere(Page(301, "")),
     {},
     false,
     false,
     "本机直接访问正常，经网络访问失败：无法连接，判断为网络或防火墙故障"},
    {"the binding fails as well, the witness answers", kDown, AskedHere(Page(500, "welcome")),
     Page(404, ""), true, true},
    // Nothing holds the page's port on this machine: the site does not run, whatever the
    // network does.
    {"nothing listens here, the witness fails too",
     kDown,
     {ThisMachineAnswer::Found::NothingListens, {}},
     Failed(RequestFailure::CannotConnect),
     true,
     true},
    // The loopback port is another program's: it is not asked, and judges nothing.
    {"a stranger on the loopback port",
     kDown,
     {ThisMachineAnswer::Found::StrangerListens, {}},
     {},
     true,
     true},
    {"the witness fails as well",
     Failed(RequestFailure::ConnectionReset),
     {},
     Failed(RequestFailure::CannotConnect),
     false,
     false,
     "旁证网址也无法访问（无法连接），判断为网络故障"},
    // The client still held earlier requests: the witness was not asked, nothing is judged.
    {"the witness could not be asked",
     kDown,
     {},
     Failed(RequestFailure::EarlierRequestAlive),
     true,
     true},
    {"no name: no restart",
     Failed(RequestFailure::NameNotResolved),
     {},
     {},
     true,
     false,
     "网址的域名无法解析，重启服务器无济于事"},
    {"the name server is silent: no restart",
     Failed(RequestFailure::NameServerSilent),
     {},
     {},
     true,
     false,
     "网址的域名无法解析，重启服务器无济于事"},
    {"no name, the witness answers: still no restart",
     Failed(RequestFailure::NameNotResolved),
     {},
     Good(),
     true,
     false,
     "网址的域名无法解析，重启服务器无济于事"},
    {"no name, the witness fails",
     Failed(RequestFailure::NameNotResolved),
     {},
     Failed(RequestFailure::TimedOut),
     false,
     false,
     "旁证网址也无法访问（超时），判断为网络故障"},
    {"the site's own answer: no second look", Page(500, "welcome"), AskedHere(Good()),
     Failed(RequestFailure::TimedOut), true, true},
    {"a missing keyword: no second look", Page(200, "other"), AskedHere(Good()),
     Failed(RequestFailure::TimedOut), true, true},
};

class SecondLookCases : public SecondLookTest,
                        public ::testing::WithParamInterface<SecondLookCase> {};

TEST_P(SecondLookCases, TheWayToTheSiteIsJudgedBeforeTheProgramAndTheRestartRun) {
    const SecondLookCase& example = GetParam();
    if (example.witness) {
        WriteBytes(paths_.moreSettingsFile, std::string("2`pzurl`") + kWitness + "\r\n");
        system_.pages[kWitness] = *example.witness;
    }
    system_.ownBinding = example.binding;
    system_.answers = {example.page};
    monitor().check();
    const std::vector<std::string> sent = messages();
    // The check after the program's step: the ladder's next, the restart.
    system_.answers = {example.page};
    monitor().check();
    std::vector<std::string> ran;
    if (example.program) ran.push_back("start C:\\tools\\fix.exe");
    if (example.restart) ran.push_back("restart");
    EXPECT_EQ(actions(), ran);
    ASSERT_EQ(sent.size(), 1u) << "the message goes whatever is held";
    const std::string log = testing::ReadBytes(paths_.logFile);
    if (example.said) {
        EXPECT_NE(sent[0].find(example.said), std::string::npos) << sent[0];
        EXPECT_NE(log.find(example.said + std::string("，未执行：")), std::string::npos);
        EXPECT_NE(ReadOutage(paths_)->diagnosis.find(example.said), std::string::npos)
            << "the diagnosis names it";
    } else {
        EXPECT_EQ(log.find("未执行："), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondLookCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SecondLookCase>& info) {
                             return testing::CaseName(info.param.name);
                         });

// With administrator rights a witness that others could set holds nothing back.
TEST_F(SecondLookTest, AWitnessOthersCouldSetIsNotAsked) {
    system_.administrator = true;
    system_.rules["C:\\"] = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;LC;;;AU)";
    WriteBytes(paths_.moreSettingsFile, std::string("2`pzurl`") + kWitness + "\r\n");
    system_.rules[paths_.moreSettingsFile] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";
    system_.pages[kWitness] = Failed(RequestFailure::TimedOut);
    system_.answers = {Failed(RequestFailure::CannotConnect),
                       Failed(RequestFailure::CannotConnect)};
    monitor().check();
    monitor().check();
    EXPECT_EQ(actions(), (std::vector<std::string>{"start C:\\tools\\fix.exe", "restart"}));
    for (const std::string& request : system_.requests) EXPECT_NE(request, kWitness);
    EXPECT_NE(testing::ReadBytes(paths_.logFile).find("高级设置文件可被非管理员修改"),
              std::string::npos);
}

}  // namespace
}  // namespace brenvolt
