// Writing the settings file, reading it back, and saves that fail without losing the old file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "settings/paths.h"
#include "settings/plain_settings.h"
#include "settings/setting_names.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "support/settings_files.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/access_rules.h"
#include "platform/file_system.h"
#include "platform/system_texts.h"
#endif

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const char* const kDefaultsWithKeyword = testing::kDefaultsWithKeywordFile;

// Returns a fresh set on each call, so a test can change its copy without affecting another.
PlainSettings DefaultsWithKeyword() {
    PlainSettings settings = PlainSettings::Defaults();
    settings[setting::kKeyword].setText("ok");
    return settings;
}

TEST(FormatSettings, WritesTheThirteenEntriesInTableOrder) {
    EXPECT_EQ(FormatSettings(DefaultsWithKeyword().components()), kDefaultsWithKeyword);
}

TEST(FormatSettings, SkipsUnsavedClassesAndTheDescriptionMemo) {
    // Each line is a class number, the name and the value, parted by grave accents. A check box
    // writes its state, -1 for checked, and its caption is left out. Memo1 is skipped by name,
    // since the other memo is written, and blanks around a text are kept.
    PlainSettings settings;
    settings.add("Label1", ItemClass::TextOnly, "秒");
    settings.add("Memo1", ItemClass::Memo, "description");
    settings.add("notes", ItemClass::Memo, "n");
    settings.add("N1", ItemClass::Ignored, "menu");
    settings.add("flag", ItemClass::CheckBox, "caption", true);
    settings.add("path", ItemClass::Edit, "  C:\\a b\\x.exe ");
    EXPECT_EQ(FormatSettings(settings.components()),
              "3`notes`n\r\n4`flag`-1\r\n1`path`  C:\\a b\\x.exe \r\n");
}

TEST(SettingsFile, SavedTextsComeBackExactly) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    PlainSettings saved = PlainSettings::Defaults();
    saved[setting::kUrl].setText("http://\xb2\xe2\xca\xd4.example.com/a?b=c&d");
    saved[setting::kKeyword].setText("  two  blanks  ");
    // An empty text has to be written and read as a value of its own, not taken as a missing entry
    // that leaves the default standing.
    saved[setting::kTimeout].setText("");
    saved[setting::kProgramPath].setText("C:\\Program Files\\x.exe");
    saved[setting::kRunProgram].setChecked(true);
    saved[setting::kAsService].setChecked(false);

    WriteSettingsFile(path, saved.components());
    const std::string first = ReadBytes(path);
    EXPECT_EQ(first, FormatSettings(saved.components()));
    WriteSettingsFile(path, saved.components());
    EXPECT_EQ(ReadBytes(path), first) << "saving twice gives the same file";

    // Loading goes into a fresh set of defaults, so each changed value can have come only from the
    // file.
    PlainSettings loaded = PlainSettings::Defaults();
    LoadSettings(path, loaded.components());
    for (SettingsItem* component : saved.components()) {
        EXPECT_EQ(loaded[component->name()].text(), component->text()) << component->name();
        EXPECT_EQ(loaded[component->name()].checked(), component->checked()) << component->name();
    }
    // The settings file is the sole entry left in the folder, so the two saves cleaned up whatever
    // else they may have used.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"brenvolt.txt"});
}

TEST(SettingsFile, GraveAccentIsWrittenWholeAndReadBackCut) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    PlainSettings saved = PlainSettings::Defaults();
    saved[setting::kProgramPath].setText("C:\\a`b.exe");
    WriteSettingsFile(path, saved.components());
    // The writer does not escape the accent. The reader ends the value at the next one, so the
    // rest of the path is lost on loading; this is what the Save check on entries guards against.
    EXPECT_NE(ReadBytes(path).find("1`runfile`C:\\a`b.exe\r\n"), std::string::npos);

    PlainSettings loaded = PlainSettings::Defaults();
    LoadSettings(path, loaded.components());
    EXPECT_EQ(loaded[setting::kProgramPath].text(), "C:\\a");
}

// What Start runs with is the file: a window changed since, the file changed by hand in the
// same values, a file that cannot be read.
TEST(SettingsFile, DiffersWhenTheWindowHoldsValuesTheFileDoesNot) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    PlainSettings window = PlainSettings::Defaults();
    // False covers both "the same" and "cannot tell", so a caller may not take it as proof that
    // the file matches the window.
    EXPECT_FALSE(SettingsFileDiffers(path, window.components())) << "no file: nothing known";
    WriteSettingsFile(path, window.components());
    EXPECT_FALSE(SettingsFileDiffers(path, window.components()));
    window[setting::kInterval].setText("15");
    EXPECT_TRUE(SettingsFileDiffers(path, window.components()));
    // The interval goes back to its default first, so the next difference can come only from the
    // check box.
    window[setting::kInterval].setText(PlainSettings::Defaults()[setting::kInterval].text());
    window[setting::kSms].setChecked(!window[setting::kSms].checked());
    EXPECT_TRUE(SettingsFileDiffers(path, window.components())) << "a check box";
    WriteSettingsFile(path, window.components());
    // The same values in another order, as an editor may leave them.
    std::string bytes = ReadBytes(path);
    // Start of the second line, just past the first CR LF. Moving the first line to the end
    // changes the order and no value, so the comparison has to go by name.
    const std::size_t second = bytes.find("\r\n") + 2;
    WriteBytes(path, bytes.substr(second) + bytes.substr(0, second));
    EXPECT_FALSE(SettingsFileDiffers(path, window.components())) << "same values";
    WriteBytes(path, "garbage");
    EXPECT_FALSE(SettingsFileDiffers(path, window.components())) << "damaged: not known";
}

// The advanced settings go to their own file; the first keeps its thirteen lines byte for byte.
TEST(SettingsFile, TheAdvancedSettingsGoToTheSecondFileAndTheFirstStaysAsItWas) {
    TempFolder folder;
    PlainSettings window = PlainSettings::Defaults();
    window.add(setting::kMaintenanceSchedule, ItemClass::LabeledEdit, "每天 03:00-03:30");
    // The split sends the added item to the second file and leaves the thirteen defaults for the
    // first.
    const ItemsByFile files = SplitByFile(window.components());
    ASSERT_EQ(files.more.size(), 1u);
    EXPECT_EQ(files.first.size(), 13u);
    WriteSettingsFile(folder.file("brenvolt.txt"), files.first);
    WriteSettingsFile(folder.file("brenvoltmore.txt"), files.more);
    EXPECT_EQ(ReadBytes(folder.file("brenvolt.txt")),
              FormatSettings(PlainSettings::Defaults().components()));
    EXPECT_EQ(ReadBytes(folder.file("brenvoltmore.txt")), "2`whsd`每天 03:00-03:30\r\n");

    PlainSettings loaded = PlainSettings::Defaults();
    // Added without a text, so that anything it holds later was read from a file.
    PlainComponent& schedule = loaded.add(setting::kMaintenanceSchedule, ItemClass::LabeledEdit);
    LoadSettings(folder.file("brenvolt.txt"), loaded.components());
    EXPECT_EQ(schedule.text(), "") << "the first file names no advanced setting";
    // Loading a second file over the same components changes the entries it names and leaves the
    // others as the first load set them.
    LoadSettings(folder.file("brenvoltmore.txt"), loaded.components());
    EXPECT_EQ(schedule.text(), "每天 03:00-03:30");
}

TEST(SettingsFile, NoFileLeavesTheDefaults) {
    TempFolder folder;
    PlainSettings settings = PlainSettings::Defaults();
    // A missing file is no error for a load: nothing is thrown and the components stay untouched.
    LoadSettings(folder.file("brenvolt.txt"), settings.components());
    EXPECT_EQ(FormatSettings(settings.components()),
              FormatSettings(PlainSettings::Defaults().components()));
}

TEST(SettingsFolder, IsCreatedOneLevelWhenMissing) {
    TempFolder folder;
    const std::string settingsFolder = folder.file("qelconfig");
    EnsureSettingsFolder(settingsFolder);
    EXPECT_TRUE(std::filesystem::is_directory(settingsFolder));
    EnsureSettingsFolder(settingsFolder);  // already there: nothing happens
    EXPECT_TRUE(std::filesystem::is_directory(settingsFolder));

    // Its parent "a" does not exist either. Just the last level may be created, so nothing appears
    // and the call still returns normally.
    const std::string deeper = (folder.path() / "a" / "b").string();
    EnsureSettingsFolder(deeper);
    EXPECT_FALSE(std::filesystem::exists(deeper));
}

// What the settings say decides what runs with administrator rights: a name that leads to
// somebody else's file is not read.
TEST(SettingsFile, ALinkInPlaceOfTheFileIsNotRead) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    const std::string theirs = folder.file("theirs.txt");
    // An interval other than the default, so that a value read through the link would show in the
    // check after the catch.
    WriteBytes(theirs, "2`jg`60\r\n");
    std::filesystem::create_hard_link(theirs, path);
    PlainSettings settings = PlainSettings::Defaults();
    try {
        LoadSettings(path, settings.components());
        // Reached only if the load throws nothing; without this line the test would pass in that
        // case, as the expectations on the error sit in the handler.
        ADD_FAILURE() << "read through a hard link";
    } catch (const FileError& error) {
        EXPECT_EQ(error.failure(), FileFailure::Link);
        EXPECT_EQ(std::string(error.what()), path + "是一个链接，指向别处，拒绝打开");
    }
    EXPECT_NE(settings[setting::kInterval].text(), "60");
#ifndef _WIN32  // Wine makes no symbolic links
    // Only the linked name goes; the other file keeps its bytes for the symbolic link to lead to.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(theirs, path);
    EXPECT_THROW(LoadSettings(path, settings.components()), FileError);
    EXPECT_NE(settings[setting::kInterval].text(), "60");
#endif
}

#ifndef _WIN32
TEST(SettingsFolder, AFolderThatIsALinkIsJudgedSoAndNeverSecuredThroughIt) {
    TempFolder folder;
    const std::string target = folder.file("theirs");
    const std::string link = folder.file("qelconfig");
    std::filesystem::create_directory(target);
    std::filesystem::create_directory_symlink(target, link);
    // With a slash at the end, POSIX path lookup follows a link to its directory, so the judgement
    // has to deal with the slash before it asks whether the name is a link.
    EXPECT_EQ(JudgeFolder(link + "/", kSettingsFolderRules), FolderSafety::Link);
    const FolderSecured secured = SecureFolder(link + "/", kSettingsFolderRules);
    EXPECT_EQ(secured.now, FolderSafety::Link);
    // Nothing may be reported as tightened, since changing the rules through the link would change
    // the folder it leads to.
    EXPECT_FALSE(secured.tightened);
    EnsureSettingsFolder(link + "/");
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "left as it is";
    PlainSettings settings = DefaultsWithKeyword();
    // Here the link is the folder and not the file itself, and the write must be refused all the
    // same.
    EXPECT_THROW(WriteSettingsFile(link + "/brenvolt.txt", settings.components()), FileError);
    EXPECT_TRUE(std::filesystem::is_empty(target)) << "the settings may hold passwords";
    EXPECT_EQ(JudgeFolder(folder.file("missing"), kSettingsFolderRules), FolderSafety::Missing);
}

// Run as an ordinary user (root reads everything): such a console is told what it needs.
TEST(SettingsFile, SettingsAnOrdinaryUserMayNotReadSayThatAdministratorRightsAreNeeded) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    WriteBytes(path, kDefaultsWithKeyword);
    // Opens the folder to everybody, so that the permissions of the file alone decide whether the
    // load succeeds.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // Gives the error text, or "read" if the load went through, so both outcomes can be compared
    // as one string, also inside the child process.
    const auto attempt = [&]() -> std::string {
        PlainSettings settings = PlainSettings::Defaults();
        try {
            LoadSettings(path, settings.components());
        } catch (const FileError& error) {
            return error.what();
        }
        return "read";
    };
    const std::string expected = "需要管理员权限才能读取设置文件" + path +
                                 "：请用鼠标右键单击控制台程序，选择“以管理员身份运行”";
    if (::geteuid() != 0) {
        EXPECT_EQ(attempt(), expected);
        return;
    }
    // Root cannot take back a change to an ordinary user, so a child process makes it and the test
    // process keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        // Exit code 2 reports that the change failed, 0 that the message matched, 1 that it did
        // not. Leaving through _exit skips destructors and exit handlers, so the child does not
        // run the temporary folder's clean-up while the parent still needs it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(attempt() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no ordinary user to become";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "as the user nobody";
}
#endif

// A save that fails must leave the old file byte for byte, and no temporary file behind.
class FailedSave : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(path_, kDefaultsWithKeyword);
        // Makes the new content differ from the old, so a save that went through would show in the
        // bytes.
        changed_[setting::kInterval].setText("60");
    }

    // Members are initialized in the order of declaration, and path_ is built from folder_, so
    // folder_ has to stay above it.
    TempFolder folder_;
    std::string path_ = folder_.file("brenvolt.txt");
    PlainSettings changed_ = DefaultsWithKeyword();
};

TEST_F(FailedSave, MissingFolderCreatesNothing) {
    // The folder in between does not exist, and saving must not create it: the listing afterwards
    // still holds just the old file.
    const std::string missing = (folder_.path() / "missing" / "brenvolt.txt").string();
    EXPECT_THROW(WriteSettingsFile(missing, changed_.components()), FileError);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"brenvolt.txt"});
}

TEST_F(FailedSave, ReadOnlyFileIsRefusedWithAccessDenied) {
    // Takes away the write bits and keeps the others. On POSIX a rename over a file depends on the
    // rights of its folder, not on these bits, so a save that puts a new file in place has to look
    // at them itself.
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    try {
        WriteSettingsFile(path_, changed_.components());
        ADD_FAILURE() << "the save went through";
    } catch (const FileError& error) {
        // The text is compared exactly, so this refusal has fixed wording of its own.
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_EQ(ReadBytes(path_), kDefaultsWithKeyword);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"brenvolt.txt"});
}

#ifdef _WIN32
// Keeps a file open with share mode 0 for as long as the object lives, so other attempts to open
// it fail with a sharing violation. Callers check held() first, since a failed open would leave
// the file free and the test without meaning.
class ExclusiveHold {
  public:
    explicit ExclusiveHold(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~ExclusiveHold() { CloseHandle(handle_); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

TEST_F(FailedSave, FileHeldOpenWithoutSharing) {
    {
        // The inner block closes the handle before the bytes are compared; while it is open,
        // reading the file back would fail too.
        ExclusiveHold hold(path_);
        ASSERT_TRUE(hold.held());
        // The hold outlasts the call, so waiting for the file has to end in an error at some
        // point.
        EXPECT_THROW(WriteSettingsFile(path_, changed_.components()), FileError);
    }
    EXPECT_EQ(ReadBytes(path_), kDefaultsWithKeyword);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"brenvolt.txt"});
}

// An indexer or virus scanner holds the file a moment: the save waits for it and goes through.
TEST_F(FailedSave, FileHeldForAMomentIsSavedOnceItIsLetGo) {
    // Held by pointer so that the other thread can end the hold early with reset.
    auto hold = std::make_unique<ExclusiveHold>(path_);
    ASSERT_TRUE(hold->held());
    std::thread release([&hold] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        hold.reset();
    });
    // Does not leave the test on failure, so the join below is reached; destroying a thread that
    // is still joinable would end the whole program.
    EXPECT_NO_THROW(WriteSettingsFile(path_, changed_.components()));
    // The thread uses hold by reference, so it has to finish before that variable goes out of
    // scope.
    release.join();
    EXPECT_EQ(ReadBytes(path_), FormatSettings(changed_.components()));
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"brenvolt.txt"});
}

TEST(SettingsFile, LoadOfAFileHeldWithoutSharingReportsTheFailure) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    WriteBytes(path, "2`jg`60\r\n");
    ExclusiveHold hold(path);
    ASSERT_TRUE(hold.held());
    PlainSettings settings = PlainSettings::Defaults();
    try {
        LoadSettings(path, settings.components());
        ADD_FAILURE() << "the load went through";
    } catch (const FileError& error) {
        // The system's error code is kept in the exception, and its message is the system's own
        // text for that code.
        EXPECT_EQ(error.code(), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(error.what(), fs::SystemErrorText(ERROR_SHARING_VIOLATION));
    }
    // 120 is the default, so the failed load changed nothing.
    EXPECT_EQ(settings[setting::kInterval].text(), "120");
}

// Only in a throw-away Wine prefix: these touch c:\qelconfig itself.
TEST(FixedPaths, SaveAndLoadTheSettingsFileOnDriveC) {
    // The next line deletes the fixed settings folder with all it holds, so the test runs only
    // where the environment variable says the prefix is private.
    if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
    std::filesystem::remove_all(kSettingsFolder);
    EnsureSettingsFolder();
    ASSERT_TRUE(std::filesystem::is_directory(kSettingsFolder));

    PlainSettings saved = DefaultsWithKeyword();
    saved[setting::kInterval].setText("60");
    // Takes no path: it writes to the fixed place, which is read back below through kSettingsFile.
    SaveSettings(saved.components());
    PlainSettings loaded = PlainSettings::Defaults();
    LoadSettings(kSettingsFile, loaded.components());
    EXPECT_EQ(loaded[setting::kInterval].text(), "60");
    EXPECT_EQ(ReadBytes(kSettingsFile), FormatSettings(saved.components()));
}

// The accounts that count as administrators are asked for, cheapest first, and only until the
// folder's rules are settled. (Wine stores no rules on files: it makes them up from the Unix
// mode, its own user with full control; that user stands for an administrator here.)
TEST(SettingsFolderRules, AccountSourcesAreAskedOnlyUntilTheRulesAreSettled) {
    TempFolder folder;
    const std::string path = (folder.path() / "settings").string();
    fs::CreateOneDirectory(path, kSettingsFolderSddl);
    const std::optional<std::string> text = fs::AccessRulesOf(path);
    ASSERT_TRUE(text);
    const std::optional<AccessRules> rules = ParseAccessRules(*text);
    ASSERT_TRUE(rules);
    const std::vector<std::string> owner{rules->owner};
    std::vector<std::string> asked;
    // Builds a source that notes its name when it is called, so asked shows which sources were
    // consulted and in what order. Name and accounts are captured by value, because the parameters
    // are gone by the time the source runs; asked is captured by reference to collect across
    // calls.
    const auto source = [&](std::string name, std::vector<std::string> accounts) -> AccountSource {
        return [&asked, name, accounts] {
            asked.push_back(name);
            return accounts;
        };
    };
    const FolderSafety safe = FolderSafety::ForAdministrators;
    // If the rules already suffice with no extra accounts, no source may be called at all, and the
    // rest of the test does not apply.
    if (!NonAdministratorsCanChange(*rules, {})) {  // as on Windows: the rules alone settle it
        EXPECT_EQ(JudgeFolder(path, kSettingsFolderRules, {source("cheap", owner)}), safe);
        EXPECT_TRUE(asked.empty());
        return;
    }
    // The remaining cases rest on this: the rules are acceptable once the owner counts as an
    // administrator.
    ASSERT_FALSE(NonAdministratorsCanChange(*rules, owner)) << *text;

    EXPECT_EQ(
        JudgeFolder(path, kSettingsFolderRules, {source("cheap", owner), source("costly", owner)}),
        safe);
    // The first source settled the matter, so the costly one was not called.
    EXPECT_EQ(asked, std::vector<std::string>{"cheap"});
    asked.clear();
    // An empty answer from the first source settles nothing, so the second has to be asked.
    EXPECT_EQ(
        JudgeFolder(path, kSettingsFolderRules, {source("cheap", {}), source("costly", owner)}),
        safe);
    EXPECT_EQ(asked, (std::vector<std::string>{"cheap", "costly"}));
}

// The user's decimal separator, as the system settings give it, decides what a truth value
// with a fraction is; the prefix's own setting is changed for the test and put back.
TEST(FixedPaths, LoadReadsFractionsWithTheUsersDecimalSeparator) {
    if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
    char before[8] = {};
    // Remembers the present separator before it is changed; if it cannot be read, the test stops
    // here with the setting untouched.
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before, sizeof before), 0);
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","));
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    WriteBytes(path, "4`run`0,5\r\n4`sms`0,0\r\n");
    PlainSettings settings = PlainSettings::Defaults();
    // Checked beforehand, so that reading "0,0" as false shows as a change.
    settings[setting::kSms].setChecked(true);
    LoadSettings(path, settings.components());
    // Put back before the expectations, and also needed for the last load, which has to see the
    // prefix's own separator again.
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before);
    EXPECT_TRUE(settings[setting::kRunProgram].checked()) << "0,5 is not zero";
    EXPECT_FALSE(settings[setting::kSms].checked()) << "0,0 is zero";

    WriteBytes(path, "4`run`0,5\r\n");
    // The same text that counted as true above is now refused with an error, not quietly read as 0
    // or cut at the comma.
    EXPECT_THROW(LoadSettings(path, settings.components()), SettingsError)
        << "with the point as separator 0,5 is no number";
}
#endif

}  // namespace
}  // namespace brenvolt
