// The Extension Unit command: the selected camera type's model dialog, and what the dialogs read
// of the shell (their host).
#include <cwchar>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/barcode_garnet_dialogs.h"
#include "xudialogs/xuctl_dialogs.h"

using shell::Engine;

namespace {

INT_PTR RunDialogBox(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), owner, procedure, parameter);
}

const wchar_t kNotSupported[] = L"UVC Extension is not supported\r\n";

// The shell's answers to the dialogs.
class ShellDialogHost final : public xudialogs::DialogHost {
public:
    int SelectedCamera() override { return g_eSelectedCamera; }
    void GetSerialText(wchar_t* out, size_t capacity) override {
        shell::CopyBounded(out, capacity, g_szCameraSerial[0] ? g_szCameraSerial : L"00");
    }
    void SetSerialText(const wchar_t* text) override {
        shell::CopyBounded(g_szCameraSerial, _countof(g_szCameraSerial), text);
    }
    bool ReportStreamMode(int mode) override {
        capture::StreamModeCallback callback = Engine().RegisteredStreamModeCallback();
        if (!callback) return false;
        callback(mode);
        return true;
    }
    int DovranYuy2Flag() override { return g_bDovranYUY2; }
    int UyvyFormatSelectedWulfenite() override { return g_bWulfeniteUYVY; }
};

ShellDialogHost g_host;

// Before the Garnet dialog: the capture filter's exposure, the dialog's starting point, and
// whether it is automatic (the dialog offers the automatic exposure's limits only then).
void BeforeGarnetDialog() {
    CameraControlValue exposure = {};
    exposure.lAuto = 1;  // automatic unless the camera reports manual exposure
    Engine().GetCameraControlProperty(&exposure);
    DebugMessage(1, L"Exposure set to = %d \n\n", exposure.lValue);
    g_lGarnetExposure = exposure.lValue;
    xudialogs::GetExposureMode(exposure.lAuto);
}

// After the Garnet dialog: the camera's IR/RGB mode decides its windows.
void AfterGarnetDialog() {
    unsigned char mode = 0;
    GetCameraMode_Garnet(&mode);
    Engine().SetIRRGBMode(mode);
    DebugMessage(1, L"GetCameraMode_Garnet %d\r\n", mode);
    CreateIRRGBWindowsGarnet();
}

void BeforeWulfeniteDialog() {
    wchar_t format[10] = {};
    Engine().GetSubTypeString(format);
    g_bWulfeniteUYVY = wcscmp(format, L"UYVY") == 0 ? 1 : 0;
    DebugMessage(1, L"GetCurrentPreviewFormat %d\n", g_bWulfeniteUYVY);
    if (g_bWulfeniteUYVY) DebugMessage(1, L"Into this state UYVY\n");
}

void BeforeDovranDialog() {
    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    xudialogs::SetDovranMainWindow(g_hMainWnd);
    // The LED refresh runs only while the camera does not stream YUY2.
    SendMessageW(g_hMainWnd, WM_COMMAND, g_bDovranYUY2 ? ID_STOPLEDTIMER : ID_STARTLEDTIMER, 0);
    DebugMessage(1, L"UVC Extension is supported USB 2.0\r\n");
}

}  // namespace

namespace shell {

ostrel::Seam<DialogRunnerFunction> g_dialogRunnerSeam{&RunDialogBox};

void InstallDialogHost() { xudialogs::SetDialogHost(&g_host); }

INT_PTR RunDialog(int resource, DLGPROC procedure, LPARAM parameter) {
    return g_dialogRunnerSeam(g_hInst, resource, g_hMainWnd, procedure, parameter);
}

}  // namespace shell

void ShowExtensionUnitDialog() {
    const int type = g_eSelectedCamera;
    const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(type);
    switch (shell::RouteExtensionUnit(type, g_bHIDBound != 0, entry != nullptr)) {
    case shell::ExtensionUnitRoute::NotSupportedLogged:
        DebugMessage(1, L"default case...UVC Extension is not supported\r\n");
        shell::ShowBox(g_hMainWnd, kNotSupported, MB_OK);
        return;
    case shell::ExtensionUnitRoute::NotSupported:
        shell::ShowBox(g_hMainWnd, kNotSupported, MB_OK);
        return;
    case shell::ExtensionUnitRoute::Dialog:
        break;
    }
    if (type == CameraGarnet) BeforeGarnetDialog();
    if (type == CameraWulfenite) BeforeWulfeniteDialog();
    if (type == CameraDovran) BeforeDovranDialog();
    shell::g_dialogRunnerSeam(g_hInst, entry->resource, g_hMainWnd, entry->procedure, 0);
    if (type == CameraGarnet) AfterGarnetDialog();
}
