/*
 * Asks Windows for error texts and the user's decimal separator, each with a fallback when the
 * system gives none.
 */
#include "platform/system_texts.h"

#include <windows.h>

#include <string>

#include "platform/unique_handle.h"

namespace brenvolt::fs {

std::string SystemErrorText(int code) {
    UniqueLocalMemory<char*> buffer;
    // The system allocates the text itself, and buffer frees it with LocalFree on leaving the
    // function.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(buffer.receive()), 0,
        nullptr);
    std::string text = length ? std::string(buffer.get(), length) : std::string();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

char UserDecimalSeparator() {
    char separator[8] = {};
    // The returned count includes the closing zero, so only more than 1 means there is a
    // separator.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1) {
        return separator[0];
    }
    return '.';
}

}  // namespace brenvolt::fs
