// The settings folder's rules as Windows builds them into a security descriptor. Wine stores no
// DACL on folders, so the descriptor is checked as built, not as the folder keeps it.
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/access_rules.h"
#include "settings/paths.h"

namespace brenvolt {
namespace {

std::string RoundTrip(const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return "(not a descriptor: " + std::to_string(GetLastError()) + ")";
    }
    LPSTR text = nullptr;
    std::string result;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

TEST(SettingsFolderRules, BuildAProtectedDescriptorOnlyAdministratorsMayChange) {
    const std::string built = RoundTrip(kSettingsFolderSddl);
    ASSERT_TRUE(built.starts_with("O:BAD:P")) << built;
    const auto rules = ParseAccessRules(built);
    ASSERT_TRUE(rules) << built;
    ASSERT_EQ(rules->entries.size(), 3u) << built;
    for (const AccessEntry& entry : rules->entries) {
        EXPECT_TRUE(entry.allow);
        EXPECT_FALSE(entry.inheritOnly);
    }
    EXPECT_EQ(rules->entries[2].sid, "S-1-5-11");
    EXPECT_EQ(rules->entries[2].mask, 0x1200a9u) << "signed-in users read and execute";
    EXPECT_NE(built.find("(A;OICI;"), std::string::npos) << "inherited by all inside: " << built;
    EXPECT_FALSE(NonAdministratorsCanChange(*rules)) << built;
}

}  // namespace
}  // namespace brenvolt
