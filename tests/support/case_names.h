// A table row's words as the name of its parameterized test: letters and digits only.
#pragma once

#include <cctype>
#include <string>

namespace brenvolt::testing {

inline std::string CaseName(const char* words) {
    std::string name;
    for (const char* c = words; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

}  // namespace brenvolt::testing
