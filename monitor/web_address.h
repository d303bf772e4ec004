// The parts of a web address the monitor changes before it asks for it or writes it down.
#pragma once

#include <string>
#include <string_view>

namespace brenvolt {

// Without "#..." : the fragment names a place in the page and is never sent to the server.
std::string WithoutFragment(std::string_view address);

// Without "user:password@" before the host: for the log and the text message.
std::string WithoutCredentials(std::string_view address);

}  // namespace brenvolt
