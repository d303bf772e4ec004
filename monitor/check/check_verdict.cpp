/*
 * Judges a page's answer and the machine's load into causes with their numbers, and picks one
 * result from them. TakeCheck fetches the page, samples the load and hands both to JudgeCheck,
 * which asks PageFailure about the page and compares the loads itself. All causes are kept side by
 * side, while the result names only the first in the order page, processor, memory.
 */
#include "monitor/check/check_verdict.h"

namespace brenvolt {
namespace {

bool PassingStatus(int status) {
    // After the redirects only 2xx and 3xx pass: "000", 1xx as the final answer are no page.
    return status >= 200 && status < 400;
}

// The tests run from the outside in, and the first that fails is the only page cause: without an
// answer there is no status to judge, and the keyword is sought only in a page with a passing
// status. A 503 without the keyword is therefore an HTTP failure, not a missing keyword.
std::optional<CheckCause> PageFailure(const HttpAnswer& answer, const MonitorSettings& settings,
                                      const std::string& utf8Keyword) {
    CheckCause cause;
    cause.milliseconds = answer.milliseconds;
    if (!answer.answered) {
        cause.kind = CauseKind::Unreachable;
        cause.failure = answer.failure;
        cause.systemCode = answer.systemCode;
        return cause;
    }
    cause.status = answer.status;
    if (!PassingStatus(answer.status)) {
        // A 401 differs from other statuses in its cause only; JudgeCheck gives both kinds the
        // result HttpError.
        cause.kind = answer.status == 401 ? CauseKind::Authentication : CauseKind::HttpStatus;
        return cause;
    }
    if (!PageHasKeyword(answer.body, settings.keyword, utf8Keyword)) {
        cause.kind = CauseKind::KeywordMissing;
        return cause;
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

std::vector<CheckCause> CheckVerdict::causes() const {
    std::vector<CheckCause> all;
    for (const auto& cause : {page, processor, memory}) {
        if (cause) all.push_back(*cause);
    }
    return all;
}

KeywordFound FindKeyword(const std::string& body, const std::string& ansiKeyword,
                         const std::string& utf8Keyword) {
    if (body.find(ansiKeyword) != std::string::npos) return KeywordFound::AsAnsi;
    if (body.find(utf8Keyword) != std::string::npos) return KeywordFound::AsUtf8;
    return KeywordFound::No;
}

CheckVerdict JudgeCheck(const HttpAnswer& answer, const MachineLoad& load,
                        const MonitorSettings& settings, const std::string& utf8Keyword) {
    CheckVerdict verdict;
    verdict.page = PageFailure(answer, settings, utf8Keyword);
    // A load equal to its threshold already counts as high: 90 against 90 is a cause. Without a
    // processor figure there is no processor cause.
    if (load.cpuPercent && *load.cpuPercent >= settings.cpuThreshold) {
        verdict.processor = LoadCause(CauseKind::ProcessorHigh, *load.cpuPercent);
    }
    if (load.memoryPercent >= settings.memoryThreshold) {
        verdict.memory = LoadCause(CauseKind::MemoryHigh, load.memoryPercent);
    }
    if (verdict.page) {
        // The last branch is reached by elimination, so a new kind of page cause would count as
        // KeywordMissing until it is named here.
        verdict.result = verdict.page->kind == CauseKind::Unreachable ? CheckResult::Unreachable
                         : verdict.page->kind == CauseKind::HttpStatus ||
                                 verdict.page->kind == CauseKind::Authentication
                             ? CheckResult::HttpError
                             : CheckResult::KeywordMissing;
    } else if (verdict.processor) {
        verdict.result = CheckResult::ProcessorHigh;
    } else if (verdict.memory) {
        verdict.result = CheckResult::MemoryHigh;
    }
    return verdict;
}

std::optional<SiteCheck> TakeCheck(WebRequests& web, Machine& machine, Events& events,
                                   const MonitorSettings& settings) {
    events.partBegins();
    SiteCheck check;
    check.answer = web.get(settings.url, settings.timeoutSeconds);
    // The load is not sampled after a cancelled request, since the check is dropped whole.
    if (check.answer.cancelled()) return std::nullopt;
    check.load = machine.sampleLoad();
    check.verdict =
        JudgeCheck(check.answer, check.load, settings, machine.toUtf8(settings.keyword));
    return check;
}

}  // namespace brenvolt
