/*
 * Runs entry texts through the checks behind Save and Start, and expects from each either no
 * message or that of the first check to fail. The table rows lay their texts over one passing set
 * of settings and go through both runs, since the two differ: Start wants a longer address than
 * Save, while Save alone refuses characters. The plain tests after them add further fields to such
 * a set, try good and bad values in each through Save, and then call the parsers directly to pin
 * what an accepted text is read as.
 */
#include "settings/input_checks.h"
#include "settings/page_rules.h"
#include "settings/repair_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/plain_settings.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

const std::string kOk;  // no message: the check run passes

// One row: the entries to change and the message expected from each run, where an empty message
// means that run passes.
struct ChecksCase {
    std::vector<std::pair<std::string, std::string>> texts;  // over the defaults
    std::string saveMessage;
    std::string startMessage;
};

// No failure becomes the empty text, so a result can be compared with kOk and a mismatch prints as
// a plain string.
std::string MessageOf(const std::optional<std::string>& failure) {
    return failure.value_or("");
}

class InputChecksTest : public ::testing::TestWithParam<ChecksCase> {};

TEST_P(InputChecksTest, SaveAndStartGiveTheFirstFailingMessage) {
    // Address and keyword are given passing values so that a row with no texts passes both runs,
    // and a failing row fails by its own entries alone.
    PlainSettings settings = PlainSettings::Defaults();
    settings[setting::kUrl].setText("http://example.com");
    settings[setting::kKeyword].setText("ok");
    // Applied last, so that a row may replace the address and keyword set above, even with an
    // empty text.
    for (const auto& [name, text] : GetParam().texts) settings[name].setText(text);

    EXPECT_EQ(MessageOf(RunSaveChecks(settings.components())), GetParam().saveMessage);
    EXPECT_EQ(MessageOf(RunStartChecks(settings.components())), GetParam().startMessage);
}

const std::string kAddress(kBadAddressMessage);
const std::string kInterval(kBadIntervalMessage);
const std::string kCount(kBadFailureCountMessage);
const std::string kKeyword(kEmptyKeywordMessage);

INSTANTIATE_TEST_SUITE_P(
    Address, InputChecksTest,
    ::testing::Values(ChecksCase{{}, kOk, kOk}, ChecksCase{{{"url", "http://"}}, kOk, kAddress},
                      ChecksCase{{{"url", "http://a.cn"}}, kOk, kAddress},              // 11 bytes
                      ChecksCase{{{"url", "http://ab.cn"}}, kOk, kOk},                  // 12 bytes
                      ChecksCase{{{"url", "http://\xb2\xe2\xca\xd4"}}, kOk, kAddress},  // GBK, 11
                      ChecksCase{{{"url", "http://\xb2\xe2\xca\xd4z"}}, kOk, kOk},
                      ChecksCase{{{"url", "HTTP://EXAMPLE.COM"}}, kOk, kOk},
                      ChecksCase{{{"url", "hTtP://example.com"}}, kOk, kOk},
                      ChecksCase{{{"url", "https://example.com"}}, kAddress, kAddress},
                      ChecksCase{{{"url", " http://example.com"}}, kAddress, kAddress},
                      ChecksCase{{{"url", "http:/"}}, kAddress, kAddress},
                      ChecksCase{{{"url", ""}}, kAddress, kAddress}));

// A leading blank, a plus sign and "$" for hexadecimal are read ($3C is 60), but nothing may
// follow the number. The large values guard against wrapping: 4294967356 is 2^32 + 60 and would
// pass as 60 if cut to 32 bits, $FFFFFFFF would be -1 as a signed number, and 2147483648 is one
// past the largest signed 32-bit value.
INSTANTIATE_TEST_SUITE_P(Numbers, InputChecksTest,
                         ::testing::Values(ChecksCase{{{"jg", " 60"}}, kOk, kOk},
                                           ChecksCase{{{"jg", "60 "}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", "0"}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", "-5"}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", ""}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", "4294967356"}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", "$FFFFFFFF"}}, kInterval, kInterval},
                                           ChecksCase{{{"jg", "$3C"}}, kOk, kOk},
                                           ChecksCase{{{"err", "+3"}}, kOk, kOk},
                                           ChecksCase{{{"err", "0"}}, kCount, kCount},
                                           ChecksCase{{{"err", "3x"}}, kCount, kCount},
                                           ChecksCase{{{"err", "2147483648"}}, kCount, kCount}));

INSTANTIATE_TEST_SUITE_P(
    KeywordAndOrder, InputChecksTest,
    ::testing::Values(ChecksCase{{{"key", " "}}, kOk, kOk},
                      ChecksCase{{{"key", ""}}, kKeyword, kKeyword},
                      ChecksCase{{{"jg", "x"}, {"key", ""}}, kInterval, kInterval},
                      ChecksCase{{{"url", "ftp://x"}, {"jg", "x"}}, kAddress, kAddress},
                      ChecksCase{{{"url", "http://"}, {"jg", "x"}}, kInterval, kAddress},
                      ChecksCase{{{"err", "0"}, {"key", ""}}, kCount, kCount},
                      // entries nobody checks are saved as typed
                      ChecksCase{
                          {{"cs", "abc"}, {"cpu", "x"}, {"mem", ""}, {"smsurl", "zz"}}, kOk, kOk}));

// The character is refused even in an entry whose value is otherwise unchecked, such as "cpu", and
// the message names the entry by its caption. Start lets the same texts pass.
INSTANTIATE_TEST_SUITE_P(
    GraveAccent, InputChecksTest,
    ::testing::Values(
        ChecksCase{{{"runfile", "C:\\a`b.exe"}}, SeparatorInEntryMessage("指定程序"), kOk},
        ChecksCase{{{"url", "http://a.com/`"}}, SeparatorInEntryMessage("监控网址"), kOk},
        ChecksCase{{{"cpu", "`"}}, SeparatorInEntryMessage("CPU占用率"), kOk},
        // the four checks come first
        ChecksCase{{{"smsurl", "`"}, {"key", ""}}, kKeyword, kKeyword}));

// The first row holds a CR, an LF and the separator at once, and the separator's message wins. A
// double quote is refused in the program's path but allowed in the gateway's address, so that rule
// belongs to the entry, not to the file.
INSTANTIATE_TEST_SUITE_P(
    WhatTheFileCannotCarry, InputChecksTest,
    ::testing::Values(
        ChecksCase{{{"key", "ok\r\n2`run`-1"}}, SeparatorInEntryMessage("验证关键字"), kOk},
        ChecksCase{{{"key", "ok\r"}}, ForbiddenCharacterMessage("验证关键字", "回车符"), kOk},
        ChecksCase{
            {{"smsurl", "http://a\nb"}}, ForbiddenCharacterMessage("短信网关", "换行符"), kOk},
        // the reader ends the file at Ctrl-Z: every later line would be lost
        ChecksCase{
            {{"runfile", "C:\\a\x1a.exe"}}, ForbiddenCharacterMessage("指定程序", "Ctrl-Z"), kOk},
        ChecksCase{{{"runfile", "\"C:\\evil.exe\" C:\\a.exe"}},
                   ForbiddenCharacterMessage("指定程序", "\""),
                   kOk},
        ChecksCase{{{"smsurl", "http://a/?q=\"x\""}}, kOk, kOk}));

// The advanced tab's schedule, after every check of the first tab; Start does not read it.
TEST(InputChecks, AScheduleThatCannotBeReadIsRefusedAtSaveWithItsPart) {
    PlainSettings settings = PlainSettings::Defaults();
    settings[setting::kUrl].setText("http://www.example.com/");
    settings[setting::kKeyword].setText("ok");
    PlainComponent& schedule =
        settings.add(setting::kMaintenanceSchedule, ItemClass::LabeledEdit, "每天 03:00-03:30");
    EXPECT_EQ(RunSaveChecks(settings.components()), std::nullopt);
    schedule.setText("每天 03:00-03:30；周八 01:00");
    // Only the part that cannot be read is quoted; the good part before it is left out.
    EXPECT_EQ(MessageOf(RunSaveChecks(settings.components())),
              "维护时段格式不正确：周八 01:00，例如 每天 03:00-03:30；周日 02:00-04:00");
    EXPECT_EQ(RunStartChecks(settings.components()), std::nullopt);
    // The schedule is still the bad one here, so both entries fail and the message tells their
    // order.
    settings[setting::kKeyword].setText("");
    EXPECT_EQ(MessageOf(RunSaveChecks(settings.components())), kKeyword) << "the first tab first";
}

// The repair ladder's fields: what Save refuses, and how the names and bounds are read.
TEST(InputChecks, TheRepairFieldsAreCheckedAtSave) {
    PlainSettings settings = PlainSettings::Defaults();
    settings[setting::kUrl].setText("http://www.example.com/");
    settings[setting::kKeyword].setText("ok");
    // These references are used after the later adds, so adding a component must not move those
    // already there.
    PlainComponent& services = settings.add(setting::kRepairServices, ItemClass::LabeledEdit, "");
    PlainComponent& pools = settings.add(setting::kRepairPools, ItemClass::LabeledEdit, "");
    PlainComponent& wait = settings.add(setting::kRepairWait, ItemClass::LabeledEdit, "30");
    PlainComponent& limit = settings.add(setting::kRepairLimit, ItemClass::LabeledEdit, "3/60");
    const struct {
        PlainComponent* field;
        const char* value;
        std::optional<std::string> refused;
    } cases[] = {
        {&services, "W3SVC；Tomcat9;  node ", std::nullopt},
        {&services, "W3SVC；brenvoltmonitor", std::string(kOwnServiceRefusedMessage)},
        {&pools, "Demo\"Pool", UnsafeRepairNameMessage("修复时回收的应用程序池", "Demo\"Pool")},
        {&wait, "", std::nullopt},
        {&wait, "600", std::nullopt},
        {&wait, "601", std::string(kBadRepairWaitMessage)},
        {&wait, "0", std::string(kBadRepairWaitMessage)},
        {&limit, "", std::nullopt},
        {&limit, "5 / 120", std::nullopt},
        {&limit, "3", std::string(kBadRepairLimitMessage)},
        {&limit, "0/60", std::string(kBadRepairLimitMessage)},
    };
    for (const auto& c : cases) {
        // Each row must be judged by its own field: the refused wait of "0", left in place, would
        // fail the next row, where an empty limit should pass.
        const std::string before = c.field->text();
        c.field->setText(c.value);
        EXPECT_EQ(RunSaveChecks(settings.components()), c.refused) << c.value;
        c.field->setText(before);
    }
    // Both forms of semicolon part the names, blanks around a name are dropped, and the empty
    // pieces at the end give no names.
    EXPECT_EQ(RepairNames("W3SVC；Tomcat9;  node ;；"),
              (std::vector<std::string>{"W3SVC", "Tomcat9", "node"}));
    EXPECT_EQ(ParseRepairLimit("5 / 120")->climbs, 5);
    EXPECT_EQ(ParseRepairLimit("5 / 120")->minutes, 120);
    // An empty wait is accepted and stands for 30.
    EXPECT_EQ(ParseRepairWait(""), 30);
}

// The page's rules: what Save refuses, and what each reads as.
TEST(InputChecks, ThePageRulesAreCheckedAtSave) {
    PlainSettings settings = PlainSettings::Defaults();
    settings[setting::kUrl].setText("http://www.example.com/");
    settings[setting::kKeyword].setText("ok");
    PlainComponent& statuses = settings.add(setting::kAcceptedStatuses, ItemClass::LabeledEdit, "");
    PlainComponent& slow = settings.add(setting::kSlowThreshold, ItemClass::LabeledEdit, "");
    PlainComponent& logon = settings.add(setting::kAuthentication, ItemClass::LabeledEdit, "");
    // The bad list is refused by its faulty part alone: "5O3" has a letter O, "299-200" runs
    // backwards, and 600 and 99 lie just outside the range. A threshold is either whole
    // milliseconds or a multiple ending in x of either case, which must be above 1.
    const struct {
        PlainComponent* field;
        const char* value;
        std::optional<std::string> refused;
    } cases[] = {
        {&statuses, "200-299；503", std::nullopt},
        {&statuses, " 200 - 204 ;301;", std::nullopt},
        {&statuses, "200-299；5O3", AcceptedStatusesMessage("5O3")},
        {&statuses, "299-200", AcceptedStatusesMessage("299-200")},
        {&statuses, "200-600", AcceptedStatusesMessage("200-600")},
        {&statuses, "99", AcceptedStatusesMessage("99")},
        {&slow, "800", std::nullopt},
        {&slow, "3x", std::nullopt},
        {&slow, "1.5X", std::nullopt},
        {&slow, "1x", std::string(kBadSlowThresholdMessage)},
        {&slow, "0", std::string(kBadSlowThresholdMessage)},
        {&slow, "800ms", std::string(kBadSlowThresholdMessage)},
        {&slow, "600001", std::string(kBadSlowThresholdMessage)},
        {&logon, "Windows", std::nullopt},
        {&logon, "ntlm", std::string(kBadAuthenticationMessage)},
    };
    for (const auto& c : cases) {
        c.field->setText(c.value);
        EXPECT_EQ(RunSaveChecks(settings.components()), c.refused) << c.value;
        // Empty is what all three fields began with and passes Save, so no refused value reaches
        // the next row.
        c.field->setText("");
    }
    const AcceptedStatuses accepted = *ParseAcceptedStatuses(" 200 - 204 ;301;");
    // A single status is kept as a range whose ends are equal, and the closing semicolon adds
    // none.
    EXPECT_EQ(accepted.ranges, (std::vector<StatusRange>{{200, 204}, {301, 301}}));
    EXPECT_TRUE(accepted.accepts(301));
    EXPECT_FALSE(accepted.accepts(302));
    EXPECT_TRUE(ParseAcceptedStatuses("")->accepts(399)) << "empty: 200-399, as before";
    EXPECT_FALSE(ParseAcceptedStatuses("")->accepts(401));
    // The multiple is held as whole tenths, so 1.5 becomes 15.
    EXPECT_EQ(ParseSlowThreshold("1.5x")->tenthsOfMedian, 15);
    EXPECT_EQ(ParseSlowThreshold("800")->milliseconds, 800);
    // An empty threshold still parses; it just judges no check as slow.
    EXPECT_FALSE(ParseSlowThreshold("")->judged());
    // The blank inside "Fatal error" stays, while a piece of blanks alone is dropped.
    EXPECT_EQ(ForbiddenTexts("数据库错误；Fatal error; ;"),
              (std::vector<std::string>{"数据库错误", "Fatal error"}));
}

}  // namespace
}  // namespace brenvolt
