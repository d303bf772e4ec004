// Whether this program holds administrator rights, and who else counts as an administrator
// when the rules of a file are judged.
#pragma once

#include <string>
#include <vector>

namespace brenvolt {

// Elevated, or SYSTEM: the token holds the Administrators group.
bool RunsAsAdministrator();

// Accounts as SID strings. This very account when it holds administrator rights (the token
// alone: cheap); the members of the Administrators group (netapi32: slow the first time); both.
std::vector<std::string> OwnAdministratorAccount();
std::vector<std::string> AdministratorGroupMembers();
std::vector<std::string> AdministratorAccounts();

}  // namespace brenvolt
