/*
 * Gives a classified failure its user text and cuts a path down to its folder, without calling the
 * system.
 */
#include <string>

#include "settings/file_system.h"

namespace brenvolt::fs {

FileError MakeFileError(int code, FileFailure failure, std::string_view systemText) {
    switch (failure) {
        case FileFailure::NotFound:
            return FileError(code, "File not found");
        case FileFailure::PathNotFound:
            return FileError(code, "Path not found");
        case FileFailure::AccessDenied:
            return FileError(code, "File access denied");
        case FileFailure::DiskFull:
            return FileError(code, "Disk full");
        case FileFailure::Other:
            break;
    }
    return FileError(code, std::string(systemText));
}

std::string FolderOf(const std::string& path) {
    // Either separator counts, and it is kept so that a file name can be appended directly:
    // "C:/data/a.txt" gives "C:/data/".
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace brenvolt::fs
