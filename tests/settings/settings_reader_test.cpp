// The reader's rules, fed from bytes.
#include <gtest/gtest.h>

#include <string>

#include "settings/plain_settings.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"

namespace brenvolt {
namespace {

// The settings table with a few components of other classes, as a window owns them.
class Window {
  public:
    // Starts from the default table, then adds one component each of kinds of class a plain table
    // lacks, so the reader can be seen to tell text, memo and ignored items apart.
    Window() : settings_(PlainSettings::Defaults()) {
        settings_.add("Label1", ItemClass::TextOnly, "秒");
        settings_.add("Button1", ItemClass::TextOnly, "保存设置");
        settings_.add("Memo1", ItemClass::Memo, "description");
        settings_.add("N1", ItemClass::Ignored, "技术支持与购买");
    }

    // The error's text, or empty when the load went through.
    std::string load(const std::string& bytes, char decimalSeparator = '.') {
        try {
            // The reader writes straight into these components, so whatever it applied before
            // throwing can still be read afterwards.
            LoadSettingsFromText(bytes, settings_.components(), decimalSeparator);
        } catch (const SettingsError& error) {
            return error.what();
        }
        return {};
    }

    std::string text(const std::string& name) const { return settings_[name].text(); }
    bool checked(const std::string& name) const { return settings_[name].checked(); }

  private:
    PlainSettings settings_;
};

// Inheriting Window lets a test call load and text directly. GoogleTest builds a new fixture for
// each test, so each starts from the defaults.
class SettingsReaderTest : public ::testing::Test, public Window {};

TEST_F(SettingsReaderTest, LineEndsOfEveryKindLoadAlike) {
    for (const std::string& bytes : {
             std::string("2`jg`60\r\n2`key`ok\r\n4`run`-1\r\n"),
             std::string("2`jg`60\n2`key`ok\n4`run`-1\n"),
             std::string("2`jg`60\r\n2`key`ok\n4`run`-1"),            // mixed, no final line end
             std::string("2`jg`6\r0\r\n2`key`o\rk\r\r\n4`run`-1\r"),  // lone CRs are dropped
         }) {
        // A new table per variant keeps values loaded by one from satisfying the checks of the
        // next.
        Window fresh;
        EXPECT_EQ(fresh.load(bytes), "");
        EXPECT_EQ(fresh.text("jg"), "60");
        EXPECT_EQ(fresh.text("key"), "ok");
        EXPECT_TRUE(fresh.checked("run"));
    }
}

TEST_F(SettingsReaderTest, EmptyFileChangesNothing) {
    EXPECT_EQ(load(""), "");
    EXPECT_EQ(text("url"), "http://");
    EXPECT_TRUE(checked("CheckBox4"));
}

TEST_F(SettingsReaderTest, LongLineLoadsWhole) {
    const std::string value = "http://" + std::string(1000, 'a');
    EXPECT_EQ(load("2`url`" + value + "\r\n"), "");
    EXPECT_EQ(text("url"), value);
}

TEST_F(SettingsReaderTest, CtrlZEndsTheText) {
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the 2 would become part of the escape. The same goes for the c and d below.
    EXPECT_EQ(load("2`jg`60\r\n\x1A"
                   "2`cs`9\r\n"),
              "");
    EXPECT_EQ(text("jg"), "60");
    // 8 is the default, so the line after Ctrl-Z was not applied.
    EXPECT_EQ(text("cs"), "8");

    EXPECT_EQ(load("2`key`ab\x1A"
                   "cd\r\n2`cs`9\r\n"),
              "");
    // Ctrl-Z inside a line cuts it there, and the part before still counts as a full line.
    EXPECT_EQ(text("key"), "ab");
    EXPECT_EQ(text("cs"), "8");
}

TEST_F(SettingsReaderTest, NamesMatchExactly) {
    // Case and a leading blank both count in a name, and a name that matches nothing is skipped
    // without an error.
    EXPECT_EQ(load("2`URL`http://x\r\n2`Jg`5\r\n2` jg`5\r\n"), "");
    EXPECT_EQ(text("url"), "http://");
    EXPECT_EQ(text("jg"), "120");
}

TEST_F(SettingsReaderTest, TextKindsSetCaptionsWhateverTheClass) {
    // Kinds 1, 2 and 3 all set the text. On the check box run this changes the caption and leaves
    // its state alone.
    EXPECT_EQ(load("1`run`Run it\r\n2`Label1`min\r\n3`Button1`Go\r\n1`url`http://a\r\n"), "");
    EXPECT_EQ(text("run"), "Run it");
    EXPECT_FALSE(checked("run"));
    EXPECT_EQ(text("Label1"), "min");
    EXPECT_EQ(text("Button1"), "Go");
    EXPECT_EQ(text("url"), "http://a");
}

TEST_F(SettingsReaderTest, MenuItemsAndUnknownKindsAreLeftAlone) {
    // The last line aims a check box value at a label, so x is never judged as a truth value and
    // raises no error.
    EXPECT_EQ(load("1`N1`x\r\n4`N1`x\r\n5`url`x\r\n22`url`x\r\n`url`x\r\n4`Label1`x\r\n"), "");
    EXPECT_EQ(text("N1"), "技术支持与购买");
    EXPECT_EQ(text("url"), "http://");
    EXPECT_EQ(text("Label1"), "秒");
}

TEST_F(SettingsReaderTest, LaterLineWinsAndExtraFieldsAreIgnored) {
    // The value is the third field alone: it ends at the next backquote, so b.exe and more are
    // dropped.
    EXPECT_EQ(load("2`jg`60\r\n2`jg`90\r\n1`runfile`C:\\a`b.exe`more\r\n"), "");
    EXPECT_EQ(text("jg"), "90");
    EXPECT_EQ(text("runfile"), "C:\\a");
}

TEST_F(SettingsReaderTest, EmptyValueAndBlanksAreKept) {
    // A trailing backquote gives a third field that is empty, which counts as a value. Without
    // that backquote the field is missing and the load fails.
    EXPECT_EQ(load("2`url`\r\n2`key`  a b  \r\n"), "");
    EXPECT_EQ(text("url"), "");
    EXPECT_EQ(text("key"), "  a b  ");
}

TEST_F(SettingsReaderTest, MissingFieldsStopTheLoadWithTheirIndex) {
    struct Case {
        std::string badLine;
        std::string message;
    };
    // The index is the number of fields the line does have: an empty line has none and gives 0,
    // 2jg90 is one field and gives 1, and two fields give 2.
    for (const Case& c :
         {Case{"", "List index out of bounds (0)"}, Case{"\r", "List index out of bounds (0)"},
          Case{"2jg90", "List index out of bounds (1)"},
          Case{"2`jg", "List index out of bounds (2)"}}) {
        Window fresh;
        EXPECT_EQ(fresh.load("2`jg`60\r\n" + c.badLine + "\r\n2`cs`9\r\n"), c.message);
        EXPECT_EQ(fresh.text("jg"), "60") << "lines before the bad one stay applied";
        EXPECT_EQ(fresh.text("cs"), "8") << "lines after it are not read";
    }
}

TEST_F(SettingsReaderTest, BlankLineAtTheEndStopsTheLoad) {
    // A line end closes its line and opens no new one, so only the extra one at the end makes an
    // empty line, which has no field 0.
    EXPECT_EQ(load("2`jg`60\r\n2`cs`9\r\n\r\n"), "List index out of bounds (0)");
    EXPECT_EQ(text("cs"), "9");
}

TEST_F(SettingsReaderTest, CheckBoxValuesAreTruthValues) {
    EXPECT_EQ(load("4`run`1\r\n4`reboot`0.5\r\n4`sms`tRuE\r\n4`CheckBox4`False\r\n"), "");
    EXPECT_TRUE(checked("run"));
    EXPECT_TRUE(checked("reboot"));
    EXPECT_TRUE(checked("sms"));
    EXPECT_FALSE(checked("CheckBox4"));

    // The second load works on the same table, so run goes from true back to false. With a comma
    // as separator 0,5 is a number, and not zero.
    EXPECT_EQ(load("4`run`0\r\n4`reboot`0,5\r\n", ','), "");
    EXPECT_FALSE(checked("run"));
    EXPECT_TRUE(checked("reboot"));
}

TEST_F(SettingsReaderTest, BadTruthValueStopsTheLoadOnlyForAKnownCheckBox) {
    // The name is looked up before the value is judged: maybe passes for nosuch but stops the load
    // at run, after sms was set and before reboot is reached.
    EXPECT_EQ(load("4`nosuch`maybe\r\n4`sms`-1\r\n4`run`maybe\r\n4`reboot`1\r\n"),
              "'maybe' is not a valid boolean value");
    EXPECT_TRUE(checked("sms"));
    EXPECT_FALSE(checked("reboot"));
}

}  // namespace
}  // namespace brenvolt
