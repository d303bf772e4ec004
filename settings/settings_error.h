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

// A file-system failure; code is the operating system's error number.
class FileError : public SettingsError {
  public:
    FileError(int code, const std::string& message) : SettingsError(message), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

}  // namespace brenvolt
