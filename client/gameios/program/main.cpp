#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/program/SClientProgram.h"

// The client program: the application delegate's entry point with the view
// controllers' root controller and the window driver. A run ends the process
// from inside the entry point, without releasing what the engine's threads
// may still use.
int main(int argc, char** argv)
{
    SClientProgram::Install();
    return SAppDelegate::Main(argc, argv, 1);
}
