/*
 * Loads ole32 on first need and tracks whether the user interface thread has entered its COM
 * apartment. Entering again does nothing more, and leaving undoes the one entry that succeeded, so
 * the two COM calls stay paired.
 */
#include "components/com_apartment.h"

#include "platform/system_library.h"

namespace brenvolt {
namespace {

ComLibrary* Load() {
    static ComLibrary library{};
    HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
    const bool bound = BindFunction(ole32, "CoInitializeEx", library.coInitializeEx) &&
                       BindFunction(ole32, "CoUninitialize", library.coUninitialize) &&
                       BindFunction(ole32, "CoCreateInstance", library.coCreateInstance);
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
    // A thread already in an apartment of the other kind makes this fail. The flag then stays
    // false, and a later call tries again.
    entered =
        SUCCEEDED(com->coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    return entered;
}

void LeaveComApartment() {
    if (!entered) return;
    ComLibrary::Get()->coUninitialize();
    entered = false;
}

}  // namespace brenvolt
