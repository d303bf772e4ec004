/*
 * Collects the SIDs, as text, of the accounts that count as administrators on this machine. One
 * source is the process's own token, asked only once it is known to hold the Administrators group;
 * the other is that group's member list, read through netapi32. Both turn binary SIDs into strings
 * through one helper, and a lookup that fails adds nothing instead of reporting an error, so an
 * empty list may mean either no accounts or a failed lookup.
 */
#include "platform/administrators.h"

#include <windows.h>

#include <lm.h>
#include <sddl.h>

#include <utility>

#include "platform/system_library.h"
#include "platform/unique_handle.h"

namespace brenvolt {
namespace {

// An account's SID as text, added to the list.
void AddAccount(std::vector<std::string>& accounts, PSID sid) {
    UniqueLocalMemory<LPSTR> text;
    if (sid && ConvertSidToStringSidA(sid, text.receive())) accounts.push_back(text.get());
}

}  // namespace

// CheckTokenMembership counts the group only when it is enabled, so an administrator's unelevated
// token under UAC gives false.
bool RunsAsAdministrator() {
    BYTE group[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof group;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &size) &&
           CheckTokenMembership(nullptr, group, &member) && member;
}

std::vector<std::string> OwnAdministratorAccount() {
    std::vector<std::string> accounts;
    UniqueHandle token;
    if (RunsAsAdministrator() &&
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive())) {
        // TOKEN_USER only points to its SID, which Windows writes behind it in the same buffer:
        // hence room for the largest SID, and the conversion to text while the buffer lives.
        BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        DWORD size = 0;
        if (GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) {
            AddAccount(accounts, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
        }
    }
    return accounts;
}

std::vector<std::string> AdministratorGroupMembers() {
    std::vector<std::string> accounts;
    // Under its name in this system's language. netapi32 is loaded only here: actions are
    // rare, and the monitor stays small meanwhile.
    using GetMembers = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*, DWORD, LPDWORD,
                                               LPDWORD, PDWORD_PTR);
    using FreeBuffer = NET_API_STATUS(WINAPI*)(LPVOID);
    HMODULE netapi = LoadSystemLibrary(L"netapi32.dll");
    GetMembers getMembers = nullptr;
    FreeBuffer freeBuffer = nullptr;
    BindFunction(netapi, "NetLocalGroupGetMembers", getMembers);
    BindFunction(netapi, "NetApiBufferFree", freeBuffer);
    BYTE group[SECURITY_MAX_SID_SIZE];
    DWORD groupSize = sizeof group;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (getMembers && freeBuffer &&
        CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &groupSize) &&
        LookupAccountSidW(nullptr, group, name, &nameSize, domain, &domainSize, &use)) {
        LPBYTE members = nullptr;
        DWORD read = 0;
        DWORD total = 0;
        // Level 0 returns SIDs alone, and MAX_PREFERRED_LENGTH asks for the whole list in one
        // call.
        if (getMembers(nullptr, name, 0, &members, MAX_PREFERRED_LENGTH, &read, &total, nullptr) ==
                NERR_Success &&
            members) {
            const auto* list = reinterpret_cast<LOCALGROUP_MEMBERS_INFO_0*>(members);
            for (DWORD i = 0; i < read; ++i) AddAccount(accounts, list[i].lgrmi0_sid);
        }
        // The SIDs lie inside this block, so it is freed after they are copied as text, and before
        // the library that holds freeBuffer is unloaded.
        if (members) freeBuffer(members);
    }
    if (netapi) FreeLibrary(netapi);
    return accounts;
}

std::vector<std::string> AdministratorAccounts() {
    // An account found both ways is listed twice.
    std::vector<std::string> accounts = OwnAdministratorAccount();
    for (std::string& member : AdministratorGroupMembers()) accounts.push_back(std::move(member));
    return accounts;
}

}  // namespace brenvolt
