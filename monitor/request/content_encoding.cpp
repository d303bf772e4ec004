/*
 * Decodes gzip and deflate bodies through zlib and returns other bodies unchanged but for the size
 * bound. DecodeContent picks the zlib window setting from the encoding's name, and Inflate unpacks
 * block by block until the stream ends, fails or fills maxSize.
 */
#include "monitor/request/content_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "platform/ascii_text.h"

namespace brenvolt {
namespace {

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// windowBits as zlib takes them: 15 + 16 gzip, 15 zlib, -15 raw deflate.
std::optional<std::string> Inflate(std::string_view body, int windowBits, std::size_t maxSize) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string decoded;
    char buffer[16384];
    int result = Z_OK;
    while (result == Z_OK && decoded.size() < maxSize) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // The last block is cut to the room left: with maxSize 20000, the first pass can add 16384
        // bytes and the second at most 3616.
        decoded.append(buffer, std::min(produced, maxSize - decoded.size()));
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // cut short
    }
    inflateEnd(&stream);
    // A body that reaches maxSize counts as decoded though its stream has not ended; one that
    // breaks off below that gives nothing.
    if (result == Z_STREAM_END || decoded.size() >= maxSize) return decoded;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DecodeContent(std::string_view encoding, std::string_view body,
                                         std::size_t maxSize) {
    const std::string name = LowercaseAscii(Trimmed(encoding));
    // An empty body has no stream to unpack and would fail in Inflate, so it is answered first.
    if (body.empty()) return std::string();
    if (name == "gzip" || name == "x-gzip") return Inflate(body, 15 + 16, maxSize);
    // "deflate" is zlib data by the standard; some servers send it raw.
    if (name == "deflate") {
        // Raw data normally fails zlib's header check here and is then tried again without a
        // header.
        if (auto decoded = Inflate(body, 15, maxSize)) return decoded;
        return Inflate(body, -15, maxSize);
    }
    return std::string(body.substr(0, std::min(body.size(), maxSize)));
}

}  // namespace brenvolt
