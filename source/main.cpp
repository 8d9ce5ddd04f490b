// The game's executable: keeps the arguments, makes the program's folder the working directory,
// runs the start function and ends the process normally.
#include "framework/platform/application.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/startup.h"
#include "source/frontend/myapp.h"

int main(int argc, char** argv) {
    PlatformStartup();
    SetAppArguments(argc, argv);
    EnterAppFolder();
    EndProgram(OstravelMain());
}
