// The checks the entries must pass before the console saves them or starts monitoring.
// Each run yields nothing on success, or the message of the first failing check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_item.h"
#include "settings/settings_texts.h"

namespace brenvolt {

// The first seven bytes are "http://" in any letter case.
bool HasHttpPrefix(std::string_view address);
// Longer than "http://" plus four bytes.
bool IsLongEnoughAddress(std::string_view address);
// Empty, or http:// or https:// with something after it and no blank: an address the monitor
// fetches beside the page (the witness, the heartbeat).
bool IsOptionalWebAddress(std::string_view address);
// Converts to an integer greater than zero.
bool IsPositiveInteger(std::string_view text);

// Address prefix, interval, failure count, keyword; then no saved text may hold what the file
// cannot carry (a grave accent, CR, LF, Ctrl-Z), nor the program's path a quote; then the
// advanced settings, where the components hold them: the maintenance schedule, the
// confirmation interval, the witness and the heartbeat addresses.
std::optional<std::string> RunSaveChecks(SettingsItems components);

// Address prefix and length, interval, failure count, keyword.
std::optional<std::string> RunStartChecks(SettingsItems components);

// The same for the field separator.
std::string SeparatorInEntryMessage(std::string_view entryCaption);
// The character, as the message names it, that the entry's value may not hold; nothing when
// it holds none.
std::optional<std::string_view> ForbiddenCharacterIn(std::string_view name, std::string_view value);

}  // namespace brenvolt
