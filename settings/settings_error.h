// Errors raised while reading or writing the settings file. what() is the text the user sees,
// in the ANSI code page.
#pragma once

#include <stdexcept>
#include <string>

namespace brenvolt {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What went wrong, as the user is told it.
enum class FileFailure { NotFound, PathNotFound, AccessDenied, DiskFull, Link, Other };

// A file-system failure; code is the operating system's error number.
class FileError : public SettingsError {
  public:
    FileError(int code, const std::string& message, FileFailure failure = FileFailure::Other)
        : SettingsError(message), code_(code), failure_(failure) {}
    int code() const { return code_; }
    FileFailure failure() const { return failure_; }

  private:
    int code_;
    FileFailure failure_;
};

}  // namespace brenvolt
