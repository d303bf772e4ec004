// Whether users who are not administrators can change a file or folder, judged from its
// security descriptor as Windows would grant access.
#include "platform/access_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/program_folder.h"
#include "settings/paths.h"

namespace brenvolt {
namespace {

// Descriptors written as SDDL text go through ParseAccessRules, and the parsed rules go to one of
// three judgements: whether others can change the object, replace what lies inside a folder, or
// read files newly made in it. The parser returns an optional, so the judging tests assert that it
// holds a value before they dereference it, and a row with a mistyped descriptor fails by itself
// instead of being judged. The tests at the end look at the parser alone: which texts it refuses,
// and what it makes of aliases and of the owner.
struct Judged {
    const char* what;
    const char* sddl;
    // True also where a plain user merely owns the object and no entry names him: Windows lets an
    // owner rewrite the DACL.
    bool changeable;
};

class AccessRulesTest : public ::testing::TestWithParam<Judged> {};

TEST_P(AccessRulesTest, JudgedAsWindowsGrantsAccess) {
    const Judged& judged = GetParam();
    const auto rules = ParseAccessRules(judged.sddl);
    ASSERT_TRUE(rules) << judged.sddl;
    EXPECT_EQ(NonAdministratorsCanChange(*rules), judged.changeable) << judged.what;
}

// Windows reads entries in order, and a deny counts only for the rights and accounts it covers: SD
// denied to Everyone leaves a later FW for Authenticated Users standing, FW denied takes it away.
// Anonymous Logon is not part of Everyone, so the same deny leaves AN its write. Flags are pairs
// of letters: CIOI is CI and OI, and a plain search for "IO" would find inherit-only in its
// middle. An entry that really has IO grants nothing on the object itself. No DACL at all grants
// everybody everything.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, AccessRulesTest,
    ::testing::Values(
        Judged{"the settings folder's own rules", kSettingsFolderSddl, false},
        Judged{"a folder at the root of C: as Windows makes it",
               "O:BAD:AI(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)"
               "(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)",
               true},
        Judged{"Authenticated Users may modify",
               "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;AU)", true},
        Judged{"Everyone may write", "O:BAD:P(A;;FA;;;BA)(A;;FW;;;WD)", true},
        Judged{"Users may delete", "O:BAD:P(A;;FA;;;BA)(A;;SD;;;BU)", true},
        Judged{"Users may change the rules", "O:BAD:P(A;;FA;;;BA)(A;;0x40000;;;BU)", true},
        Judged{"generic write for INTERACTIVE", "O:BAD:P(A;;FA;;;BA)(A;;GW;;;IU)", true},
        Judged{"a user owns it", "O:S-1-5-21-1111-2222-3333-1001D:P(A;;FA;;;SY)(A;;FA;;;BA)", true},
        Judged{"an account of its own may append",
               "O:BAD:P(A;;FA;;;BA)(A;;0x4;;;S-1-5-82-1111-2222-3333-4444-5555)", true},
        Judged{"a deny entry that does not cover the write",
               "O:BAD:P(D;;SD;;;WD)(A;;FA;;;BA)(A;;FW;;;AU)", true},
        Judged{"a deny entry for everybody that covers the write",
               "O:BAD:P(D;;FW;;;WD)(A;;FA;;;BA)(A;;FW;;;AU)", false},
        Judged{"CREATOR OWNER only for what is made inside",
               "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;OICI;FR;;;BU)", false},
        Judged{"write only for what is made inside", "O:BAD:P(A;;FA;;;BA)(A;OICIIO;FW;;;AU)",
               false},
        Judged{"read and execute for everybody", "O:SYD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FRFX;;;WD)",
               false},
        Judged{"no DACL at all", "O:BAD:NO_ACCESS_CONTROL", true},
        Judged{"flags CIOI are not inherit-only: users may write",
               "O:BAD:P(A;;FA;;;BA)(A;CIOI;FW;;;AU)", true},
        Judged{"a deny for Everyone leaves Anonymous Logon's write",
               "O:BAD:P(D;;FW;;;WD)(A;;FA;;;BA)(A;;FW;;;AN)", true},
        Judged{"the local Administrator account may change it",
               "O:LAD:P(A;;FA;;;SY)(A;;FA;;;LA)(A;;FR;;;RD)", false},
        Judged{"Domain Users may change it", "O:BAD:P(A;;FA;;;BA)(A;;FW;;;DU)", true},
        Judged{"Remote Desktop Users may read it", "O:BAD:P(A;;FA;;;BA)(A;;FR;;;RD)", false}));

// The account appears by its SID as owner and in an entry of its own, and either would count
// against the object. The second argument names accounts to be taken as administrators, and it has
// to clear both places at once for the answer to become false.
TEST(AccessRulesAdministratorsTest, AnAdministratorsOwnAccountMayOwnAndChangeIt) {
    // A script an administrator made in his own profile, before elevation.
    const auto rules = ParseAccessRules(
        "O:S-1-5-21-1-2-3-500D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;S-1-5-21-1-2-3-500)");
    ASSERT_TRUE(rules);
    EXPECT_TRUE(NonAdministratorsCanChange(*rules)) << "unless the account is known to be one";
    EXPECT_FALSE(NonAdministratorsCanChange(*rules, {"S-1-5-21-1-2-3-500"}));
}

TEST(AccessRulesAdministratorsTest, AFolderAboveIsJudgedByWhatCanReplaceWhatIsInside) {
    // The root of C: as Windows sets it: users may make folders there, and nothing more.
    const auto root = ParseAccessRules(
        "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"
        "D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;LC;;;AU)"
        "(A;OICIIO;SDGXGWGR;;;AU)");
    ASSERT_TRUE(root);
    EXPECT_TRUE(NonAdministratorsCanChange(*root));
    // The same rules get the opposite answer here: making a new folder changes the root but cannot
    // remove or rename one that exists, and the entry with SD and GW is inherit-only, so it does
    // not apply to the root itself.
    EXPECT_FALSE(NonAdministratorsCanReplaceWhatIsInside(*root));
    // DT on a folder lets its holder delete what is inside, even where the child's own rules grant
    // him nothing.
    const auto deleteInside = ParseAccessRules("O:BAD:P(A;;FA;;;BA)(A;;DT;;;BU)");
    ASSERT_TRUE(deleteInside);
    EXPECT_TRUE(NonAdministratorsCanReplaceWhatIsInside(*deleteInside));
}

// The settings may hold passwords: what is made in their folder must be for administrators.
TEST(AccessRulesReadTest, WhoMayReadWhatIsMadeInsideAFolder) {
    // What counts is what a new file would inherit. An entry reaches files only with OI; CI alone
    // passes it to subfolders. IO does not hide an entry here, since it only exempts the folder
    // itself: OIIO with FR is therefore readable. An inherited deny that comes first still wins
    // over a later allow.
    const struct {
        const char* what;
        const char* sddl;
        bool readable;
    } cases[] = {
        {"the settings folder's rules", kSettingsFolderSddl, false},
        {"the settings folder's rules before: users' read was inherited",
         "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;AU)", true},
        {"the program folder's rules", kProgramFolderSddl, true},
        {"only subfolders inherit the users' read", "O:BAD:P(A;OICI;FA;;;BA)(A;CI;FR;;;AU)", false},
        {"inherit-only, for files", "O:BAD:P(A;OICI;FA;;;BA)(A;OIIO;FR;;;BU)", true},
        {"generic read", "O:BAD:P(A;OICI;FA;;;BA)(A;OICIIO;GR;;;WD)", true},
        {"listing the folder only", "O:BAD:P(A;OICI;FA;;;BA)(A;OI;0x100020;;;AU)", false},
        {"a deny for everybody first", "O:BAD:P(D;OI;FR;;;WD)(A;OICI;FA;;;BA)(A;OI;FR;;;AU)",
         false},
        {"CREATOR OWNER stands for the administrator who makes it",
         "O:BAD:P(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)", false},
        {"a user owns the folder, but no entry lets others read",
         "O:S-1-5-21-1-2-3-1001D:P(A;OICI;FA;;;BA)", false},
        {"no DACL at all", "O:BAD:NO_ACCESS_CONTROL", true},
    };
    for (const auto& example : cases) {
        const auto rules = ParseAccessRules(example.sddl);
        ASSERT_TRUE(rules) << example.what;
        EXPECT_EQ(NonAdministratorsCanReadNewFiles(*rules), example.readable) << example.what;
    }
}

// A damaged descriptor must give no rules at all, because rules with an entry silently dropped
// could be judged stricter or looser than the real ones.
TEST(AccessRulesParseTest, TextThatIsNoDescriptorIsRefused) {
    // Five fields, where an entry has six: the account is missing.
    EXPECT_FALSE(ParseAccessRules("D:(A;;FA;;)"));
    EXPECT_FALSE(ParseAccessRules("D:(X;;FA;;;BA)"));
    EXPECT_FALSE(ParseAccessRules("D:(A;;ZZ;;;BA)"));
    EXPECT_FALSE(ParseAccessRules("hello"));
    EXPECT_FALSE(ParseAccessRules("D:(A;XY;FA;;;BA)")) << "not a flag";
    EXPECT_FALSE(ParseAccessRules("D:(A;OIC;FA;;;BA)")) << "half a flag";
    EXPECT_FALSE(ParseAccessRules("D:(A;;FA;;;ZZ)")) << "not an account";
}

TEST(AccessRulesParseTest, AliasesBecomeSidsAndTheOwnerIsRead) {
    const auto rules =
        ParseAccessRules("O:BAG:SYD:PAI(A;OICI;FA;;;SY)(D;;0x2;;;S-1-5-21-1-2-3-500)");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->owner, "S-1-5-32-544");
    EXPECT_TRUE(rules->hasDacl);
    // An assertion that ends the test, since the lines below index both entries.
    ASSERT_EQ(rules->entries.size(), 2u);
    EXPECT_EQ(rules->entries[0].sid, "S-1-5-18");
    // FA spelled out as a mask: named rights and hexadecimal ones, such as the 0x2 of the second
    // entry, end up in the same form.
    EXPECT_EQ(rules->entries[0].mask, 0x1F01FFu);
    EXPECT_FALSE(rules->entries[1].allow);
    EXPECT_EQ(rules->entries[1].sid, "S-1-5-21-1-2-3-500");
}

}  // namespace
}  // namespace brenvolt
