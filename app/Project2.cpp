// Project2: the Brenvolt settings console.
#include <windows.h>

#include "components/application.h"
#include "console/Unit2.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    brenvolt::TApplication application;
    brenvolt::WindowsConsoleEnvironment environment;
    application.initialize();
    application.setMainFormOnTaskBar(true);
    application.createForm<brenvolt::TForm2>(environment);
    application.run();
    return 0;
}
