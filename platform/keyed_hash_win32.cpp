/*
 * Computes HMAC-SHA256 through CNG and Base64 through crypt32. For a hash, a provider opened with
 * the HMAC flag yields a keyed hash object, which takes in the message and then gives out the
 * digest. The two handle classes close what they opened when they leave scope, so a return at a
 * failed step needs no cleanup of its own.
 */
#include "platform/keyed_hash.h"

#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

namespace brenvolt {
namespace {

class AlgorithmHandle {
  public:
    AlgorithmHandle(const wchar_t* algorithm, ULONG flags) {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags))) {
            handle_ = nullptr;
        }
    }
    ~AlgorithmHandle() {
        if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    AlgorithmHandle(const AlgorithmHandle&) = delete;
    AlgorithmHandle& operator=(const AlgorithmHandle&) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class HashHandle {
  public:
    HashHandle(BCRYPT_ALG_HANDLE algorithm, std::string_view key) {
        // CNG takes the key as a writable buffer and only reads it.
        std::string secret(key);
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &handle_, nullptr, 0,
                                             reinterpret_cast<PUCHAR>(secret.data()),
                                             static_cast<ULONG>(secret.size()), 0))) {
            handle_ = nullptr;
        }
        // Wipes the copy of the key whether or not the hash was created; unlike a plain memset,
        // this call is not optimized away.
        SecureZeroMemory(secret.data(), secret.size());
    }
    ~HashHandle() {
        if (handle_) BCryptDestroyHash(handle_);
    }
    HashHandle(const HashHandle&) = delete;
    HashHandle& operator=(const HashHandle&) = delete;
    BCRYPT_HASH_HANDLE get() const { return handle_; }

  private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

std::optional<std::string> HmacSha256(std::string_view key, std::string_view message) {
    const AlgorithmHandle algorithm(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    if (!algorithm.get()) return std::nullopt;
    // Declared after the algorithm because locals are destroyed in reverse order: the hash goes
    // before its provider is closed.
    const HashHandle hash(algorithm.get(), key);
    if (!hash.get()) return std::nullopt;
    std::string data(message);
    // An empty message has nothing to add, yet its digest is still finished below.
    if (!data.empty() &&
        !BCRYPT_SUCCESS(BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(data.data()),
                                       static_cast<ULONG>(data.size()), 0))) {
        return std::nullopt;
    }
    std::string digest(32, '\0');
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), reinterpret_cast<PUCHAR>(digest.data()),
                                         static_cast<ULONG>(digest.size()), 0))) {
        return std::nullopt;
    }
    return digest;
}

std::optional<std::string> Base64(std::string_view bytes) {
    // Answered here, so that a length of 0 below can only mean failure.
    if (bytes.empty()) return std::string();
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const auto size = static_cast<DWORD>(bytes.size());
    DWORD length = 0;
    // Without a buffer the call reports the room needed, closing zero included; the second call
    // sets length to the characters written without it. One byte gives 5, then 4.
    if (!CryptBinaryToStringA(data, size, kFlags, nullptr, &length) || length == 0) {
        return std::nullopt;
    }
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(data, size, kFlags, text.data(), &length)) return std::nullopt;
    text.resize(length);  // without the closing zero
    while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

}  // namespace brenvolt
