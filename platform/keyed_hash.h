// Keyed hashes and Base64 from the system's own cryptography: CNG and crypt32 on Windows,
// OpenSSL's libcrypto elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvolt {

// The 32 bytes of HMAC-SHA256 of message under key; nothing when the system cannot compute it.
std::optional<std::string> HmacSha256(std::string_view key, std::string_view message);

// Standard Base64 with padding, on one line; nothing when the system cannot encode.
std::optional<std::string> Base64(std::string_view bytes);

}  // namespace brenvolt
