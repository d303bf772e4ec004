#include "settings/split_text.h"

namespace brenvolt {

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

LeadingFields SplitLeadingFields(std::string_view text, char separator) {
    LeadingFields result;
    if (text.empty()) return result;
    std::size_t start = 0;
    while (result.count < result.field.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            result.field[result.count++] = text.substr(start);
            break;
        }
        result.field[result.count++] = text.substr(start, end - start);
        start = end + 1;
    }
    return result;
}

}  // namespace brenvolt
