// What the system says in words: the text of an error number and the user's decimal separator.
#pragma once

#include <string>

namespace brenvolt::fs {

// The system's own text for an error number, without its line end.
std::string SystemErrorText(int code);

// The user's decimal separator for numbers.
char UserDecimalSeparator();

}  // namespace brenvolt::fs
