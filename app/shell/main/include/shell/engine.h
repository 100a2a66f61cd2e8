// What the main window's commands, timers and device and session handlers ask of the modules
// around the shell: the capture engine, preview and recording through the engine's one door, the
// camera control dialogs and the system through seams of their own. The program runs them on the
// real modules; the window tests install their own with ostrel::ScopedOverride.
#pragma once

#include <windows.h>

#include "capture/engine_door.h"
#include "ostrel/seam.h"

namespace shell {

// The door in force.
inline capture::EngineDoor& Engine() { return capture::g_engineDoorSeam.Current(); }

// The camera control dialogs the shell's timers and commands drive beside the engine.
class CameraDialogs {
public:
    virtual ~CameraDialogs() = default;
    // The Dovran dialog's LED display.
    virtual void UpdateLEDControlDovran() = 0;
    // The register tool (dialog 140) for the Galena camera; the dialog's result.
    virtual INT_PTR GeneralI2CDialog() = 0;
};
CameraDialogs& SystemCameraDialogs();
extern ostrel::Seam<CameraDialogs> g_cameraDialogsSeam;
inline CameraDialogs& CurrentCameraDialogs() { return g_cameraDialogsSeam.Current(); }

// The system calls of the Help side and of the restart command.
class ShellCalls {
public:
    virtual ~ShellCalls() = default;
    // ShellExecuteW with the "open" verb; true when the shell took it.
    virtual bool Open(HWND owner, const wchar_t* file) = 0;
    // Starts the program file again; true when a process started.
    virtual bool StartProcess(const wchar_t* path) = 0;
};
ShellCalls& SystemShellCalls();
extern ostrel::Seam<ShellCalls> g_shellCallsSeam;
inline ShellCalls& CurrentShellCalls() { return g_shellCallsSeam.Current(); }

}  // namespace shell
