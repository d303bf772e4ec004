// What the platform room says in words of its own.
#pragma once

#include <string>
#include <string_view>

namespace brenvolt {

inline std::string LinkRefusedMessage(std::string_view path) {
    return std::string(path) + "是一个链接，指向别处，拒绝打开";
}

}  // namespace brenvolt
