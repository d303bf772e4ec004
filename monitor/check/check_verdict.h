// What one check says of the site and the machine: the page's failure, if any, and which load
// is too high, each a cause with its numbers; and the result the record keeps. The check
// itself, as every check is taken.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monitor/words/check_cause.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/events.h"
#include "monitor/ports/machine.h"
#include "monitor/request/web_requests.h"
#include "record/check_record.h"

namespace brenvolt {

struct CheckVerdict {
    std::optional<CheckCause> page;  // nothing when the page passed
    std::optional<CheckCause> processor;
    std::optional<CheckCause> memory;
    CheckResult result = CheckResult::Ok;
    // The page passed but took longer than the threshold in force: up, and no failure.
    bool slow = false;

    bool clean() const { return !IsFailure(result); }
    bool pageFailed() const { return page.has_value(); }
    // Every cause the check found, the page's first.
    std::vector<CheckCause> causes() const;
};

// What a page's answer is judged by: the statuses that pass, the keyword and the texts it must
// not hold, each as the settings give it (the ANSI code page) and in UTF-8, and the slow
// threshold in force.
struct PageRules {
    AcceptedStatuses accepted{};
    std::string keyword{};
    std::string utf8Keyword{};
    struct Text {
        std::string ansi;
        std::string utf8;
    };
    std::vector<Text> forbidden{};
    std::optional<int> slowMilliseconds{};  // nothing: not judged
    bool windowsLogon = false;              // a page that asks is told who the monitor is
    bool fromSettings = false;              // the advanced settings' rules were taken
};
// slowMilliseconds: the threshold in force (a fixed one, or the multiple of the median). Rules
// from a file that others can change are not taken (trusted false): the keyword alone judges.
PageRules RulesOf(const MonitorSettings& settings, Machine& machine,
                  std::optional<int> slowMilliseconds = std::nullopt, bool trusted = true);

CheckVerdict JudgeCheck(const HttpAnswer& answer, const MachineLoad& load,
                        const MonitorSettings& settings, const PageRules& rules);

// Whether the page holds the keyword (or a text), as its ANSI bytes or as the same text in UTF-8.
enum class KeywordFound { No, AsAnsi, AsUtf8 };
KeywordFound FindKeyword(const std::string& body, const std::string& ansiKeyword,
                         const std::string& utf8Keyword);
inline bool PageHasKeyword(const std::string& body, const std::string& ansiKeyword,
                           const std::string& utf8Keyword) {
    return FindKeyword(body, ansiKeyword, utf8Keyword) != KeywordFound::No;
}

// One check of the page and the machine, judged: the loop's, and a single check's on demand.
struct SiteCheck {
    HttpAnswer answer;
    MachineLoad load;
    CheckVerdict verdict;
};

// Asks for the page, then samples the load, and judges both; nothing when the monitor was told
// to stop meanwhile, for then the check says nothing about the site.
std::optional<SiteCheck> TakeCheck(WebRequests& web, Machine& machine, Events& events,
                                   const MonitorSettings& settings, const PageRules& rules);

}  // namespace brenvolt
