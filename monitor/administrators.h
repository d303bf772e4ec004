// Whether this program holds administrator rights, and who else counts as an administrator
// when the rules of a file are judged.
#pragma once

#include <string>
#include <vector>

namespace brenvolt {

// Elevated, or SYSTEM: the token holds the Administrators group.
bool RunsAsAdministrator();

// This very account when it holds administrator rights, and the members of the
// Administrators group, as SID strings.
std::vector<std::string> AdministratorAccounts();

}  // namespace brenvolt
