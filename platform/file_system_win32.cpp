#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_texts.h"
#include "platform/unique_handle.h"

#include <aclapi.h>
#include <sddl.h>

namespace brenvolt::fs {
namespace {

FileFailure Classify(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return FileFailure::NotFound;
        case ERROR_PATH_NOT_FOUND:
            return FileFailure::PathNotFound;
        case ERROR_ACCESS_DENIED:
            return FileFailure::AccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileFailure::DiskFull;
        default:
            return FileFailure::Other;
    }
}

FileError ErrorFor(DWORD code) {
    return MakeFileError(static_cast<int>(code), Classify(code),
                         SystemErrorText(static_cast<int>(code)));
}

[[noreturn]] void ThrowLastError() {
    throw ErrorFor(GetLastError());
}

// Removes the temporary file unless it was moved into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

  private:
    std::string path_;
};

// Opens the place itself: a link there is opened as what it is, never followed.
HANDLE OpenItself(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                  SECURITY_ATTRIBUTES* attributes = nullptr, DWORD flags = 0) {
    return CreateFileA(path.c_str(), access, share, attributes, disposition,
                       flags | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A symbolic link or junction: what Windows calls a name surrogate. Other reparse points, such
// as compressed or deduplicated files, are the files themselves.
bool IsNameSurrogate(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

// A name surrogate, or a file of several names: what is written or read through it may be
// somebody else's file. (Its rules are the file's own whatever the name: system files have
// several.)
bool LeadsElsewhere(HANDLE handle) {
    if (IsNameSurrogate(handle)) return true;
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(handle, &information) &&
           !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           information.nNumberOfLinks > 1;
}

// Enables those of the privileges that the process holds, for as long as it lives, and puts
// back what was before.
class EnabledPrivileges {
  public:
    explicit EnabledPrivileges(std::initializer_list<const char*> names) {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                              token_.receive())) {
            token_.release();
            return;
        }
        for (const char* name : names) {
            TOKEN_PRIVILEGES wanted{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
            if (!LookupPrivilegeValueA(nullptr, name, &wanted.Privileges[0].Luid)) continue;
            TOKEN_PRIVILEGES before{};
            DWORD size = sizeof before;
            // Fails or says ERROR_NOT_ALL_ASSIGNED for a privilege the process does not hold.
            if (AdjustTokenPrivileges(token_.get(), FALSE, &wanted, sizeof before, &before,
                                      &size) &&
                GetLastError() == ERROR_SUCCESS && before.PrivilegeCount == 1) {
                before_.push_back(before);
            }
        }
    }
    EnabledPrivileges(const EnabledPrivileges&) = delete;
    EnabledPrivileges& operator=(const EnabledPrivileges&) = delete;
    ~EnabledPrivileges() {
        for (TOKEN_PRIVILEGES& before : before_) {
            AdjustTokenPrivileges(token_.get(), FALSE, &before, 0, nullptr, nullptr);
        }
    }

  private:
    UniqueHandle token_;
    std::vector<TOKEN_PRIVILEGES> before_;
};

// The SDDL text of what an open handle's owner and DACL are.
std::optional<std::string> RulesThrough(HANDLE handle) {
    UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, parts, nullptr, nullptr, nullptr, nullptr,
                        descriptor.receive()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    UniqueLocalMemory<LPSTR> text;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor.get(), SDDL_REVISION_1,
                                                              parts, text.receive(), nullptr)) {
        return std::nullopt;
    }
    return std::string(text.get());
}

// "c:\qelconfig\" names the folder as "c:\qelconfig" does, but a drive's root keeps its own.
std::string WithoutFinalSeparator(const std::string& path) {
    std::string name = path;
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    return name;
}

bool IsTransientShareFailure(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED;
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> AccessRulesOf(const std::string& path) {
    const std::string name = WithoutFinalSeparator(path);
    UniqueHandle place(OpenItself(name, READ_CONTROL, kShareAll, OPEN_EXISTING));
    if (!place.valid() && GetLastError() == ERROR_ACCESS_DENIED) {
        // Rules that shut administrators out are still read with the right to back files up.
        const EnabledPrivileges backup{SE_BACKUP_NAME};
        place.reset(OpenItself(name, READ_CONTROL, kShareAll, OPEN_EXISTING));
    }
    if (!place.valid() || IsNameSurrogate(place.get())) return std::nullopt;
    return RulesThrough(place.get());
}

bool SetAccessRules(const std::string& path, std::string_view accessRules) {
    const std::string rules(accessRules);
    SecurityAttributesFromSddl attributes(rules.c_str());
    if (!attributes) return false;
    const PSECURITY_DESCRIPTOR descriptor = attributes.get()->lpSecurityDescriptor;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);

    // With these an administrator may change the rules of a place whose rules deny it that.
    const EnabledPrivileges privileges{SE_TAKE_OWNERSHIP_NAME, SE_RESTORE_NAME, SE_BACKUP_NAME};
    const DWORD access = READ_CONTROL | WRITE_DAC | WRITE_OWNER;
    const std::string name = WithoutFinalSeparator(path);
    UniqueHandle place(OpenItself(name, access, kShareAll, OPEN_EXISTING));
    if (!place.valid() && GetLastError() == ERROR_ACCESS_DENIED && owner) {
        // Without the right to restore files: ownership first, which gives the right to the rules.
        UniqueHandle owned(OpenItself(name, WRITE_OWNER, kShareAll, OPEN_EXISTING));
        if (owned.valid() && !IsNameSurrogate(owned.get())) {
            SetSecurityInfo(owned.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr,
                            nullptr, nullptr);
        }
        owned.close();
        place.reset(OpenItself(name, access, kShareAll, OPEN_EXISTING));
    }
    bool set = false;
    if (place.valid() && !IsNameSurrogate(place.get())) {
        // Setting the DACL also gives what is inside the inherited entries.
        set = SetSecurityInfo(place.get(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                  PROTECTED_DACL_SECURITY_INFORMATION,
                              owner, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    }
    return set;
}

void CreateOneDirectory(const std::string& path, std::string_view accessRules) noexcept {
    const std::string rules(accessRules);
    SecurityAttributesFromSddl attributes(rules.c_str());
    if (attributes) CreateDirectoryA(path.c_str(), attributes.get());
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::string& path) {
    const std::string name = WithoutFinalSeparator(path);
    UniqueHandle place(OpenItself(name, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING));
    if (place.valid() && LeadsElsewhere(place.get())) return true;
    // As the folder lists it too: a reparse point whose tag is no known kind of file. (Wine
    // shows a Unix symbolic link so, and opens what it points to.)
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(name.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0));
}

namespace {

// The file's bytes a piece at a time; sized: told the file's size first.
void ReadThroughHandle(const std::string& path, DWORD share,
                       const std::function<void(std::size_t)>& sized,
                       const std::function<void(std::string_view)>& take) {
    UniqueHandle file(
        OpenItself(path, GENERIC_READ, share, OPEN_EXISTING, nullptr, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!file.valid()) ThrowLastError();
    if (LeadsElsewhere(file.get())) throw LinkRefused(ERROR_CANT_ACCESS_FILE, path);
    LARGE_INTEGER size{};
    if (sized && GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        sized(static_cast<std::size_t>(size.QuadPart));
    }
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr)) {
            ThrowLastError();
        }
        if (read == 0) break;
        take(std::string_view(chunk.data(), read));
    }
}

std::string ReadThroughHandle(const std::string& path, DWORD share) {
    std::string contents;
    ReadThroughHandle(
        path, share, [&](std::size_t size) { contents.reserve(size); },
        [&](std::string_view piece) { contents.append(piece); });
    return contents;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    return ReadThroughHandle(path, FILE_SHARE_READ);
}

std::string ReadSharedFile(const std::string& path) {
    return ReadThroughHandle(path, kShareAll);
}

void ReadSharedFilePieces(const std::string& path,
                          const std::function<void(std::string_view)>& take) {
    ReadThroughHandle(path, kShareAll, nullptr, take);
}

FileEnd ReadSharedFileEnd(const std::string& path, std::size_t maxBytes) {
    UniqueHandle file(OpenItself(path, GENERIC_READ, kShareAll, OPEN_EXISTING, nullptr, 0));
    if (!file.valid()) ThrowLastError();
    if (LeadsElsewhere(file.get())) throw LinkRefused(ERROR_CANT_ACCESS_FILE, path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) ThrowLastError();
    const auto length = static_cast<unsigned long long>(size.QuadPart);
    FileEnd end;
    end.whole = length <= maxBytes;
    LARGE_INTEGER from{};
    from.QuadPart = static_cast<LONGLONG>(end.whole ? 0 : length - maxBytes);
    if (!SetFilePointerEx(file.get(), from, nullptr, FILE_BEGIN)) ThrowLastError();
    end.bytes.resize(static_cast<std::size_t>(std::min<unsigned long long>(length, maxBytes)));
    DWORD read = 0;
    if (!ReadFile(file.get(), end.bytes.data(), static_cast<DWORD>(end.bytes.size()), &read,
                  nullptr)) {
        ThrowLastError();
    }
    end.bytes.resize(read);
    return end;
}

void ReplaceFileContents(const std::string& path, std::string_view contents,
                         Durability durability) {
    const DWORD existing = GetFileAttributesA(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
        throw ErrorFor(ERROR_ACCESS_DENIED);
    }

    const std::string folder = FolderOf(path);
    std::string temporaryPath;
    UniqueHandle file(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporaryPath = folder + "~brenvolt-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount64()) + "-" + std::to_string(attempt) + ".tmp";
        file.reset(CreateFileA(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS) ThrowLastError();
    }
    if (!file.valid()) ThrowLastError();
    TemporaryFile temporary(temporaryPath);

    std::size_t done = 0;
    while (done < contents.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), contents.data() + done, wanted, &written, nullptr)) {
            ThrowLastError();
        }
        if (written == 0) throw ErrorFor(ERROR_DISK_FULL);
        done += written;
    }
    if (durability == Durability::Flushed && !FlushFileBuffers(file.get())) ThrowLastError();
    if (!file.close()) ThrowLastError();

    // An indexer or virus scanner may hold the file for a moment.
    for (int attempt = 0;; ++attempt) {
        const DWORD through = durability == Durability::Flushed ? MOVEFILE_WRITE_THROUGH : 0;
        if (MoveFileExA(temporary.path().c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | through)) {
            temporary.release();
            return;
        }
        const DWORD code = GetLastError();
        if (!IsTransientShareFailure(code) || attempt >= 20) throw ErrorFor(code);
        Sleep(50);
    }
}

bool AppendToFile(const std::string& path, std::string_view bytes, std::string_view newFileRules) {
    const std::string rules(newFileRules);
    std::optional<SecurityAttributesFromSddl> attributes;
    if (!rules.empty() && !attributes.emplace(rules.c_str())) return false;
    UniqueHandle file(OpenItself(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_ALWAYS, attributes ? attributes->get() : nullptr));
    if (!file.valid() || LeadsElsewhere(file.get())) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, wanted, &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return file.close();
}

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool MoveReplacing(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool RemoveFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace brenvolt::fs
