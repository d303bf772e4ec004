// The floor for the monitor's memory: a process that loads WinHTTP, fetches the page once as the
// monitor does, then idles until it is ended. Usage: winhttp_floor.exe http://host:port/path
#include <windows.h>

#include <winhttp.h>

#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 87;
    std::wstring address = argv[1];
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {};
    wchar_t path[2048] = {};
    // Giving buffers and their lengths makes WinHttpCrackUrl copy the parts out, each ended by a
    // zero, as WinHttpConnect and WinHttpOpenRequest need them. A host or path too long for its
    // buffer makes the call fail.
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 2048;
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return 1;
    HINTERNET session = WinHttpOpen(L"floor", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = WinHttpConnect(session, host, parts.nPort, 0);
    HINTERNET request = WinHttpOpenRequest(connection, L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
    if (!request ||
        !WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) ||
        !WinHttpReceiveResponse(request, nullptr)) {
        return 2;
    }
    std::vector<char> body;
    DWORD available = 0;
    // Zero bytes available marks the end of the body.
    while (WinHttpQueryDataAvailable(request, &available) && available > 0) {
        const std::size_t at = body.size();
        // Grown by what is on offer, then cut to what came: with 1000 bytes held, 500 available
        // and 300 read, the size goes to 1500 and back to 1300.
        body.resize(at + available);
        DWORD read = 0;
        WinHttpReadData(request, body.data() + at, available, &read);
        body.resize(at + read);
    }
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    // The handles are closed but the library stays loaded, so its memory can still be measured.
    Sleep(INFINITE);
    return 0;
}
