/*
 * Turns the page settings' text into values the monitor can judge an answer by. Each parser that
 * can refuse its text keeps two results apart: empty text gives a default value, unreadable text
 * gives no value at all, which the save checks turn into a message. Blanks around an entry are
 * dropped first, and numbers go through one digits-only reader, so signs are refused.
 */
#include "settings/page_rules.h"

#include "platform/ascii_text.h"
#include "platform/number_text.h"
#include "settings/split_text.h"

namespace brenvolt {
namespace {

// Digits only, at most most of them; nothing else.
std::optional<int> Digits(std::string_view text, std::size_t most) {
    // The length limit comes before the conversion and keeps the number small: three digits give
    // at most 999, six at most 999999.
    if (text.size() > most || !AllDigits(text)) return std::nullopt;
    return NumberIn<int>(text);
}

std::optional<int> StatusCode(std::string_view text) {
    const std::optional<int> code = Digits(WithoutBlanksAround(text), 3);
    if (!code || *code < 100 || *code > 599) return std::nullopt;
    return code;
}

}  // namespace

bool AcceptedStatuses::accepts(int status) const {
    // Given ranges replace the default instead of adding to it: with "503" alone, a status of 200
    // no longer passes. Both ends of a range are included.
    if (ranges.empty()) return status >= 200 && status < 400;
    for (const StatusRange& range : ranges) {
        if (status >= range.from && status <= range.to) return true;
    }
    return false;
}

std::optional<AcceptedStatuses> ParseAcceptedStatuses(std::string_view text,
                                                      std::string* wrongPart) {
    AcceptedStatuses accepted;
    if (WithoutBlanksAround(text).empty()) return accepted;
    for (const std::string_view part : SplitAtSemicolons(text)) {
        const std::string_view trimmed = WithoutBlanksAround(part);
        if (trimmed.empty()) continue;
        const std::size_t dash = trimmed.find('-');
        const std::optional<int> from = StatusCode(trimmed.substr(0, dash));
        // A single code becomes a range of one, "503" giving 503 to 503. Only the first dash
        // splits, so in "200-299-300" the second half is "299-300", which is refused.
        const std::optional<int> to =
            dash == std::string_view::npos ? from : StatusCode(trimmed.substr(dash + 1));
        if (!from || !to || *to < *from) {
            if (wrongPart) *wrongPart = trimmed;
            return std::nullopt;
        }
        accepted.ranges.push_back({*from, *to});
    }
    return accepted;
}

std::vector<std::string> ForbiddenTexts(std::string_view text) {
    return ListItems(text);
}

std::optional<SlowThreshold> ParseSlowThreshold(std::string_view text) {
    text = WithoutBlanksAround(text);
    SlowThreshold threshold;
    if (text.empty()) return threshold;
    if (text.back() == 'x' || text.back() == 'X') {
        text.remove_suffix(1);
        const std::size_t point = text.find('.');
        const std::optional<int> whole = Digits(text.substr(0, point), 3);
        const std::optional<int> tenth =
            point == std::string_view::npos ? std::optional(0) : Digits(text.substr(point + 1), 1);
        if (!whole || !tenth) return std::nullopt;
        // "1.5x" gives 1 * 10 + 5 = 15. "1x" gives 10 and is refused, "100x" gives 1000 and just
        // passes, "100.1x" gives 1001 and does not.
        threshold.tenthsOfMedian = *whole * 10 + *tenth;
        if (threshold.tenthsOfMedian <= 10 || threshold.tenthsOfMedian > kMaxSlowTenths) {
            return std::nullopt;
        }
        return threshold;
    }
    const std::optional<int> milliseconds = Digits(text, 6);
    if (!milliseconds || *milliseconds < 1 || *milliseconds > kMaxSlowMilliseconds) {
        return std::nullopt;
    }
    threshold.milliseconds = *milliseconds;
    return threshold;
}

std::optional<PageAuthentication> ParseAuthentication(std::string_view text) {
    text = WithoutBlanksAround(text);
    if (text.empty()) return PageAuthentication::None;
    if (LowercaseAscii(text) == "windows") return PageAuthentication::Windows;
    return std::nullopt;
}

}  // namespace brenvolt
