// The user interface thread's COM apartment, made the first time something needs it: assistive
// technology's first question, or the shell's first document. ole32 is loaded then, from the
// system folder: a console that opens no link and meets no screen reader starts without it.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace brenvolt {

struct ComLibrary {
    decltype(&::CoInitializeEx) coInitializeEx;
    decltype(&::CoUninitialize) coUninitialize;
    decltype(&::CoCreateInstance) coCreateInstance;

    // Null when the library or a function is missing.
    static const ComLibrary* Get();
};

// Makes the calling thread (the user interface thread) a single-threaded apartment, once:
// assistive technology's calls then come through the message loop, and the shell's handlers
// that ShellExecute may start are COM objects. True when the thread is one.
bool EnterComApartment();
// Leaves the apartment made by EnterComApartment, if any; TApplication does it at its end.
void LeaveComApartment();

}  // namespace brenvolt
