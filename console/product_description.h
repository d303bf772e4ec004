// The product description shown on the console's second tab.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brenvolt {

// 24 lines of at most 90 bytes each.
extern const std::array<std::string_view, 24> kProductDescriptionLines;

// The lines joined with CR LF, as the memo holds them.
std::string ProductDescription();

}  // namespace brenvolt
