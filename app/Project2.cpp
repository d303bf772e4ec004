// Project2: the Brenvolt settings console.
#include <windows.h>

#include <exception>
#include <stdexcept>

#include "components/application.h"
#include "console/Unit2.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    brenvolt::TApplication application;
    brenvolt::WindowsConsoleEnvironment environment;  // the form's for as long as it lives
    // Handlers never let an error out; what escapes the start-up or the loop itself is shown
    // by the default handler too, and the program ends with a code that says so.
    try {
        application.initialize();
        application.setMainFormOnTaskBar(true);
        application.createForm<brenvolt::TForm2>(environment);
        application.run();
        return 0;
    } catch (const std::exception& error) {
        application.handleException(error);
    } catch (...) {
        application.handleException(std::runtime_error("Unknown error"));
    }
    return 1;
}
