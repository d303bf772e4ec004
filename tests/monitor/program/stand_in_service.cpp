// A Windows service that stands in for a site's own (W3SVC, a Tomcat): each time it starts it
// appends a line to C:\qelconfig\service-starts.txt and makes C:\qelconfig\mended.txt, which
// brings the test's page back; it runs until it is told to stop.
#include <windows.h>

#include <cstdio>

namespace {

SERVICE_STATUS_HANDLE status_ = nullptr;
HANDLE stopped_ = nullptr;

void Report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(status_, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(stopped_);
    }
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    status_ = RegisterServiceCtrlHandlerExW(L"BrenvoltStandIn", Control, nullptr);
    stopped_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (FILE* starts = std::fopen("C:\\qelconfig\\service-starts.txt", "ab")) {
        std::fprintf(starts, "started\n");
        std::fclose(starts);
    }
    if (FILE* mended = std::fopen("C:\\qelconfig\\mended.txt", "wb")) std::fclose(mended);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(stopped_, INFINITE);
    Report(SERVICE_STOPPED);
}

}  // namespace

int main() {
    wchar_t name[] = L"BrenvoltStandIn";
    const SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
