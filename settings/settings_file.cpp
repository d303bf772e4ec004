/*
 * Moves settings between items and text lines made of a kind, a name and a value. Loading reads
 * the whole file, cuts it into lines and applies each one at once, so an error leaves the earlier
 * lines applied. Saving goes the other way: FormatSettings builds the text and WriteSettingsFile
 * puts it in place. SettingsFileDiffers uses both directions to compare a file with the current
 * items.
 */
#include "settings/settings_file.h"

#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_texts.h"
#include "settings/plain_settings.h"
#include "settings/settings_table.h"
#include "settings/settings_error.h"
#include "settings/split_text.h"
#include "settings/value_text.h"

namespace brenvolt {
namespace {

constexpr char kEndOfText = '\x1A';

// Applies lines to components, finding them by their exact name.
class LineApplier {
  public:
    // The stored names are views into the components' own strings, so the components must outlive
    // the applier and keep their names.
    LineApplier(SettingsItems components, char decimalSeparator)
        : decimalSeparator_(decimalSeparator) {
        named_.reserve(components.size());
        for (SettingsItem* component : components) {
            if (component->itemClass() != ItemClass::Ignored) {
                named_.emplace_back(component->name(), component);
            }
        }
    }

    void apply(std::string_view line) {
        const LeadingFields fields = SplitLeadingFields(line, kFieldSeparator);
        // Comes before the kind is looked at, so a short line is an error even when its kind would
        // be ignored.
        if (fields.count < 3) {
            throw SettingsError("List index out of bounds (" + std::to_string(fields.count) + ")");
        }
        const std::string_view kind = fields.field[0];
        const std::string_view name = fields.field[1];
        const std::string_view value = fields.field[2];
        const bool textKind = kind == "1" || kind == "2" || kind == "3";
        // A line of another kind is passed over without an error, as is a name that no component
        // has.
        if (!textKind && kind != "4") return;

        // The search does not stop at a match: every component of that name gets the value. When a
        // name is repeated in the file, the last line wins.
        for (const auto& [componentName, component] : named_) {
            if (componentName != name) continue;
            if (textKind) {
                component->setText(value);
            } else if (component->itemClass() == ItemClass::CheckBox) {
                const auto checked = ParseTruthValue(value, decimalSeparator_);
                if (!checked) {
                    throw SettingsError("'" + std::string(value) +
                                        "' is not a valid boolean value");
                }
                component->setChecked(*checked);
            }
        }
    }

  private:
    char decimalSeparator_;
    std::vector<std::pair<std::string_view, SettingsItem*>> named_;
};

}  // namespace

void EnsureSettingsFolder(const std::string& folder) {
    if (!fs::DirectoryExists(folder)) fs::CreateOneDirectory(folder, kSettingsFolderSddl);
}

void LoadSettings(const std::string& path, SettingsItems components) {
    // Without a file the components keep what they hold, so defaults set beforehand stand. A link
    // goes on to the read even if FileExists denies it, so it is not mistaken for a missing file.
    if (!fs::FileExists(path) && !fs::IsLink(path)) return;
    std::string bytes;
    try {
        bytes = fs::ReadWholeFile(path);
    } catch (const FileError& error) {
        // Only administrators may read the settings: they may hold passwords.
        if (error.failure() != FileFailure::AccessDenied) throw;
        // Keeps the code and the kind of failure, so callers can still tell the cause; only the
        // message changes.
        throw FileError(error.code(), SettingsNeedAdministratorMessage(path), error.failure());
    }
    LoadSettingsFromText(bytes, components, fs::UserDecimalSeparator());
}

ItemsByFile SplitByFile(SettingsItems components) {
    ItemsByFile split;
    for (SettingsItem* item : components) {
        (InMoreSettings(item->name()) ? split.more : split.first).push_back(item);
    }
    return split;
}

bool SettingsFileDiffers(const std::string& path, SettingsItems components) {
    // Loaded over a copy, never over the window.
    PlainSettings copy;
    // The copy starts from the current values, so an entry the file does not mention counts as
    // equal, and a missing file gives no difference.
    for (const SettingsItem* item : components) {
        copy.add(item->name(), item->itemClass(), item->text(), item->checked());
    }
    const SettingsItems items = copy.components();
    try {
        LoadSettings(path, items);
    } catch (const std::exception&) {
        return false;  // unreadable or damaged: what the monitor runs with is not known here
    }
    // Both sides are compared in their saved form, so items that are never written cannot make a
    // difference.
    return FormatSettings(items) != FormatSettings(components);
}

void LoadSettingsFromText(std::string_view bytes, SettingsItems components, char decimalSeparator) {
    // Ctrl-Z ends the text, at the start of a line or inside one.
    const std::size_t endOfText = bytes.find(kEndOfText);
    const bool endMarked = endOfText != std::string_view::npos;
    if (endMarked) bytes = bytes.substr(0, endOfText);

    LineApplier applier(components, decimalSeparator);
    std::string withoutCr;
    std::size_t position = 0;
    int number = 0;
    // A line feed at the very end starts no further line, so text ending in CR LF does not yield
    // an empty last one.
    while (position < bytes.size()) {
        ++number;
        const std::size_t lineFeed = bytes.find('\n', position);
        const bool lastLine = lineFeed == std::string_view::npos;
        const std::size_t lineEnd = lastLine ? bytes.size() : lineFeed;
        std::string_view line = bytes.substr(position, lineEnd - position);
        position = lastLine ? bytes.size() : lineFeed + 1;

        // A CR before the LF belongs to the line end; any other CR is dropped.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos) {
            withoutCr.clear();
            for (char c : line) {
                if (c != '\r') withoutCr.push_back(c);
            }
            // The buffer is declared outside the loop, so this view stays valid while the line is
            // applied.
            line = withoutCr;
        }
        // Happens when only a CR stands between the last line feed and the end mark. Without the
        // mark, the same empty line would be refused for having too few fields.
        if (lastLine && endMarked && line.empty()) return;
        try {
            applier.apply(line);
        } catch (const SettingsError& error) {
            // apply does not know where its line stands, so the number is added here, counted from
            // 1.
            throw SettingsError(error.what(), number);
        }
    }
}

std::string FormatSettings(SettingsItems components) {
    std::string bytes;
    for (const SettingsItem* component : components) {
        const auto kind = SavedKind(*component);
        if (!kind) continue;
        bytes.push_back(static_cast<char>(*kind));
        bytes.push_back(kFieldSeparator);
        bytes.append(component->name());
        bytes.push_back(kFieldSeparator);
        // The value is written as it stands, with no escaping. A separator or line end in it would
        // change how the line reads back, which is why RunSaveChecks refuses them beforehand.
        bytes.append(SavedValue(*component));
        bytes.append("\r\n");
    }
    return bytes;
}

void WriteSettingsFile(const std::string& path, SettingsItems components) {
    // The settings may hold passwords: never into a folder of somebody else's choosing.
    const std::string folder = fs::FolderOf(path);
    if (!folder.empty() && fs::IsLink(folder)) throw fs::LinkRefused(0, folder);
    // The text is complete before the replacing call begins, so a failure while formatting leaves
    // the old file as it was.
    fs::ReplaceFileContents(path, FormatSettings(components));
}

}  // namespace brenvolt
