#include "components/com_apartment.h"

namespace brenvolt {
namespace {

template <class Function>
bool Bind(HMODULE library, const char* name, Function& function) {
    function = library ? reinterpret_cast<Function>(
                             reinterpret_cast<void*>(GetProcAddress(library, name)))
                       : nullptr;
    return function != nullptr;
}

ComLibrary* Load() {
    static ComLibrary library{};
    HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const bool bound = Bind(ole32, "CoInitializeEx", library.coInitializeEx) &&
                       Bind(ole32, "CoUninitialize", library.coUninitialize) &&
                       Bind(ole32, "CoCreateInstance", library.coCreateInstance);
    return bound ? &library : nullptr;
}

// Whether EnterComApartment made the apartment: only the user interface thread calls it.
bool entered = false;

}  // namespace

const ComLibrary* ComLibrary::Get() {
    static ComLibrary* const library = Load();
    return library;
}

bool EnterComApartment() {
    if (entered) return true;
    const ComLibrary* com = ComLibrary::Get();
    if (!com) return false;
    entered = SUCCEEDED(
        com->coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    return entered;
}

void LeaveComApartment() {
    if (!entered) return;
    ComLibrary::Get()->coUninitialize();
    entered = false;
}

}  // namespace brenvolt
