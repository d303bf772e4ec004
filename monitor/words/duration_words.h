// A length of time as every text of the monitor says it: "45 秒", "1 分 23 秒", "2 小时 5 分",
// "3 天 4 小时". Never less than nothing: a clock set back makes no time negative.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace brenvolt::texts {

inline std::string DurationWords(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    const auto two = [](std::int64_t big, const char* bigUnit, std::int64_t small,
                        const char* smallUnit) {
        std::string text = std::to_string(big) + bigUnit;
        if (small > 0) text += " " + std::to_string(small) + smallUnit;
        return text;
    };
    if (seconds < 60) return std::to_string(seconds) + " 秒";
    if (seconds < 3600) return two(seconds / 60, " 分", seconds % 60, " 秒");
    if (seconds < 86400) return two(seconds / 3600, " 小时", seconds / 60 % 60, " 分");
    return two(seconds / 86400, " 天", seconds / 3600 % 24, " 小时");
}

}  // namespace brenvolt::texts
