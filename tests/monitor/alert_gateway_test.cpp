// The gateways of the SMS gateway setting: what each address is known as, what each is sent
// (signatures checked against Python's hmac), and what each answer says of the message.
#include "monitor/alerting/alert_gateway.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "monitor/words/monitor_texts.h"

namespace brenvolt {
namespace {

using Json = nlohmann::json;
using Verdict = GatewayOutcome::Verdict;

constexpr char kWeCom[] =
    "https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=693a91f6-7xxx-4bc4-97a0-0ec2sifa5aaa";
constexpr char kDingTalk[] =
    "https://oapi.dingtalk.com/robot/send?access_token=c1d2e3f4a5b6#SEC0123456789abcdef";
constexpr char kFeishu[] =
    "https://open.feishu.cn/open-apis/bot/v2/hook/2a3b4c5d-6e7f#fs-secret-Q1";
// 2026-12-16 02:00:10 UTC
constexpr std::int64_t kMilliseconds = 1797386410000;

struct Known {
    const char* address;
    GatewayKind kind;
    const char* name;
    const char* secret;
};

TEST(AlertGatewayTest, EachAddressIsKnownByItsPathWhereverItIsServed) {
    const Known cases[] = {
        {kWeCom, GatewayKind::WeCom, "企业微信机器人 qyapi.weixin.qq.com", ""},
        {kDingTalk, GatewayKind::DingTalk, "钉钉机器人 oapi.dingtalk.com", "SEC0123456789abcdef"},
        {"https://oapi.dingtalk.com/robot/send?access_token=abc", GatewayKind::DingTalk,
         "钉钉机器人 oapi.dingtalk.com", ""},
        {kFeishu, GatewayKind::Feishu, "飞书机器人 open.feishu.cn", "fs-secret-Q1"},
        // A company's relay, a test server: the path decides.
        {"http://u:p@127.0.0.1:8080/robot/send?x=1&access_token=t", GatewayKind::DingTalk,
         "钉钉机器人 127.0.0.1:8080", ""},
        {"http://relay.corp:81/cgi-bin/webhook/send?key=k#ignored", GatewayKind::WeCom,
         "企业微信机器人 relay.corp:81", ""},
        {"https://relay.corp/ding/robot/send?access_token=t#SECx", GatewayKind::DingTalk,
         "钉钉机器人 relay.corp", "SECx"},
        {"https://relay.corp/lark/open-apis/bot/v2/hook/t#s", GatewayKind::Feishu,
         "飞书机器人 relay.corp", "s"},
        {"https://relay.corp/robot/sender?access_token=t", GatewayKind::Address,
         "网关 https://relay.corp", ""},
        // Without the robot's own query word, or with placeholders: a plain address.
        {"https://oapi.dingtalk.com/robot/send?token=abc", GatewayKind::Address,
         "网关 https://oapi.dingtalk.com", ""},
        {"http://qyapi.weixin.qq.com/cgi-bin/webhook/send?mykey=1", GatewayKind::Address,
         "网关 http://qyapi.weixin.qq.com", ""},
        {"https://oapi.dingtalk.com/robot/send?access_token=abc&text={msg}", GatewayKind::Address,
         "网关 https://oapi.dingtalk.com", ""},
        {"https://open.feishu.cn/open-apis/bot/v2/hook/", GatewayKind::Address,
         "网关 https://open.feishu.cn", ""},
        {"https://open.feishu.cn/open-apis/bot/v2/hook/a/b", GatewayKind::Address,
         "网关 https://open.feishu.cn", ""},
        {"http://sms.example/send?key=secret&m={msg}", GatewayKind::Address,
         "网关 http://sms.example", ""},
        // A "#" or "?" in a password belongs to the password, as the request sends it.
        {"https://user:pa#ss@sms.example/send?m={msg}", GatewayKind::Address,
         "网关 https://sms.example", ""},
        {"https://u:p?w@relay.corp/robot/send?access_token=t#SEC", GatewayKind::DingTalk,
         "钉钉机器人 relay.corp", "SEC"},
    };
    for (const Known& known : cases) {
        const std::vector<AlertGateway> gateways = ReadGateways(known.address);
        ASSERT_EQ(gateways.size(), 1u) << known.address;
        EXPECT_EQ(gateways[0].kind, known.kind) << known.address;
        EXPECT_EQ(GatewayName(gateways[0]), known.name) << known.address;
        EXPECT_EQ(gateways[0].secret, known.secret) << known.address;
        EXPECT_EQ(gateways[0].address.find('#'), known.kind == GatewayKind::Address
                                                     ? std::string(known.address).find('#')
                                                     : std::string::npos)
            << "a robot's secret is never part of its address: " << known.address;
    }
}

TEST(AlertGatewayTest, SeveralAddressesAreSeparatedByBlanks) {
    const std::string setting = std::string("  ") + kWeCom + " \t" + kDingTalk +
                                "   http://sms.example/s?m={msg} " + kFeishu + "\t";
    const std::vector<AlertGateway> gateways = ReadGateways(setting);
    ASSERT_EQ(gateways.size(), 4u);
    EXPECT_EQ(gateways[0].kind, GatewayKind::WeCom);
    EXPECT_EQ(gateways[1].kind, GatewayKind::DingTalk);
    EXPECT_EQ(gateways[2].address, "http://sms.example/s?m={msg}");
    EXPECT_EQ(gateways[3].kind, GatewayKind::Feishu);
    EXPECT_TRUE(ReadGateways(" \t ").empty());
    EXPECT_TRUE(ReadGateways("").empty());
}

// The blank a Chinese input method types (U+3000, GBK A1 A1) separates addresses too, but never
// the second byte of one character and the first of the next.
TEST(AlertGatewayTest, AnIdeographicSpaceSeparatesAddresses) {
    const std::vector<AlertGateway> two =
        ReadGateways(std::string(kWeCom) + "\xA1\xA1" + kDingTalk + "\xA1\xA1");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].kind, GatewayKind::WeCom);
    EXPECT_EQ(two[1].kind, GatewayKind::DingTalk);
    // "\xB0\xA1" and "\xA1\xC0" are characters: no blank between them.
    const std::vector<AlertGateway> one = ReadGateways("http://h/\xB0\xA1\xA1\xC0?m={msg}");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].address, "http://h/\xB0\xA1\xA1\xC0?m={msg}");
}

TEST(AlertGatewayTest, AHashBeforeAPlaceholderAndAControlCharacterAreSaid) {
    EXPECT_EQ(GatewayWarnings("http://sms.example/send?user=a&pass=pa#ss&msg={msg} " +
                              std::string(kDingTalk) + " http://ok.example/?m={msg}#top"),
              std::vector<std::string>{texts::GatewayHashCutsMessage("http://sms.example")});
    // A form feed where a blank was meant: one address that neither host reads.
    EXPECT_EQ(GatewayWarnings("http://a.example/?m={msg}\fhttp://b.example/?m={msg}"),
              std::vector<std::string>{texts::GatewayHoldsControl("http://a.example")});
    EXPECT_TRUE(GatewayWarnings("http://a.example/?m={msg}\t\xA1\xA1 http://b.example/").empty())
        << "tabs and ideographic blanks separate";
}

TEST(AlertGatewayTest, RobotsGetTheirJsonAndSignaturesAsTheyCheckThem) {
    // As UTF-8: 欢迎, a quote and a line break, which JSON must escape.
    const AlertFields fields{"Brenvolt \xe6\xac\xa2\xe8\xbf\x8e \"site\" down\n", "http://a.cn/",
                             "now"};

    const auto weCom = RequestFor(ReadGateways(kWeCom)[0], fields, kMilliseconds);
    ASSERT_TRUE(weCom);
    EXPECT_TRUE(weCom->post);
    EXPECT_EQ(weCom->url, kWeCom);
    EXPECT_EQ(Json::parse(weCom->json),
              Json::parse("{\"msgtype\":\"text\",\"text\":{\"content\":"
                          "\"Brenvolt \xe6\xac\xa2\xe8\xbf\x8e \\\"site\\\" down\\n\"}}"));

    // Python: base64(hmac(secret, "1797386410000\n" + secret, sha256)), quoted.
    const auto dingTalk = RequestFor(ReadGateways(kDingTalk)[0], fields, kMilliseconds);
    ASSERT_TRUE(dingTalk);
    EXPECT_EQ(dingTalk->url,
              "https://oapi.dingtalk.com/robot/send?access_token=c1d2e3f4a5b6"
              "&timestamp=1797386410000&sign=feTm2oGEoCyzjFFxsYTXTPIghTE2MNdWa2eJkUCDBe8%3D");
    EXPECT_EQ(Json::parse(dingTalk->json), Json::parse(weCom->json));
    const auto unsignedDingTalk =
        RequestFor(ReadGateways("https://oapi.dingtalk.com/robot/send?access_token=t")[0], fields,
                   kMilliseconds);
    ASSERT_TRUE(unsignedDingTalk);
    EXPECT_EQ(unsignedDingTalk->url, "https://oapi.dingtalk.com/robot/send?access_token=t");

    // Python: base64(hmac("1797386410\n" + secret, b"", sha256)).
    const auto feishu = RequestFor(ReadGateways(kFeishu)[0], fields, kMilliseconds);
    ASSERT_TRUE(feishu);
    EXPECT_EQ(feishu->url, "https://open.feishu.cn/open-apis/bot/v2/hook/2a3b4c5d-6e7f");
    const Json expected = {{"msg_type", "text"},
                           {"content", {{"text", fields.message}}},
                           {"timestamp", "1797386410"},
                           {"sign", "OACKGfk2UAhWqd2ZaqtrTcYJImx9q75tYJ9fQEECZ+Y="}};
    EXPECT_EQ(Json::parse(feishu->json), expected);
    const auto unsignedFeishu = RequestFor(
        ReadGateways("https://open.feishu.cn/open-apis/bot/v2/hook/x")[0], fields, kMilliseconds);
    ASSERT_TRUE(unsignedFeishu);
    EXPECT_FALSE(Json::parse(unsignedFeishu->json).contains("sign"));

    const auto plain =
        RequestFor(ReadGateways("http://sms.example/s?m={msg}#frag")[0], {"a b", "", ""}, 0);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->post);
    EXPECT_EQ(plain->url, "http://sms.example/s?m=a%20b#frag")
        << "the fragment is the client's to drop";
}

HttpAnswer Answer(int status, const std::string& body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = body;
    return answer;
}

struct Judged {
    const char* address;
    HttpAnswer answer;
    Verdict verdict;
    std::int64_t code;
    std::string robotMessage;
};

// WeCom refuses more than 2,048 bytes: every robot's text is cut there, between characters, the
// message's beginning (address, count, cause) kept.
TEST(AlertGatewayTest, ARobotsTextIsWithinTwoKilobytesOfUtf8CutBetweenCharacters) {
    // As UTF-8: 欢迎 again and again after the beginning.
    std::string message = "Brenvolt: http://a.cn/ 3 errors, cause: timeout";
    while (message.size() < 5000) message += " \xe6\xac\xa2\xe8\xbf\x8e";
    const AlertFields fields{message, "http://a.cn/", "now"};
    for (const char* address : {kWeCom, kDingTalk, kFeishu}) {
        const auto request = RequestFor(ReadGateways(address)[0], fields, kMilliseconds);
        ASSERT_TRUE(request);
        const Json body = Json::parse(request->json);
        const std::string text = body.contains("text") ? body["text"]["content"].get<std::string>()
                                                       : body["content"]["text"].get<std::string>();
        EXPECT_LE(text.size(), kMaxRobotTextBytes) << address;
        EXPECT_GT(text.size(), kMaxRobotTextBytes - 4) << address;
        EXPECT_TRUE(message.starts_with(text)) << "a prefix, whole characters: " << address;
    }
    const auto plain = RequestFor(ReadGateways("http://sms.example/?m={msg}")[0], fields, 0);
    ASSERT_TRUE(plain);
    EXPECT_GT(plain->url.size(), 5000u) << "a plain gateway's text keeps its bound";
}

TEST(AlertGatewayTest, ARobotTookTheMessageOnlyWhenItsJsonSaysSo) {
    HttpAnswer unreachable;
    unreachable.failure = RequestFailure::CannotConnect;
    HttpAnswer cancelled;
    cancelled.failure = RequestFailure::Cancelled;
    const Judged cases[] = {
        {kWeCom, Answer(200, R"({"errcode":0,"errmsg":"ok"})"), Verdict::Taken, 0, ""},
        {kDingTalk, Answer(200, R"({"errcode":310000,"errmsg":"keywords not in content"})"),
         Verdict::Refused, 310000, "keywords not in content"},
        {kWeCom, Answer(200, R"({"errcode":93000,"errmsg":"invalid webhook url,\nhint: [x]"})"),
         Verdict::Refused, 93000, "invalid webhook url, hint: [x]"},
        {kFeishu, Answer(200, R"({"code":0,"data":{},"msg":"success"})"), Verdict::Taken, 0, ""},
        {kFeishu, Answer(200, R"({"code":19021,"msg":"sign match fail"})"), Verdict::Refused, 19021,
         "sign match fail"},
        {kFeishu, Answer(200, R"({"Extra":null,"StatusCode":0,"StatusMessage":"success"})"),
         Verdict::Taken, 0, ""},
        {kFeishu, Answer(200, R"({"StatusCode":9499,"StatusMessage":"Bad Request"})"),
         Verdict::Refused, 9499, "Bad Request"},
        // A WeCom code is not Feishu's, nor the other way round.
        {kFeishu, Answer(200, R"({"errcode":0})"), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, R"({"code":0})"), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, R"({"errcode":"0"})"), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, "<html>ok</html>"), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, "[0]"), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, ""), Verdict::NotJson, 0, ""},
        {kWeCom, Answer(200, R"({"errcode":0,"pad":")" + std::string(5000, 'x') + "\"}"),
         Verdict::TooLong, 0, ""},
        {kDingTalk, Answer(502, R"({"errcode":0})"), Verdict::Status, 0, ""},
        {kDingTalk, unreachable, Verdict::Unreachable, 0, ""},
        {kDingTalk, cancelled, Verdict::Cancelled, 0, ""},
        // A robot answers its POST itself: a redirect, even one with a robot's JSON, is none.
        {kDingTalk, Answer(302, R"({"errcode":0})"), Verdict::Redirected, 0, ""},
        {kWeCom, Answer(307, ""), Verdict::Redirected, 0, ""},
        {kFeishu, Answer(308, R"({"code":0})"), Verdict::Redirected, 0, ""},
        // A plain address by its status alone.
        {"http://sms.example/s", Answer(302, "anything"), Verdict::Taken, 0, ""},
        {"http://sms.example/s", Answer(404, ""), Verdict::Status, 0, ""},
    };
    for (const Judged& judged : cases) {
        const GatewayOutcome outcome =
            JudgeGatewayAnswer(ReadGateways(judged.address)[0], judged.answer);
        EXPECT_EQ(outcome.verdict, judged.verdict) << judged.answer.body.substr(0, 80);
        EXPECT_EQ(outcome.code, judged.code) << judged.answer.body.substr(0, 80);
        EXPECT_EQ(outcome.robotMessage, judged.robotMessage);
    }
}

TEST(AlertGatewayTest, ARedirectedRobotIsNotTakenAndTheLineSaysWhereItWasSentWithoutItsKey) {
    HttpAnswer moved = Answer(302, "");
    moved.location = "http://u:p@127.0.0.2:8080/elsewhere?access_token=leaked";
    const AlertGateway dingTalk = ReadGateways(kDingTalk)[0];
    const GatewayOutcome outcome = JudgeGatewayAnswer(dingTalk, moved);
    EXPECT_FALSE(outcome.taken());
    EXPECT_EQ(outcome.redirectedTo, "http://127.0.0.2:8080");
    EXPECT_EQ(GatewayLine(dingTalk, outcome, ""),
              texts::SendThroughRobot(GatewayName(dingTalk)) + "：" +
                  texts::RobotRedirected("http://127.0.0.2:8080"));
    EXPECT_NE(texts::RobotRedirected("x").find("未送达"), std::string::npos);
}

TEST(AlertGatewayTest, ARobotsWordsAreCutToOneShortLineBetweenCharacters) {
    const std::string longWords(199, 'a');
    const GatewayOutcome outcome = JudgeGatewayAnswer(
        ReadGateways(kWeCom)[0],
        Answer(200, R"({"errcode":1,"errmsg":")" + longWords + "\xe6\xac\xa2\xe8\xbf\x8e\"}"));
    EXPECT_EQ(outcome.robotMessage, longWords) << "not half a character";
}

TEST(AlertGatewayTest, TheLogLineNamesTheRobotByKindAndHostAndSaysWhatItAnswered) {
    const AlertGateway dingTalk = ReadGateways(kDingTalk)[0];
    GatewayOutcome refused;
    refused.verdict = Verdict::Refused;
    refused.code = 310000;
    EXPECT_EQ(GatewayLine(dingTalk, refused, "keywords not in content"),
              "发送短信通知（钉钉机器人 oapi.dingtalk.com）：未送达：机器人拒绝：310000 keywords "
              "not in content");
    GatewayOutcome taken;
    taken.verdict = Verdict::Taken;
    taken.status = 200;
    EXPECT_EQ(GatewayLine(ReadGateways(kFeishu)[0], taken, ""),
              "发送短信通知（飞书机器人 open.feishu.cn）：已送达（HTTP 200）");
    EXPECT_EQ(GatewayLine(ReadGateways("http://u:p@sms.example/s?k=1")[0], taken, ""),
              "短信通知：网关 http://sms.example：已送达（HTTP 200）");
    GatewayOutcome status;
    status.verdict = Verdict::Status;
    status.status = 500;
    EXPECT_EQ(GatewayLine(ReadGateways("http://sms.example/s?m={msg}")[0], status, ""),
              "短信通知：网关 http://sms.example：未送达：HTTP 500")
        << "a plain gateway in the robots' wording";
}

}  // namespace
}  // namespace brenvolt
