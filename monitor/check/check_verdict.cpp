/*
 * Turns one fetch of the page and one reading of the machine's load into a verdict. RulesOf first
 * gathers what the page must satisfy; TakeCheck then fetches the page, samples the load and hands
 * both to JudgeCheck. JudgeCheck keeps the page, processor and memory findings side by side and
 * picks a single result from them by a fixed precedence. Nothing is kept between checks: the
 * outcome depends on the arguments alone.
 */
#include "monitor/check/check_verdict.h"

namespace brenvolt {
namespace {

// The tests run from the outside in and the first that fails is the one cause given, so a missing
// keyword is never reported for a page whose status was already refused. Nothing means the page
// passed.
std::optional<CheckCause> PageFailure(const HttpAnswer& answer, const PageRules& rules) {
    CheckCause cause;
    cause.milliseconds = answer.milliseconds;
    if (!answer.answered) {
        cause.kind = CauseKind::Unreachable;
        cause.failure = answer.failure;
        cause.systemCode = answer.systemCode;
        return cause;
    }
    cause.status = answer.status;
    // After the redirects: by default 2xx and 3xx pass, never "000" or 1xx as the final answer.
    if (!rules.accepted.accepts(answer.status)) {
        // Reached for a 401 only when the accepted statuses leave it out; it alone carries the
        // authentication text along.
        cause.kind = answer.status == 401 ? CauseKind::Authentication : CauseKind::HttpStatus;
        if (cause.kind == CauseKind::Authentication) cause.text = answer.authentication;
        return cause;
    }
    if (!PageHasKeyword(answer.body, rules.keyword, rules.utf8Keyword)) {
        cause.kind = CauseKind::KeywordMissing;
        return cause;
    }
    for (const PageRules::Text& text : rules.forbidden) {
        if (PageHasKeyword(answer.body, text.ansi, text.utf8)) {
            cause.kind = CauseKind::ForbiddenText;
            cause.text = text.ansi;
            return cause;
        }
    }
    return std::nullopt;
}

CheckCause LoadCause(CauseKind kind, int percent) {
    CheckCause cause;
    cause.kind = kind;
    cause.percent = percent;
    return cause;
}

}  // namespace

// Always in the order page, processor, memory. Slowness is a flag and no cause, so a merely slow
// check gives an empty list.
std::vector<CheckCause> CheckVerdict::causes() const {
    std::vector<CheckCause> all;
    for (const auto& cause : {page, processor, memory}) {
        if (cause) all.push_back(*cause);
    }
    return all;
}

// The ANSI form is tried first, so a keyword whose bytes are the same in both encodings counts as
// AsAnsi.
KeywordFound FindKeyword(const std::string& body, const std::string& ansiKeyword,
                         const std::string& utf8Keyword) {
    if (body.find(ansiKeyword) != std::string::npos) return KeywordFound::AsAnsi;
    if (body.find(utf8Keyword) != std::string::npos) return KeywordFound::AsUtf8;
    return KeywordFound::No;
}

PageRules RulesOf(const MonitorSettings& settings, Machine& machine,
                  std::optional<int> slowMilliseconds, bool trusted) {
    PageRules rules;
    rules.keyword = settings.keyword;
    rules.utf8Keyword = machine.toUtf8(settings.keyword);
    // From here on only the keyword is set: the other rules keep their defaults and fromSettings
    // stays unset.
    if (!trusted) return rules;
    rules.fromSettings = true;
    rules.accepted = settings.more.acceptedStatuses;
    for (const std::string& text : settings.more.forbiddenTexts) {
        rules.forbidden.push_back({text, machine.toUtf8(text)});
    }
    rules.slowMilliseconds = slowMilliseconds;
    rules.windowsLogon = settings.more.authentication == PageAuthentication::Windows;
    return rules;
}

CheckVerdict JudgeCheck(const HttpAnswer& answer, const MachineLoad& load,
                        const MonitorSettings& settings, const PageRules& rules) {
    CheckVerdict verdict;
    verdict.page = PageFailure(answer, rules);
    // Only a page that passed can be slow, and only above the limit: with 2000, an answer in 2000
    // ms is not slow, one in 2001 ms is.
    verdict.slow =
        !verdict.page && rules.slowMilliseconds && answer.milliseconds > *rules.slowMilliseconds;
    // Thresholds count as reached at equality: 90 against 90 is a cause. Without a processor
    // reading there is none.
    if (load.cpuPercent && *load.cpuPercent >= settings.cpuThreshold) {
        verdict.processor = LoadCause(CauseKind::ProcessorHigh, *load.cpuPercent);
    }
    if (load.memoryPercent >= settings.memoryThreshold) {
        verdict.memory = LoadCause(CauseKind::MemoryHigh, load.memoryPercent);
    }
    // The page outranks processor, then memory, then slowness. A status 500 with the processor
    // over its threshold gives HttpError, while causes() still lists both.
    if (verdict.page) {
        switch (verdict.page->kind) {
            case CauseKind::Unreachable:
                verdict.result = CheckResult::Unreachable;
                break;
            case CauseKind::HttpStatus:
            case CauseKind::Authentication:
                verdict.result = CheckResult::HttpError;
                break;
            case CauseKind::ForbiddenText:
                verdict.result = CheckResult::ForbiddenText;
                break;
            // Stands for KeywordMissing, the one kind left of those PageFailure gives; a kind
            // added there needs its own case here.
            default:
                verdict.result = CheckResult::KeywordMissing;
        }
    } else if (verdict.processor) {
        verdict.result = CheckResult::ProcessorHigh;
    } else if (verdict.memory) {
        verdict.result = CheckResult::MemoryHigh;
    } else if (verdict.slow) {
        verdict.result = CheckResult::Slow;
    }
    return verdict;
}

std::optional<SiteCheck> TakeCheck(WebRequests& web, Machine& machine, Events& events,
                                   const MonitorSettings& settings, const PageRules& rules) {
    events.partBegins();
    SiteCheck check;
    check.answer = web.getPage(settings.url, settings.timeoutSeconds, rules.windowsLogon);
    // Left before the load is sampled, so a cancelled request yields no check at all instead of an
    // Unreachable one.
    if (check.answer.cancelled()) return std::nullopt;
    check.load = machine.sampleLoad();
    check.verdict = JudgeCheck(check.answer, check.load, settings, rules);
    return check;
}

}  // namespace brenvolt
