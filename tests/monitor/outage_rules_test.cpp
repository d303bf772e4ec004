// One rule for what an outage does: the loop carries it out, and --check-once's preview tells
// it. Given the same state and the same failing check, the preview says what the loop then does.
#include "monitor/outage/outage_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/loop/check_once.h"
#include "outage_fixture.h"
#include "record/restart_record.h"
#include "support/case_names.h"
#include "support/settings_files.h"

namespace brenvolt {
namespace {

using testing::NoAnswer;
using testing::WriteBytes;

// Must equal the program path that settingsActing writes, because the test looks for the event
// "start " followed by exactly this text.
constexpr char kProgram[] = "C:\\tools\\fix.exe";
// A security descriptor in Windows' text form: owner BA, the administrators, then the access list
// after "D:". Administrators get full access and WD, everyone, gets write access, so a file with
// this rule can be changed without administrator rights.
constexpr char kEveryoneWrites[] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";

// One state and what a failing check does in it. The three flags are held against both the
// preview's plan and the loop's actions, so a row passes only when the two agree with it and so
// with each other.
struct AgreementCase {
    const char* name;
    // Runs after settingsActing(true) and before the monitor reloads, so it can write settings
    // files, change the scripted system or drive the monitor through earlier checks.
    std::function<void(testing::OutageTest&, testing::ScriptedSystem&, const MonitorPaths&)>
        arrange;
    bool program;
    bool message;
    bool restart;
    const char* said;  // what the preview's line holds
};

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OutageRulesAgreement : public testing::OutageTest,
                             public ::testing::WithParamInterface<AgreementCase> {
  public:
    // checks() is protected, and the flapping row calls it from a lambda that is not a member, so
    // it needs this public way in.
    void drive(int count, bool failing) { checks(count, failing); }
};

// The preview is taken first, from the state the loop is about to act on. Running the loop first
// would start the outage and change the answer.
TEST_P(OutageRulesAgreement, ThePreviewSaysWhatTheLoopDoes) {
    const AgreementCase& c = GetParam();
    settingsActing(true);
    c.arrange(*this, system_, paths_);
    // Brings in what arrange wrote, so that the settings copied next are the ones the case is
    // about.
    monitor().reloadIfChanged();
    const MonitorSettings settings = monitor().settings();
    // Flapping is remembered by the monitor and not found in the settings, so it is handed over
    // separately. NoAnswer() is the same failure the loop is given below.
    const OutagePreview preview =
        PreviewOutage(system_, paths_, settings, NoAnswer(),
                      {monitor().flapping(), monitor().actedWhileFlapping()});
    const std::string said = WouldActLine(preview.plan, settings, preview.facts);

    // Arranging may already have started the program, as the flapping row does; only events from
    // here on count.
    system_.events.clear();
    // The requests are not cleared, so a new message shows as a rise in this count.
    const std::size_t messagesBefore = messages().size();
    // With a failure limit of 1 this single failure is enough to start the outage.
    system_.answers.push_back(NoAnswer());
    monitor().check();
    // The check after the ladder's first step: the next step, if any.
    system_.answers.push_back(NoAnswer());
    monitor().check();
    const auto happened = [&](const std::string& event) {
        return std::count(system_.events.begin(), system_.events.end(), event) > 0;
    };
    EXPECT_EQ(preview.plan.program, c.program) << said;
    EXPECT_EQ(preview.plan.message, c.message) << said;
    EXPECT_EQ(preview.plan.restart, c.restart) << said;
    EXPECT_EQ(happened(std::string("start ") + kProgram), c.program) << "the loop";
    EXPECT_EQ(messages().size() > messagesBefore, c.message) << "the loop";
    EXPECT_EQ(happened("restart"), c.restart) << "the loop";
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

// The flags stand in the order program, message, restart.
const AgreementCase kAgreementCases[] = {
    {"NothingHoldsBack", [](auto&, auto&, const auto&) {}, true, true, true,
     "故障成立时将：短信通知、运行指定程序、重启服务器"},
    {"AnAllDayMaintenanceWindow",
     [](auto&, auto&, const MonitorPaths& paths) {
         // The window covers the whole day, so the case holds whatever time the scripted clock
         // shows.
         WriteBytes(paths.moreSettingsFile, "2`whsd`每天 00:00-24:00\r\n");
     },
     false, false, false, "不执行任何操作；维护中（至 00:00）"},
    {"ARestartAMinuteAgo",
     [](auto&, testing::ScriptedSystem& system, const MonitorPaths& paths) {
         // 60 seconds is well inside the 30 minutes, and only the restart is held back. A failed
         // ASSERT here leaves just the lambda; the test body goes on.
         ASSERT_TRUE(RecordRestart(paths, system.now().utcSeconds - 60));
     },
     true, true, false, "不会执行：重启服务器（距上次重启不足30分钟）"},
    {"SettingsOthersCanChangeWithAdministratorRights",
     [](auto&, testing::ScriptedSystem& system, const MonitorPaths& paths) {
         system.administrator = true;
         system.rules[paths.settingsFile] = kEveryoneWrites;
     },
     false, false, false, "可被非管理员修改，请只让管理员能修改它"},
    {"AWitnessOthersCouldSetIsNotAsked",
     [](auto&, testing::ScriptedSystem& system, const MonitorPaths& paths) {
         // The witness is set to fail, so asking it would give the next row's outcome, with no
         // program and no restart. All three actions going ahead shows that it was not asked.
         system.administrator = true;
         WriteBytes(paths.moreSettingsFile, "2`pzurl`http://192.168.1.1/\r\n");
         system.rules[paths.moreSettingsFile] = kEveryoneWrites;
         system.pages["http://192.168.1.1/"] = NoAnswer();
     },
     true, true, true, "故障成立时将：短信通知、运行指定程序、重启服务器"},
    {"AWitnessThatFailsToo",
     [](auto&, testing::ScriptedSystem& system, const MonitorPaths& paths) {
         // Same witness and same failure as above, without the administrator rights and the open
         // file rule. Now its answer counts: the message still goes out, the program and restart
         // do not.
         WriteBytes(paths.moreSettingsFile, "2`pzurl`http://192.168.1.1/\r\n");
         system.pages["http://192.168.1.1/"] = NoAnswer();
     },
     false, true, false, "判断为网络故障，不会执行：运行指定程序、重启服务器"},
    {"AFlappingSpellWhoseProgramAlreadyRan",
     [](testing::OutageTest& test, auto&, const MonitorPaths& paths) {
         // More climbs in the hour than the three by default: the spell's rule alone.
         WriteBytes(paths.moreSettingsFile, "2`xfsx`10/60\r\n");
         // The cast holds because the test body passes *this, which is an OutageRulesAgreement.
         auto& agreement = static_cast<OutageRulesAgreement&>(test);
         // Even turns pass and odd turns fail, a minute apart: 20 failures within 40 minutes, the
         // last at i = 39.
         for (int i = 0; i < 40; ++i) agreement.drive(1, i % 2 == 1);
         // Ends on a passing check, so the failure previewed next does not fall into an outage
         // still under way.
         agreement.drive(1, false);
     },
     false, false, false, "网站状态不稳定期间已执行过一次程序和重启"},
};
INSTANTIATE_TEST_SUITE_P(States, OutageRulesAgreement, ::testing::ValuesIn(kAgreementCases),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

class OutageRulesAgreementHealthy : public testing::OutageTest {};

// A page that passes: the preview is not asked, the loop does nothing.
TEST_F(OutageRulesAgreementHealthy, AHealthyPageNeitherPromisesNorDoesAnything) {
    // A limit of 1 would let a single failure act at once, so silence here cannot come from a
    // count not yet reached.
    settings(1, true);
    monitor().check();
    EXPECT_TRUE(messages().empty());
    std::vector<std::string> printed;
    EXPECT_EQ(CheckOnce(system_, paths_, monitor().settings(),
                        [&](const std::string& line) { printed.push_back(line); }),
              kCheckPassedExit);
    // The phrase opens the preview's line in the rows above where nothing is held back.
    for (const std::string& line : printed) {
        EXPECT_EQ(line.find("故障成立时将"), std::string::npos) << line;
    }
}

// What a check leads to, the rule alone: the state before it and the check, the decisions.
struct CheckCase {
    const char* name;
    OutageState state;
    CheckFacts check;
    CheckDecision expected;
};

// Last reminded at 1000 on the wall clock and 0 on the steady one. Passing nullopt leaves only the
// wall clock to go by: a check at 4600 is 3600 seconds later and due, 1060 is not, and 900 lies
// before the mark and is due.
OutageState Down(int messagesSent = 1, std::optional<std::int64_t> remindedSteady = 0) {
    OutageState state;
    state.underWay = true;
    state.pageFailing = true;
    state.messagesSent = messagesSent;
    state.remindedUtc = 1000;
    state.remindedSteady = remindedSteady;
    return state;
}
OutageState Flapping(OutageState state) {
    state.flapping = true;
    return state;
}
// Failures counted so far with no outage under way.
OutageState Counted(int errors, bool pageFailing = true) {
    OutageState state;
    state.errorCount = errors;
    state.pageFailing = pageFailing;
    return state;
}
// Relies on the default CheckFacts describing a check that passed outside maintenance.
CheckFacts Clean() {
    return {};
}
// The values go in by position, so reordering the fields of CheckFacts changes their meaning here.
// With page false, the cause is something other than the page. The default times are 60 seconds
// after Down()'s marks.
CheckFacts Failing(int causes = 1, bool page = true, std::int64_t nowUtc = 1060,
                   std::int64_t steadyMilliseconds = 60'000) {
    return {false, page, causes, false, nowUtc, steadyMilliseconds};
}
// Differs from Failing() only in the fourth value.
CheckFacts InMaintenance() {
    return {false, true, 1, true, 1060, 60'000};
}
// Flags not set here keep their defaults, so a row has to switch on each further outcome it
// expects.
CheckDecision Decided(CheckCount count, int errors, bool pageFailing) {
    CheckDecision decision;
    decision.count = count;
    decision.errorCount = errors;
    decision.pageFailing = pageFailing;
    return decision;
}
// Works on a copy and returns it, which lets a table row adjust a state or decision within one
// expression.
template <class Value, class Change>
Value With(Value value, Change change) {
    change(value);
    return value;
}

// Worked out for a failure limit of 3. Counted(1) with one cause gives 2 and stays below it;
// Counted(2) with one cause, or Counted(1) with two, reaches 3, starts the outage and sets the
// count back to 0.
const CheckCase kCheckCases[] = {
    {"AQuietCleanCheck", {}, Clean(), Decided(CheckCount::Reset, 0, false)},
    {"TheEndOfAnOutageSomebodyWasToldOf", Down(), Clean(),
     With(Decided(CheckCount::Reset, 0, false),
          [](auto& d) {
              // Down() has one message sent and is not flapping. The next two rows change one of
              // these each, and the outage then ends without a recovery message.
              d.endOutage = true;
              d.recoveryMessage = true;
          })},
    {"TheEndOfAnOutageNobodyWasToldOf", Down(0), Clean(),
     With(Decided(CheckCount::Reset, 0, false), [](auto& d) { d.endOutage = true; })},
    {"TheEndOfAnOutageWhileItFlaps", Flapping(Down()), Clean(),
     With(Decided(CheckCount::Reset, 0, false), [](auto& d) { d.endOutage = true; })},
    {"ThePageBackBeforeTheCountWasReached", Counted(1), Clean(),
     With(Decided(CheckCount::Reset, 0, false), [](auto& d) { d.siteBack = true; })},
    {"ThePageBackWithTheProcessorStillHigh", Counted(1), Failing(1, false),
     With(Decided(CheckCount::Counted, 2, false), [](auto& d) { d.siteBack = true; })},
    {"AFailureInMaintenanceCountsTowardNothing", Counted(2), InMaintenance(),
     Decided(CheckCount::NotCounted, 0, true)},
    {"AFailureBelowTheCount", Counted(1), Failing(), Decided(CheckCount::Counted, 2, true)},
    {"TheCountReachedStartsTheOutage", Counted(2), Failing(),
     With(Decided(CheckCount::Counted, 0, true), [](auto& d) { d.startOutage = true; })},
    {"TwoCausesInOneCheckCountTwice", Counted(1), Failing(2),
     With(Decided(CheckCount::Counted, 0, true), [](auto& d) { d.startOutage = true; })},
    {"TheCountReachedAgainWhileTheLadderWaitsForItsStart",
     With(Down(), [](auto& s) { s.errorCount = 2; }), Failing(),
     With(Decided(CheckCount::Counted, 0, true), [](auto& d) { d.retryLadder = true; })},
    {"TheCountReachedAgainAfterTheLadderBeganRunsNothing",
     With(Down(),
          [](auto& s) {
              // 2 + 1 reaches the limit and the count returns to 0, but a ladder that has begun is
              // not started again.
              s.errorCount = 2;
              s.ladderBegun = true;
          }),
     Failing(), Decided(CheckCount::Counted, 0, true)},
    {"TheCheckAfterAStepThatFailsTakesTheNext",
     With(Down(), [](auto& s) { s.ladderBegun = s.verifying = s.stepsLeft = true; }), Failing(),
     With(Decided(CheckCount::Counted, 1, true), [](auto& d) { d.nextStep = true; })},
    {"TheCheckAfterTheLastStepThatFailsEndsTheLadder",
     With(Down(), [](auto& s) { s.ladderBegun = s.verifying = true; }), Failing(),
     With(Decided(CheckCount::Counted, 1, true), [](auto& d) { d.ladderEnds = true; })},
    {"TheCheckAfterAStepThatPassesEndsTheOutageMendedByIt",
     With(Down(), [](auto& s) { s.ladderBegun = s.verifying = true; }), Clean(),
     With(Decided(CheckCount::Reset, 0, false),
          [](auto& d) { d.endOutage = d.recoveryMessage = d.mendedByStep = true; })},
    {"NoStepInMaintenance", With(Down(), [](auto& s) { s.ladderBegun = s.verifying = true; }),
     InMaintenance(), Decided(CheckCount::NotCounted, 0, true)},
    {"AnHourOnTheSteadyClockRemindsOfTheOutage", Down(), Failing(1, true, 1060, 3'600'000),
     With(Decided(CheckCount::Counted, 1, true), [](auto& d) { d.remind = true; })},
    {"ARetryAfterAnHourRemindsToo", With(Down(), [](auto& s) { s.errorCount = 2; }),
     Failing(1, true, 1060, 3'600'000),
     With(Decided(CheckCount::Counted, 0, true),
          [](auto& d) {
              // Both rules apply at once: 2 + 1 reaches the limit, and 3,600,000 ms since the mark
              // at 0 is a full hour.
              d.retryLadder = true;
              d.remind = true;
          })},
    {"NoReminderWhileItFlaps", Flapping(Down()), Failing(1, true, 1060, 3'600'000),
     Decided(CheckCount::Counted, 1, true)},
    {"ACarriedOverOutageGoesByTheWallClock", Down(1, std::nullopt), Failing(1, true, 4600),
     With(Decided(CheckCount::Counted, 1, true), [](auto& d) { d.remind = true; })},
    {"AWallClockSetBackMakesTheReminderDue", Down(1, std::nullopt), Failing(1, true, 900),
     With(Decided(CheckCount::Counted, 1, true), [](auto& d) { d.remind = true; })},
    {"ACarriedOverOutageWithinTheHour", Down(1, std::nullopt), Failing(1, true, 1060),
     Decided(CheckCount::Counted, 1, true)},
};

// Needs no monitor, files or clocks: the decision comes from the state, the facts and the settings
// passed in.
class CheckRule : public ::testing::TestWithParam<CheckCase> {};

// Fields are compared one by one so that a failure names the outcome that differs. A field added
// to CheckDecision is unchecked until it gets a line here.
TEST_P(CheckRule, DecidesWhatTheCheckLeadsTo) {
    const CheckCase& c = GetParam();
    MonitorSettings settings;
    // The counts in the table depend on this 3; changing it means working the rows out again.
    settings.failureLimit = 3;
    settings.sms = true;
    const CheckDecision decided = DecideCheck(c.state, c.check, settings);
    EXPECT_EQ(decided.count, c.expected.count);
    EXPECT_EQ(decided.errorCount, c.expected.errorCount);
    // Follows the page alone: a check that fails for another cause is counted, yet leaves this
    // false.
    EXPECT_EQ(decided.pageFailing, c.expected.pageFailing);
    EXPECT_EQ(decided.siteBack, c.expected.siteBack);
    EXPECT_EQ(decided.endOutage, c.expected.endOutage);
    EXPECT_EQ(decided.recoveryMessage, c.expected.recoveryMessage);
    EXPECT_EQ(decided.startOutage, c.expected.startOutage);
    EXPECT_EQ(decided.retryLadder, c.expected.retryLadder);
    EXPECT_EQ(decided.mendedByStep, c.expected.mendedByStep);
    // While a step is being verified, a failing check leads here if steps are left, and to
    // ladderEnds if none are.
    EXPECT_EQ(decided.nextStep, c.expected.nextStep);
    EXPECT_EQ(decided.ladderEnds, c.expected.ladderEnds);
    EXPECT_EQ(decided.remind, c.expected.remind);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckRule, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return testing::CaseName(info.param.name); });

}  // namespace
}  // namespace brenvolt
