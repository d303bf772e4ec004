// A settings file whose contents cannot be taken. what() is the text the user sees, in the ANSI
// code page. Failures of the file system are FileError (platform/file_error.h).
#pragma once

#include <stdexcept>
#include <string>

namespace brenvolt {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    SettingsError(const std::string& what, int line) : std::runtime_error(what), line_(line) {}

    // The line of the file it was found on, from 1; 0 when none is known.
    int line() const { return line_; }

  private:
    int line_ = 0;
};

}  // namespace brenvolt
