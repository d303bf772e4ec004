/*
 * Does the settings core's file work through the ANSI calls of the Windows API. Reading and
 * replacing a file report failure by throwing: the code from GetLastError goes through Classify
 * and SystemErrorText into MakeFileError. The queries and the calls for access rules answer with
 * false or nothing instead, and CreateOneDirectory stays silent. Replacing a file writes a
 * temporary one beside it, flushes and closes that, and only then moves it over the old one, an
 * order that must be kept.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "settings/file_system.h"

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

// Call it straight after the failed call, before anything else can change the thread's last error.
[[noreturn]] void ThrowLastError() {
    throw ErrorFor(GetLastError());
}

// Owns one file handle and closes it once, which is why it cannot be copied. INVALID_HANDLE_VALUE,
// which CreateFileA returns on failure, means that it holds none; null is not treated so.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }
    // Gives the result of CloseHandle, so that a writer can notice a failed close. The handle is
    // forgotten either way, so the destructor does not close it again.
    bool close() {
        if (!valid()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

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

// Access denied is included because a move can report it while another program has the target
// open. A lasting denial therefore goes through all the retries too before it is thrown.
bool IsTransientShareFailure(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_ACCESS_DENIED;
}

}  // namespace

std::string SystemErrorText(int code) {
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast and the LocalFree. IGNORE_INSERTS leaves marks such as %1 as they are, since no
    // arguments are passed for them.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    // An unknown code still gives a text, such as "error 12345".
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> AccessRulesOf(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, parts, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    LPSTR text = nullptr;
    std::optional<std::string> rules;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, parts,
                                                             &text, nullptr)) {
        // Copied before LocalFree gives the system's text back.
        rules = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return rules;
}

bool SetAccessRules(const std::string& path, std::string_view accessRules) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The conversion needs a terminated string, which a string_view does not promise.
    const std::string rules(accessRules);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(rules.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    // dacl and owner will point into the descriptor, so it may be freed only after they have been
    // used.
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    std::string name = path;
    // Setting the DACL also gives what is inside the inherited entries.
    const DWORD result =
        SetNamedSecurityInfoA(name.data(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                  PROTECTED_DACL_SECURITY_INFORMATION,
                              owner, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return result == ERROR_SUCCESS;
}

void CreateOneDirectory(const std::string& path, std::string_view accessRules) noexcept {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    const std::string rules(accessRules);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
            rules.c_str(), SDDL_REVISION_1, &attributes.lpSecurityDescriptor, nullptr)) {
        return;
    }
    // For a folder that already exists this fails and leaves its rules as they were.
    CreateDirectoryA(path.c_str(), &attributes);
    LocalFree(attributes.lpSecurityDescriptor);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path) {
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) ThrowLastError();
    std::string contents;
    LARGE_INTEGER size{};
    // The size only saves reallocations; the loop reads until it gets no more bytes, whatever the
    // size said.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        contents.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) ThrowLastError();
        if (read == 0) break;
        contents.append(chunk, read);
    }
    return contents;
}

void ReplaceFileContents(const std::string& path, std::string_view contents) {
    // Refused before a temporary file is made. Left to the move, the denial would count as
    // transient and be retried first.
    const DWORD existing = GetFileAttributesA(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
        throw ErrorFor(ERROR_ACCESS_DENIED);
    }

    // The same folder means the same volume, so the move is a rename and not a copy.
    const std::string folder = FolderOf(path);
    std::string temporaryPath;
    Handle file(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporaryPath = folder + "~brenvolt-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount64()) + "-" + std::to_string(attempt) + ".tmp";
        file.reset(CreateFileA(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        // CREATE_NEW never opens a file that is already there. Only a taken name leads to another
        // attempt, with the next number in it; other errors, such as a missing folder, end the
        // loop at once.
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS) ThrowLastError();
    }
    if (!file.valid()) ThrowLastError();
    TemporaryFile temporary(temporaryPath);

    std::size_t done = 0;
    while (done < contents.size()) {
        // At most 1 MiB a call, which keeps the count within a DWORD: 2.5 MiB goes out as 1, 1 and
        // 0.5.
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file.get(), contents.data() + done, wanted, &written, nullptr)) {
            ThrowLastError();
        }
        // A write that succeeds with no bytes would otherwise repeat forever.
        if (written == 0) throw ErrorFor(ERROR_DISK_FULL);
        done += written;
    }
    // The data must be on the disk before the file takes the old one's name, or a power cut could
    // leave the name with incomplete contents.
    if (!FlushFileBuffers(file.get())) ThrowLastError();
    // The file was opened without sharing, so the move would fail while this handle is open.
    if (!file.close()) ThrowLastError();

    // An indexer or virus scanner may hold the file for a moment.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(temporary.path().c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            temporary.release();
            return;
        }
        const DWORD code = GetLastError();
        // Attempts 0 to 20 make 21 tries with 20 pauses of 50 ms, about a second in all.
        if (!IsTransientShareFailure(code) || attempt >= 20) throw ErrorFor(code);
        Sleep(50);
    }
}

char UserDecimalSeparator() {
    char separator[8] = {};
    // The length returned counts the terminating null, so 1 means an empty separator and 0 a
    // failure; both fall back to the point.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1) {
        return separator[0];
    }
    return '.';
}

}  // namespace brenvolt::fs
