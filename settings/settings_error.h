// A settings file whose contents cannot be taken. what() is the text the user sees, in the ANSI
// code page. Failures of the file system are FileError (platform/file_error.h).
#pragma once

#include <stdexcept>

namespace brenvolt {

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace brenvolt
