/*
 * Takes error texts from strerror and the separator from the C locale in force, or '.' if it names
 * none.
 */
#include "platform/system_texts.h"

#include <clocale>
#include <cstring>
#include <string>

namespace brenvolt::fs {

std::string SystemErrorText(int code) {
    return std::strerror(code);
}

char UserDecimalSeparator() {
    const char* point = std::localeconv()->decimal_point;
    return (point && point[0]) ? point[0] : '.';
}

}  // namespace brenvolt::fs
