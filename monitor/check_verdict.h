// What one check says of the site and the machine: the page's failure in words, if any, and
// which load is too high; and the result the record keeps.
#pragma once

#include <string>

#include "monitor/monitor_settings.h"
#include "monitor/monitor_system.h"
#include "record/check_record.h"

namespace brenvolt {

struct CheckVerdict {
    std::string pageFailure;  // empty when the page passed
    bool processorHigh = false;
    bool memoryHigh = false;
    CheckResult result = CheckResult::Ok;

    bool clean() const { return result == CheckResult::Ok; }
};

// utf8Keyword: the keyword as UTF-8, for a page in that encoding.
CheckVerdict JudgeCheck(const HttpAnswer& answer, const MachineLoad& load,
                        const MonitorSettings& settings, const std::string& utf8Keyword);

// Whether the page holds the keyword, as its ANSI bytes or as the same text in UTF-8.
bool PageHasKeyword(const std::string& body, const std::string& ansiKeyword,
                    const std::string& utf8Keyword);

}  // namespace brenvolt
