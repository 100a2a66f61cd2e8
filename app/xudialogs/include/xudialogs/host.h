// What the Extension Unit dialogs need from their surroundings, as plain interfaces:
//  - DialogHost: the values of the application shell and the capture engine (the selected camera
//    type, the camera's serial text, the stream-mode callback ...). The shell implements it and
//    installs it once at start-up; until then a neutral host answers.
//  - UserPrompts: every message box and the open-file dialog, so tests can answer them.
#pragma once

#include <windows.h>

#include <cstddef>

namespace xudialogs {

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // g_eSelectedCamera: the camera type of the selected device, -1 for none of ours.
    virtual int SelectedCamera() = 0;
    // The capture engine's serial text of the selected camera (at most 259 characters);
    // "00" when the device carries no USB serial.
    virtual void GetSerialText(wchar_t* out, size_t capacity) = 0;
    virtual void SetSerialText(const wchar_t* text) = 0;
    // StorvikStreamModeCB through the pointer the capture engine registered; false when none is.
    virtual bool ReportStreamMode(int mode) = 0;
    // The capture engine's Dovran YUY2 flag (1 while the preview format is YUY2).
    virtual int DovranYuy2Flag() = 0;
    // isUYVYFormatSelectedWulfenite, written by the shell before the Wulfenite dialog opens.
    virtual int UyvyFormatSelectedWulfenite() = 0;
};

// The installed host (never null: a neutral host until one is installed).
DialogHost& Host();
void SetDialogHost(DialogHost* host);  // null restores the neutral host

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) = 0;
    // The system's open-file dialog; path[capacity] receives the file. False on Cancel.
    virtual bool ChooseFileToOpen(HWND owner, const wchar_t* filter, DWORD flags, wchar_t* path,
                                  size_t capacity) = 0;
};

// The installed prompts (never null: the Win32 ones until a test installs its own).
UserPrompts& Prompts();
void SetUserPrompts(UserPrompts* prompts);  // null restores the Win32 prompts

// The application name: the title of most boxes and of the main window.
constexpr const wchar_t* kAppTitle = L"Ostrel";

}  // namespace xudialogs
