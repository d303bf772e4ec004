// Converting between 8-bit texts (the ANSI code page or UTF-8) and the system's UTF-16.
#pragma once

#include <windows.h>

#include <string>

namespace brenvolt {

// The first call only measures, the second fills a string of exactly that length. The size is
// passed explicitly, so no terminator is counted in the result.
inline std::wstring Wide(const std::string& text, UINT codePage = CP_ACP) {
    // The system call refuses a length of zero, so empty text is answered here.
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

inline std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    // The last two arguments must be null for UTF-8; with an ANSI code page, a character it lacks
    // is replaced unreported.
    const int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

}  // namespace brenvolt
