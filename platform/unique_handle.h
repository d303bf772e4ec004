// The one owner of what the system hands out and must be given back: a kernel handle, a service
// manager's handle, memory freed by LocalFree, and, in unique_internet_handle.h, WinHTTP's.
// One owner, never copied; given back when the owner goes.
#pragma once

#include <windows.h>

#include <utility>

namespace brenvolt {

// Closer: what gives a Handle back (true when the system took it) and which values hold one.
template <typename Handle, typename Closer>
class UniqueResource {
  public:
    explicit UniqueResource(Handle handle = nullptr, Closer closer = Closer{})
        : handle_(handle), closer_(std::move(closer)) {}
    UniqueResource(UniqueResource&& other) noexcept
        : handle_(other.release()), closer_(std::move(other.closer_)) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            reset(other.release());
            closer_ = std::move(other.closer_);
        }
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { close(); }

    bool valid() const { return Closer::Holds(handle_); }
    explicit operator bool() const { return valid(); }
    Handle get() const { return handle_; }
    // For a call that hands a handle out through a pointer: whatever was held is closed first.
    Handle* receive() {
        close();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = nullptr) {
        close();
        handle_ = handle;
    }
    // False when the system could not take it back; it is let go either way.
    bool close() {
        const Handle held = std::exchange(handle_, Handle{});
        return !Closer::Holds(held) || closer_(held);
    }

  private:
    Handle handle_;
    Closer closer_;
};

struct KernelHandleCloser {
    // INVALID_HANDLE_VALUE and null both hold nothing (files say the one, most calls the other).
    static bool Holds(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    bool operator()(HANDLE handle) const { return CloseHandle(handle) != 0; }
};
using UniqueHandle = UniqueResource<HANDLE, KernelHandleCloser>;

struct ServiceHandleCloser {
    static bool Holds(SC_HANDLE handle) { return handle != nullptr; }
    bool operator()(SC_HANDLE handle) const { return CloseServiceHandle(handle) != 0; }
};
using UniqueServiceHandle = UniqueResource<SC_HANDLE, ServiceHandleCloser>;

// A handle of the event log's newer interface (EVT_HANDLE), closed by wevtapi's EvtClose as
// whoever loaded that library bound it.
struct EventLogHandleCloser {
    BOOL(WINAPI* close)(HANDLE) = nullptr;
    static bool Holds(HANDLE handle) { return handle != nullptr; }
    bool operator()(HANDLE handle) const { return close && close(handle); }
};
using UniqueEventLogHandle = UniqueResource<HANDLE, EventLogHandleCloser>;

// Memory the system allocated for the caller with LocalAlloc: security descriptors, SIDs as
// text, messages of FormatMessage.
template <typename Pointer>
struct LocalMemoryCloser {
    static bool Holds(Pointer memory) { return memory != nullptr; }
    bool operator()(Pointer memory) const {
        return LocalFree(reinterpret_cast<HLOCAL>(memory)) == nullptr;
    }
};
template <typename Pointer>
using UniqueLocalMemory = UniqueResource<Pointer, LocalMemoryCloser<Pointer>>;

// SDDL made into SECURITY_ATTRIBUTES for a call that creates an object or a folder; holds
// nothing (get() is null) when the text is no security descriptor.
class SecurityAttributesFromSddl {
  public:
    explicit SecurityAttributesFromSddl(const char* sddl);
    SECURITY_ATTRIBUTES* get() { return descriptor_ ? &attributes_ : nullptr; }
    explicit operator bool() const { return descriptor_.valid(); }

  private:
    UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace brenvolt
