// A file-system failure as the user is told it: what() is the text to show, in the ANSI code
// page; code is the operating system's own error number.
#pragma once

#include <stdexcept>
#include <string>

namespace brenvolt {

// What went wrong, as the user is told it.
enum class FileFailure { NotFound, PathNotFound, AccessDenied, DiskFull, Link, Other };

class FileError : public std::runtime_error {
  public:
    FileError(int code, const std::string& message, FileFailure failure = FileFailure::Other)
        : std::runtime_error(message), code_(code), failure_(failure) {}
    int code() const { return code_; }
    FileFailure failure() const { return failure_; }

  private:
    int code_;
    FileFailure failure_;
};

}  // namespace brenvolt
