// The main window's commands and timers that start-up and camera selection need: Exit, the
// Devices items, Extension Unit, the LED timer commands, and the timers 200 and 1027.
#include "capture/dshow_manager.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

constexpr UINT_PTR kLedTimer = 170;             // the Dovran dialog's LED refresh, 2000 ms
constexpr UINT_PTR kRoiStateTimer = 200;         // the frame-storage camera's ROI read, 1500 ms
constexpr UINT_PTR kStatusBarTimer = 1027;       // the preview's frame-rate and format display

}  // namespace

LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (shell::IsVideoDeviceCommand(id)) {
        VideoMenuDevice(id);
        return 0;
    }
    if (shell::IsAudioDeviceCommand(id)) {
        AudioMenuDevice(id);
        return 0;
    }
    switch (id) {
    case IDM_EXIT:
        DestroyWindow(window);
        return 0;
    case ID_STARTLEDTIMER:
        SetTimer(window, kLedTimer, 2000, nullptr);
        return 0;
    case ID_STOPLEDTIMER:
        KillTimer(window, kLedTimer);
        return 0;
    case ID_XU_EXTENSIONUNIT:
        DebugMessage(1, L"\t\t.....ID_XU_EXTENSIONUNIT\r\n");
        ShowExtensionUnitDialog();
        return 0;
    default:
        return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT OnMainTimer(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case kRoiStateTimer:
        KillTimer(window, kRoiStateTimer);
        GetROIStateForSelectedDevice();
        return 0;
    case kLedTimer:
        xudialogs::UpdateLEDControlDovran();
        return 0;
    case kStatusBarTimer:
        if (DShowManager* manager = DShowManager::GetInstance()) manager->UpdateStatusBarInfo();
        return 0;
    default:
        return DefWindowProcW(window, WM_TIMER, wParam, lParam);
    }
}
