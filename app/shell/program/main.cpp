// Ostrel.exe: the program entry. The command line and the show state are not read.
#include <windows.h>

#include "shell/shell.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunOstrel(instance); }
