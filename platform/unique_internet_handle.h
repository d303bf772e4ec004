// WinHTTP's handles (session, connection, request) in the one owner of platform/unique_handle.h.
// A program that holds one links winhttp.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include "platform/unique_handle.h"

namespace brenvolt {

struct InternetHandleCloser {
    static bool Holds(HINTERNET handle) { return handle != nullptr; }
    bool operator()(HINTERNET handle) const { return WinHttpCloseHandle(handle) != 0; }
};
using UniqueInternetHandle = UniqueResource<HINTERNET, InternetHandleCloser>;

}  // namespace brenvolt
