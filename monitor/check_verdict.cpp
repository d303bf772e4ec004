/*
 * Judges one check of the page and the machine, putting the page's failure directly into words.
 * TakeCheck gets the answer and the load, and JudgeCheck turns them into a verdict: a failure text
 * from PageFailure, two load flags, and one result. The text doubles as the page's pass or fail,
 * empty meaning passed. FindKeyword serves the page test and tells in which encoding the keyword
 * was found.
 */
#include "monitor/check_verdict.h"

#include "monitor/monitor_texts.h"

namespace brenvolt {
namespace {

bool PassingStatus(int status) {
    // After the redirects only 2xx and 3xx pass: "000", 1xx as the final answer are no page.
    return status >= 200 && status < 400;
}

// Returns the first failure in the order answer, status, keyword, or an empty string when the page
// passed. JudgeCheck reads the outcome from that emptiness, so a wording used here for a failure
// must not be empty.
std::string PageFailure(const HttpAnswer& answer, const MonitorSettings& settings,
                        const std::string& utf8Keyword) {
    if (!answer.answered) {
        return texts::PageUnreachable(RequestFailureText(answer), answer.milliseconds);
    }
    if (!PassingStatus(answer.status)) return texts::PageError(answer.status, answer.milliseconds);
    if (!PageHasKeyword(answer.body, settings.keyword, utf8Keyword)) {
        return texts::KeywordMissing(answer.status, answer.milliseconds);
    }
    return {};
}

}  // namespace

// Only the failures that leave the switch, such as Other, are worded from the system code; the
// named ones ignore it.
std::string RequestFailureText(const HttpAnswer& answer) {
    switch (answer.failure) {
        case RequestFailure::None:
            return {};
        case RequestFailure::InvalidAddress:
            return texts::kInvalidAddress;
        case RequestFailure::NameNotResolved:
            return texts::kNameNotResolved;
        case RequestFailure::CannotConnect:
            return texts::kCannotConnect;
        case RequestFailure::TimedOut:
            return texts::kTimedOut;
        case RequestFailure::ConnectionBroken:
            return texts::kConnectionBroken;
        case RequestFailure::ConnectionReset:
            return texts::kConnectionReset;
        case RequestFailure::RedirectLoop:
            return texts::kRedirectLoop;
        case RequestFailure::RedirectWithoutTarget:
            return texts::kRedirectWithoutTarget;
        case RequestFailure::NotHttp:
            return texts::kNotHttp;
        case RequestFailure::UntrustedIssuer:
            return texts::kUntrustedIssuer;
        case RequestFailure::CertificateDate:
            return texts::kCertificateDate;
        case RequestFailure::CertificateName:
            return texts::kCertificateName;
        case RequestFailure::CertificateRevoked:
            return texts::kCertificateRevoked;
        case RequestFailure::SecureFailure:
            return texts::kSecureFailure;
        case RequestFailure::UndecodableBody:
            return texts::kUndecodableBody;
        case RequestFailure::Cancelled:
            return texts::kCancelled;
        case RequestFailure::EarlierRequestAlive:
            return texts::kEarlierRequestAlive;
        case RequestFailure::Other:
            break;
    }
    return texts::NetworkError(answer.systemCode);
}

// The ANSI bytes are tried first, so a keyword whose bytes are the same in both encodings is
// reported as AsAnsi. An empty keyword is found in every body, even an empty one, because find
// then returns position 0.
KeywordFound FindKeyword(const std::string& body, const std::string& ansiKeyword,
                         const std::string& utf8Keyword) {
    if (body.find(ansiKeyword) != std::string::npos) return KeywordFound::AsAnsi;
    if (body.find(utf8Keyword) != std::string::npos) return KeywordFound::AsUtf8;
    return KeywordFound::No;
}

CheckVerdict JudgeCheck(const HttpAnswer& answer, const MachineLoad& load,
                        const MonitorSettings& settings, const std::string& utf8Keyword) {
    CheckVerdict verdict;
    verdict.pageFailure = PageFailure(answer, settings, utf8Keyword);
    // The figure is tested before it is read, as it may be absent; then the flag stays false.
    // Reaching the threshold is enough: 80 against 80 is high.
    verdict.processorHigh = load.cpuPercent && *load.cpuPercent >= settings.cpuThreshold;
    verdict.memoryHigh = load.memoryPercent >= settings.memoryThreshold;
    // A page failure outranks the loads and the processor outranks memory, but the flags keep what
    // the result leaves out. A 500 with the processor at 95 against 90 gives HttpError with
    // processorHigh still true.
    if (!verdict.pageFailure.empty()) {
        // These tests repeat PageFailure's in the same order, and a missing keyword is what
        // remains. A new page failure added there needs its own branch here, or it would be
        // recorded as KeywordMissing.
        verdict.result = !answer.answered                ? CheckResult::Unreachable
                         : !PassingStatus(answer.status) ? CheckResult::HttpError
                                                         : CheckResult::KeywordMissing;
    } else if (verdict.processorHigh) {
        verdict.result = CheckResult::ProcessorHigh;
    } else if (verdict.memoryHigh) {
        verdict.result = CheckResult::MemoryHigh;
    }
    return verdict;
}

std::optional<SiteCheck> TakeCheck(MonitorSystem& system, const MonitorSettings& settings) {
    system.partBegins();
    SiteCheck check;
    check.answer = system.get(settings.url, settings.timeoutSeconds);
    // Leaving here keeps a request cut short by a stop from being judged as an unreachable page.
    if (check.answer.cancelled()) return std::nullopt;
    // The load is sampled after the request has ended, so it shows the machine once the page was
    // served or had failed.
    check.load = system.sampleLoad();
    check.verdict = JudgeCheck(check.answer, check.load, settings, system.toUtf8(settings.keyword));
    return check;
}

}  // namespace brenvolt
