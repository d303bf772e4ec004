// A Windows handle that is closed when its owner goes: one owner, never copied.
#pragma once

#include <windows.h>

#include <utility>

namespace brenvolt {

class UniqueHandle {
  public:
    // INVALID_HANDLE_VALUE and null both hold nothing (files say the one, most calls the other).
    explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { close(); }

    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    HANDLE get() const { return handle_; }
    // For a call that hands a handle out through a pointer: whatever was held is closed first.
    HANDLE* receive() {
        close();
        return &handle_;
    }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        close();
        handle_ = handle;
    }
    // False when the system could not close it; it is let go either way.
    bool close() {
        if (!valid()) {
            handle_ = nullptr;
            return true;
        }
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = nullptr;
        return closed;
    }

  private:
    HANDLE handle_;
};

}  // namespace brenvolt
