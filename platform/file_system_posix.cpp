#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/system_texts.h"

namespace brenvolt::fs {
namespace {

FileFailure Classify(int code) {
    switch (code) {
        case ENOENT:
            return FileFailure::NotFound;
        case ENOTDIR:
            return FileFailure::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFailure::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            return FileFailure::DiskFull;
        default:
            return FileFailure::Other;
    }
}

[[noreturn]] void ThrowError(int code) {
    throw MakeFileError(code, Classify(code), SystemErrorText(code));
}

[[noreturn]] void ThrowErrno() {
    ThrowError(errno);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    bool close() {
        if (fd_ < 0) return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

  private:
    int fd_;
};

class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> AccessRulesOf(const std::string&) {
    return std::nullopt;  // modes, not access lists: nothing to judge
}

bool SetAccessRules(const std::string&, std::string_view) {
    return false;
}

void CreateOneDirectory(const std::string& path, std::string_view) noexcept {
    ::mkdir(path.c_str(), 0755);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsLink(const std::string& path) {
    // "dir/" would name what a link called dir points to.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return false;
    return S_ISLNK(info.st_mode) || (!S_ISDIR(info.st_mode) && info.st_nlink > 1);
}

namespace {

void ReadPieces(const std::string& path, const std::function<void(std::size_t)>& sized,
                const std::function<void(std::string_view)>& take) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno == ELOOP) throw LinkRefused(errno, path);
        ThrowErrno();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) ThrowErrno();
    if (info.st_nlink > 1) throw LinkRefused(EMLINK, path);
    if (sized && info.st_size > 0) sized(static_cast<std::size_t>(info.st_size));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        if (got == 0) break;
        take(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::string contents;
    ReadPieces(
        path, [&](std::size_t size) { contents.reserve(size); },
        [&](std::string_view piece) { contents.append(piece); });
    return contents;
}

void ReadSharedFilePieces(const std::string& path,
                          const std::function<void(std::string_view)>& take) {
    ReadPieces(path, nullptr, take);  // no share modes here
}

void ReplaceFileContents(const std::string& path, std::string_view contents,
                         Durability durability) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !(existing.st_mode & S_IWUSR)) ThrowError(EACCES);

    const std::string folder = FolderOf(path);
    std::string temporaryPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryPath = folder + "~brenvolt-" + std::to_string(::getpid()) + "-" +
                        std::to_string(attempt) + ".tmp";
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) ThrowErrno();
    }
    if (fd < 0) ThrowErrno();
    Descriptor file(fd);
    TemporaryFile temporary(temporaryPath);

    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t written = ::write(file.get(), contents.data() + done, contents.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        if (written == 0) ThrowError(ENOSPC);
        done += static_cast<std::size_t>(written);
    }
    if (durability == Durability::Flushed && ::fsync(file.get()) != 0) ThrowErrno();
    if (!file.close()) ThrowErrno();
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) ThrowErrno();
    temporary.release();
}

bool AppendToFile(const std::string& path, std::string_view bytes, std::string_view) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || info.st_nlink > 1) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return file.close();
}

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uintmax_t>(info.st_size);
}

bool MoveReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        const std::string name = entry->d_name;
        if (::lstat((folder + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

std::string ReadSharedFile(const std::string& path) {
    return ReadWholeFile(path);  // no share modes here
}

FileEnd ReadSharedFileEnd(const std::string& path, std::size_t maxBytes) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0) {
        if (errno == ELOOP) throw LinkRefused(errno, path);
        ThrowErrno();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) ThrowErrno();
    const auto length = static_cast<std::size_t>(info.st_size);
    FileEnd end;
    end.whole = length <= maxBytes;
    const std::size_t from = end.whole ? 0 : length - maxBytes;
    end.bytes.resize(length - from);
    std::size_t done = 0;
    while (done < end.bytes.size()) {
        const ssize_t got = ::pread(file.get(), end.bytes.data() + done, end.bytes.size() - done,
                                    static_cast<off_t>(from + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowErrno();
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    end.bytes.resize(done);
    return end;
}

}  // namespace brenvolt::fs
