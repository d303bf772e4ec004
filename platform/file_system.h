// Files and folders as both programs use them: their rules, links, reading, appending and
// replacing in one step. One side for Windows, one for POSIX. Failures are thrown as FileError
// carrying the failure's own text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"

namespace brenvolt::fs {

bool DirectoryExists(const std::string& path);

// Creates one directory level with these access rules (SDDL text; on POSIX the mode 0755 stands
// for them); a failure is not reported. Rules that cannot be read create nothing: never a
// folder with whatever rights it would inherit.
void CreateOneDirectory(const std::string& path, std::string_view accessRules) noexcept;

bool FileExists(const std::string& path);

// Whether something of that name leads elsewhere: a symbolic link or junction, or a file with
// more than one name (a hard link). What a link points to is never opened by the calls below
// that say so: a link is refused instead.
bool IsLink(const std::string& path);

// The owner and DACL of a file or folder as SDDL text, read from the place itself; nothing
// where the system keeps none, and for a link.
std::optional<std::string> AccessRulesOf(const std::string& path);
// Gives a file or folder these rules (SDDL: owner and a protected DACL, which what is inside a
// folder inherits), through the place itself, never a link. With an administrator's rights to
// take ownership and restore files, also when its rules shut administrators out. False when
// they could not be set.
bool SetAccessRules(const std::string& path, std::string_view accessRules);

// The whole file, opened for reading while others may only read it too. A link is refused.
std::string ReadWholeFile(const std::string& path);
// The same, while others may go on appending to it, replacing or removing it: a file that
// another program writes line by line, read without ever keeping it from its lines.
std::string ReadSharedFile(const std::string& path);
// The same a piece at a time, without holding the file: take is given its bytes in order.
void ReadSharedFilePieces(const std::string& path,
                          const std::function<void(std::string_view)>& take);
// The last bytes of such a file, at most maxBytes of them; whole: nothing before them.
struct FileEnd {
    std::string bytes;
    bool whole = true;
};
FileEnd ReadSharedFileEnd(const std::string& path, std::size_t maxBytes);

// Appends the bytes at the file's end, making the file with these rules (SDDL) when it is not
// there. A link is refused. False when the bytes could not be written.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string_view newFileRules);

// The names of the files in a folder (with its final separator), folders left out; none when it
// cannot be listed.
std::vector<std::string> FileNamesIn(const std::string& folder);

// Removes the file, or a link in its place (never what it leads to). True when it is gone, also
// when it was not there.
bool RemoveFile(const std::string& path);

// The size of the file itself; nothing when it is not there.
std::optional<std::uintmax_t> FileSize(const std::string& path);

// Gives the file the other name in one step, in place of whatever has it. False when it could
// not: then both are as they were.
bool MoveReplacing(const std::string& from, const std::string& to);

// Replaces the file's contents in one step: the new contents go to a fresh temporary file in the
// same folder, are flushed, and take the old file's place. On failure the old file is untouched
// and the temporary file is gone. A read-only file is refused.
enum class Durability { Flushed, AtOnce };
// AtOnce: for a file made anew every few seconds that nothing needs after a power loss, without
// waiting for the disk; still replaced in one step.
void ReplaceFileContents(const std::string& path, std::string_view contents,
                         Durability durability = Durability::Flushed);

// A FileError whose text names the failure; for Other, the system's own text; for Link, the
// path's.
FileError MakeFileError(int code, FileFailure failure, std::string_view systemText);
FileError LinkRefused(int code, std::string_view path);

// The folder part of a path, its last separator included; empty when it has none.
std::string FolderOf(const std::string& path);

}  // namespace brenvolt::fs
