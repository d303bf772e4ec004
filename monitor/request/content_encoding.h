// A body the server compressed, as the page it stands for: gzip and deflate, whether or not
// they were asked for, as a browser shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brenvolt {

// The body decoded as its Content-Encoding says ("gzip", "x-gzip", "deflate", in any case), at
// most maxSize bytes of it; nothing when such data cannot be decoded. Any other encoding, or
// none, leaves the body as it came.
std::optional<std::string> DecodeContent(std::string_view encoding, std::string_view body,
                                         std::size_t maxSize);

}  // namespace brenvolt
