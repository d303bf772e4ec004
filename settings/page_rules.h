// What a page's answer is judged by besides its keyword, on "高级设置": the statuses that pass,
// the texts a page must not hold, when a page that passes is slow, and how the monitor says who
// it is when the page asks. Read the same way by the console's checks and the monitor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

struct StatusRange {
    int from = 200;
    int to = 399;
    bool operator==(const StatusRange&) const = default;
};

// The statuses that pass: none given, 200 to 399.
struct AcceptedStatuses {
    std::vector<StatusRange> ranges;
    bool accepts(int status) const;
    bool operator==(const AcceptedStatuses&) const = default;
};

// "200-299；503": codes and ranges of 100 to 599 separated by "；" or ";"; empty is the default.
// Nothing for anything else, and the part that is wrong in wrongPart when given.
std::optional<AcceptedStatuses> ParseAcceptedStatuses(std::string_view text,
                                                      std::string* wrongPart = nullptr);

// The texts of "不应包含", separated by "；" or ";", blanks around them dropped.
std::vector<std::string> ForbiddenTexts(std::string_view text);

// A page that passes but takes longer than this is slow: a fixed time, or a multiple (in
// tenths) of the record's median response time of the last days. Neither: not judged.
struct SlowThreshold {
    int milliseconds = 0;
    int tenthsOfMedian = 0;
    bool judged() const { return milliseconds > 0 || tenthsOfMedian > 0; }
    bool operator==(const SlowThreshold&) const = default;
};
inline constexpr int kMaxSlowMilliseconds = 10 * 60 * 1000;
inline constexpr int kMaxSlowTenths = 1000;  // 100x
// "800" (1 to 600000 ms), "3x" or "1.5x" (above 1, at most 100); empty is none.
std::optional<SlowThreshold> ParseSlowThreshold(std::string_view text);

enum class PageAuthentication { None, Windows };
// Empty, or "windows" in any letter case.
std::optional<PageAuthentication> ParseAuthentication(std::string_view text);

}  // namespace brenvolt
