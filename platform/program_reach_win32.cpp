/*
 * Supplies the judge of program places with what Windows knows: access rules, folder listings and
 * administrator accounts. ListFolder does the real work here; the class methods only pass their
 * calls on.
 */
#include "platform/program_reach_win32.h"

#include <windows.h>

#include "platform/administrators.h"
#include "platform/file_system.h"

namespace brenvolt {

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    std::string pattern = folder;
    // "C:\tools" and "C:\tools\" both give the prefix "C:\tools\", which every entry's path starts
    // with.
    if (!pattern.empty() && pattern.back() != '\\') pattern.push_back('\\');
    const std::string prefix = pattern;
    pattern.push_back('*');
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // No match for the wildcard is an empty folder, not a failure; a drive's root has no "."
        // entry that would always match.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<FolderEntry>{};
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        // dwReserved0 holds a reparse point's tag: links and junctions lead elsewhere, compressed
        // or deduplicated files are the files themselves; no tag at all is no known kind of file.
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                          (found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0));
        entries.push_back(
            {prefix + name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, link});
    } while (FindNextFileA(search, &found));
    // Read before FindClose, which may overwrite the error.
    const DWORD ended = GetLastError();
    FindClose(search);
    // If the search broke off early, the partial list is dropped, so the judge reports the folder
    // rather than pass over entries it never saw.
    if (ended != ERROR_NO_MORE_FILES) return std::nullopt;
    return entries;
}

std::optional<std::string> WindowsPlaceRules::accessRules(const std::string& path) {
    return fs::AccessRulesOf(path);
}

std::optional<std::vector<FolderEntry>> WindowsPlaceRules::entries(const std::string& folder) {
    return ListFolder(folder);
}

std::vector<std::string> WindowsPlaceRules::administrators() {
    return AdministratorAccounts();
}

}  // namespace brenvolt
