// The few operating-system calls of the settings core. One side for Windows, one for POSIX.
// Failures are thrown as FileError carrying the failure's own text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_error.h"

namespace brenvolt::fs {

bool DirectoryExists(const std::string& path);

// Creates one directory level with these access rules (SDDL text; on POSIX the mode 0755 stands
// for them); a failure is not reported. Rules that cannot be read create nothing: never a
// folder with whatever rights it would inherit.
void CreateOneDirectory(const std::string& path, std::string_view accessRules) noexcept;

bool FileExists(const std::string& path);

// The owner and DACL of a file or folder as SDDL text; nothing where the system keeps none.
std::optional<std::string> AccessRulesOf(const std::string& path);
// Gives a folder these rules (SDDL: owner and a protected DACL, which what is inside inherits).
// False when they could not be set.
bool SetAccessRules(const std::string& path, std::string_view accessRules);

// The whole file, opened for reading while others may only read it too.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's contents in one step: the new contents go to a fresh temporary file in the
// same folder, are flushed, and take the old file's place. On failure the old file is untouched
// and the temporary file is gone. A read-only file is refused.
void ReplaceFileContents(const std::string& path, std::string_view contents);

// The user's decimal separator for numbers.
char UserDecimalSeparator();

// The system's own text for an error number, without its line end.
std::string SystemErrorText(int code);

// What went wrong, as the user is told it.
enum class FileFailure { NotFound, PathNotFound, AccessDenied, DiskFull, Other };

// A FileError whose text names the failure; for Other, the system's own text.
FileError MakeFileError(int code, FileFailure failure, std::string_view systemText);

// The folder part of a path, its last separator included; empty when it has none.
std::string FolderOf(const std::string& path);

}  // namespace brenvolt::fs
