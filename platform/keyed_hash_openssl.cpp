/*
 * Computes HMAC-SHA256 and Base64 through libcrypto, each in one call whose reported length trims
 * the result.
 */
#include "platform/keyed_hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace brenvolt {

std::optional<std::string> HmacSha256(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
              &length)) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::optional<std::string> Base64(std::string_view bytes) {
    // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a closing zero:
    // 4 bytes need 4 * (6 / 3) + 1 = 9 characters of room, of which the resize below keeps 8.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    if (length < 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace brenvolt
