// Text compressed as a server sends it, for tests of what reads it.
#pragma once

#include <zlib.h>

#include <string>

namespace brenvolt::testing {

inline constexpr int kGzip = 15 + 16;  // zlib's windowBits for each form
inline constexpr int kZlib = 15;
inline constexpr int kRawDeflate = -15;

inline std::string Compressed(const std::string& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace brenvolt::testing
