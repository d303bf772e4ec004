/*
 * Builds the errors that file operations hand to the user, and cuts a path down to its folder.
 */
#include <string>

#include "platform/file_system.h"
#include "platform/platform_texts.h"

namespace brenvolt::fs {

// The kinds with a fixed message ignore systemText; it is shown only for those that leave the
// switch.
FileError MakeFileError(int code, FileFailure failure, std::string_view systemText) {
    switch (failure) {
        case FileFailure::NotFound:
            return FileError(code, "File not found", failure);
        case FileFailure::PathNotFound:
            return FileError(code, "Path not found", failure);
        case FileFailure::AccessDenied:
            return FileError(code, "File access denied", failure);
        case FileFailure::DiskFull:
            return FileError(code, "Disk full", failure);
        case FileFailure::Link:
        case FileFailure::Other:
            break;
    }
    return FileError(code, std::string(systemText));
}

FileError LinkRefused(int code, std::string_view path) {
    return FileError(code, LinkRefusedMessage(path), FileFailure::Link);
}

// The closing slash stays, so a file name can be appended directly: "C:\a\b.txt" gives "C:\a\",
// and "b.txt" gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace brenvolt::fs
