// What a failed request was, and what the log says of it.
#include "monitor/request/http_failure.h"

#include "monitor/words/cause_words.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

TEST(HttpFailureTest, SystemNumbersBecomeKindsAndUnknownOnesKeepTheirNumber) {
    const struct {
        std::uint32_t code;
        std::string words;
    } cases[] = {
        {12002, "超时"},
        {10060, "超时"},
        {12029, "无法连接"},
        {12030, "连接中断"},
        {10054, "连接被服务器重置"},
        {12156, "重定向循环或重定向次数过多"},
        {12150, "重定向没有目标地址"},
        {12152, "服务器的回答不是HTTP"},
        {12045, "安全连接失败：证书的签发者不受信任"},
        {12037, "安全连接失败：证书已过期或尚未生效"},
        {12038, "安全连接失败：证书与主机名不符"},
        {12157, "安全连接失败"},
        {12175, "安全连接失败"},
        {12999, "网络错误 12999"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(RequestFailureText(FailedAnswer(example.code)), example.words) << example.code;
    }
}

// A name server that does not answer is no fault of the site: the restart is held for it, as
// for a name that does not resolve.
TEST(HttpFailureTest, ATimeOutWhileTheNameIsLookedUpIsTheNameServers) {
    EXPECT_EQ(WithNameLookup(RequestFailure::TimedOut, true), RequestFailure::NameServerSilent);
    EXPECT_EQ(WithNameLookup(RequestFailure::TimedOut, false), RequestFailure::TimedOut);
    EXPECT_EQ(WithNameLookup(RequestFailure::CannotConnect, true), RequestFailure::CannotConnect);
    HttpAnswer silent;
    silent.failure = RequestFailure::NameServerSilent;
    EXPECT_EQ(RequestFailureText(silent), "解析主机名超时：名称服务器未应答");
}

TEST(HttpFailureTest, ASecureFailureSaysWhatTheSystemFoundWrongWithTheCertificate) {
    CertificateProblems untrusted;
    untrusted.untrustedIssuer = true;
    CertificateProblems expired;
    expired.expired = true;
    CertificateProblems wrongName;
    wrongName.wrongName = true;
    EXPECT_EQ(FailureOf(12175, untrusted), FailureOf(12045));
    EXPECT_EQ(FailureOf(12175, expired), FailureOf(12037));
    EXPECT_EQ(FailureOf(12157, wrongName), FailureOf(12038));
}

}  // namespace
}  // namespace brenvolt
