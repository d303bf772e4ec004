// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace brenvolt::testing {

// The constructor makes a randomly named folder and the destructor deletes it, so a test's files
// last as long as the object. ReadBytes and WriteBytes move whole files in binary mode, which
// keeps line ends as they are.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("brenvolt-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // Failures land here instead of throwing, as an exception leaving a destructor ends the
        // program.
        std::error_code ignored;
        // Windows can refuse to delete a read-only file, so this one is made writable first.
        std::filesystem::permissions(path_ / "brenvolt.txt", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    // A file in the folder, as the native path string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Names of what the folder holds, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // The iterator promises no order.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes when this statement ends, so the file is written out before the
    // caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace brenvolt::testing
