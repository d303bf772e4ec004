// Arbitrary bytes as a settings file: the reader must not crash, and what it loaded must survive
// a save and a second load unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/plain_settings.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"

namespace {

brenvolt::PlainSettings WindowLike() {
    brenvolt::PlainSettings settings = brenvolt::PlainSettings::Defaults();
    settings.add("Label1", brenvolt::ItemClass::TextOnly, "label");
    settings.add("Memo1", brenvolt::ItemClass::Memo, "description");
    settings.add("notes", brenvolt::ItemClass::Memo, "");
    settings.add("N1", brenvolt::ItemClass::Ignored, "menu");
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    brenvolt::PlainSettings first = WindowLike();
    try {
        brenvolt::LoadSettingsFromText(bytes, first.components(), '.');
    } catch (const brenvolt::SettingsError&) {
        // a bad line ends the load; what came before it stays
    }
    const std::string saved = brenvolt::FormatSettings(first.components());

    brenvolt::PlainSettings second = WindowLike();
    brenvolt::LoadSettingsFromText(saved, second.components(), '.');
    if (brenvolt::FormatSettings(second.components()) != saved) std::abort();
    return 0;
}
