// Start-up: the window classes, InitInstance, InitializeApplication and the message loop.
#include <windows.h>

#include <string>  // before the DirectShow headers, whose strsafe.h renames the C library
#include <commctrl.h>
#include <shlobj.h>
#include <wtsapi32.h>

#include <cwchar>

#include "audio/audio_setting.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "devices/devices.h"
#include "mfgrab.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

using ostrel::devices::CurrentSelection;
using ostrel::devices::Select;
using ostrel::devices::SelectCamera;
using shell::Engine;

namespace {

// Brings the program up and runs it until the message loop ends. RunOstrel registers the window
// classes, lets InitInstance prepare COM, the device list, the engine and the main window, and
// then pumps messages. InitInstance calls InitializeApplication once the window exists; that
// detects the devices, fills the menus and, when there is a current moniker, hands over to
// StartFirstPreview. The order matters, because later steps read globals set by earlier ones, such
// as g_szWindowClass, g_bWindows7 and the selected path.
const wchar_t kIRDataWindowClass[] = L"IR data Window";

bool RegisterClassFor(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, const wchar_t* menu) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_Veldra));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush has to be given as its index plus one: COLOR_WINDOW is
    // 5, so 6 is stored.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ZELKOR_LOGO));
    return RegisterClassExW(&wc) != 0;
}

// The user's Desktop folder ("" when the shell cannot tell).
void DesktopFolder(wchar_t (&folder)[MAX_PATH]) {
    folder[0] = L'\0';
    // Emptied again on failure, so callers get a terminated string whatever the call left in the
    // buffer.
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE)) folder[0] = L'\0';
}

// Step 11 of InitializeApplication: the first preview, chosen by the camera.
void StartFirstPreview() {
    // The cameras with a preview of their own are tested first and each branch returns; the
    // general DirectShow start at the end is for the rest.
    if (IsRhyoliteSelected()) {
        SelectCamera(CameraRhyolite);
        Engine().GetHIDClassInformation();
        BindCameraControl();
        g_iRhyoliteState = Engine().GetDeviceStateRhyolite();
        // The same rule as in SelectRhyoliteH264: in states 3 and 4 the source reader is not
        // started.
        if (g_iRhyoliteState == 3 || g_iRhyoliteState == 4) {
            shell::ShowBox(nullptr, L"Please close the secondary stream first before Starting primary stream\r\n", MB_OK);
            return;
        }
        if (Engine().InitializeSourceReaderPreview()) {
            ApplyFitToWindowDefault();
        } else {
            shell::UncheckVideoItems(g_iVideoNameCount);
        }
        return;
    }
    if (shell::SelectedPathIs(CameraGarnet)) {
        SelectCamera(CameraGarnet);
        Engine().GetHIDClassInformation();
        DebugMessage(1, L"Garnet camera\r\n");
        BindCameraControl();
        // The windows are created before the preview starts, so they exist when the first pictures
        // arrive.
        CreateIRRGBWindowsGarnet();
        Engine().StartDShowPreview();
        return;
    }
    if (IsWulfeniteSelected()) {
        SelectCamera(CameraWulfenite);
        Engine().GetHIDClassInformation();
        DebugMessage(1, L"Vantor_Wulfenite camera\r\n");
        BindCameraControl();
        CreateIRWindowWulfenite();
        Engine().StartDShowPreview();
        return;
    }
    if (Engine().StartDShowPreview()) {
        if (IsCinnabarSelected()) EnableFreezeMenuItem(0);
        BindCameraControl();
        Engine().SetStorvikCallbacks();
        // The Storvik camera gets its region-of-interest state from timer 200 after 1500 ms; other
        // cameras are asked at once.
        if (Engine().IsStorvikSelected())
            SetTimer(g_hMainWnd, 200, 1500, nullptr);
        else
            GetROIStateForSelectedDevice();
    } else {
        // After a failed start the frame requests end too, and the video items lose their marks,
        // so that picking the entry again makes a fresh attempt.
        Engine().StopPreview();
        Engine().StopFrameRequests();
        shell::UncheckVideoItems(g_iVideoNameCount);
    }
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
    // The strings are loaded first because the main class is registered under g_szWindowClass, the
    // name InitInstance later creates the window with.
    LoadStringW(instance, IDS_APP_TITLE, g_szWindowTitle, _countof(g_szWindowTitle));
    LoadStringW(instance, IDC_Veldra, g_szWindowClass, _countof(g_szWindowClass));
    const bool main = RegisterClassFor(instance, g_szWindowClass, WndProc, MAKEINTRESOURCEW(IDC_Veldra));
    const bool child = RegisterClassFor(instance, kIRDataWindowClass, ChildWndProc, nullptr);
    // Both registrations are attempted before the results are combined, so a failure of the main
    // class does not skip the child class.
    return main && child;
}

void GetOSVersionInfo() {
    DWORD major = 0, minor = 0;
    capture::CurrentOsInformation().Version(&major, &minor);
    DebugMessage(1, L"OS Version Major and Minor %d.%d\r\n", major, minor);
    // Version 6.1 sets the flag; 6.2 or 10.0 clears it.
    g_bWindows7 = (major == 6 && minor == 1) ? 1 : 0;
}

// Returns 0 only when the main window cannot be created, and RunOstrel then ends without a message
// loop.
int InitInstance(HINSTANCE instance) {
    g_hInst = instance;
    // Puts the UI thread into a single-threaded apartment before the device and engine objects are
    // set up.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    DebugMessage(1, L"\r\n DevicesClass::GetInstance \r\n");
    DevicesClass::GetInstance();
    DebugMessage(1, L"CreatePreviewInstance....\r\n");

    // Two facades of mfgrab: the application's own and the one DShowManager keeps. Both reach
    // the library's one pipeline.
    shell::g_pAppSourceReader = GetInstances();
    Engine().SetSourceReader(GetInstances());

    // The Rhyolite camera's restore record starts zeroed: it is read before anything fills it.
    delete g_DeviceProperty;
    g_DeviceProperty = new SourceReaderTechnique::DeviceProperty();

    wchar_t desktop[MAX_PATH];
    DesktopFolder(desktop);
    Engine().SetStillPath(desktop);

    Engine().CreateMediaFoundation();

    DebugMessage(1, L"AudioSetting::InitAudiosettings\r\n");
    AudioSetting::InitAudiosettings();

    RECT desktopRect = {};
    GetWindowRect(GetDesktopWindow(), &desktopRect);
    HWND window = CreateWindowExW(0, g_szWindowClass, g_szWindowTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, 0, desktopRect.right, desktopRect.bottom, nullptr, nullptr,
                                  instance, nullptr);
    // The handle is not stored here, yet InitializeApplication works on g_hMainWnd, so that global
    // has to be set by the time it runs.
    if (!window) return 0;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);

    // Has to precede InitializeApplication, which reads g_bWindows7 to trim the Capture menu.
    GetOSVersionInfo();
    InitializeApplication();
    RetreiveVersionInfo();
    Engine().SetStorvikCallbacks();
    return 1;
}

void InitializeApplication() {
    shell::GuardedVoid(L"InitializeApplication Exception GetLastError = %d\r\n", [] {
        // Position 2 is the third entry, as positions count from 0; the entries below it move up
        // by one.
        if (g_bWindows7) DeleteMenu(g_hCaptureMenu, 2, MF_BYPOSITION);
        // The setting is system-wide, not limited to this program. The value travels in the
        // pointer argument itself, and without SPIF_UPDATEINIFILE it is not written to the user's
        // profile.
        if (!SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(FALSE), SPIF_SENDCHANGE))
            DebugMessage(1, L"Disable shadow effects fail\r\n");

        // Comes before the session registration: it begins by withdrawing an earlier device
        // registration, and that also ends the session notifications of the window.
        RegisterVideoDeviceNotifications();
        if (!WTSRegisterSessionNotification(g_hMainWnd, NOTIFY_FOR_THIS_SESSION))
            DebugMessage(1, L"InitializeApplication::WTSRegisterSessionNotification failed %d\r\n", GetLastError());

        wchar_t desktop[MAX_PATH];
        DesktopFolder(desktop);
        // The video path below is copied from g_szStillPath, so the still folder must be set
        // first; both then start in the same folder.
        ostrel::devices::SetStillFolder(desktop);
        DebugMessage(1, L"Still path %s\r\n", g_szStillPath);
        shell::CopyBounded(g_szVideoPath, _countof(g_szVideoPath), g_szStillPath);
        DebugMessage(1, L"Video path %s\r\n", g_szVideoPath);
        Engine().SetVideoPath(g_szVideoPath);

        // A positive height asks for a cell height of 15 units, internal leading included, not a
        // character height.
        g_hBoldFont = CreateFontW(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");

        RemoveAllDevicesFromMenu();
        // The path table starts empty on every start, whatever an earlier run left in it.
        ostrel::devices::ClearVideoDevicePaths();

        Engine().SetProgramWindows(g_hMainWnd, g_hInst, g_hStatusBar, g_hRecordingMenu);
        DebugMessage(1, L"AudioSetting::SetMainAppWindowHandleForAudio\r\n");
        AudioSetting::SetMainAppWindowHandleForAudio(g_hInst, g_hMainWnd);

        // The selection starts from CameraNone, so without a detected device no earlier camera
        // remains selected.
        SelectCamera(CameraNone);
        DevicesClass* devices = DevicesClass::GetInstance();
        if (DeviceManager::DetectDevice()) {
            Engine().GetHIDClassInformation();
            Select(CurrentSelection().WithRoiCameraTaken());
            // Refreshes the path and the IDs before the engine receives g_SelectddevicePath
            // further down.
            shell::ReadSelectedDevicePath();
            Select(CurrentSelection().WithRutileFamily(IsRutileSelected()));
            capture::SetFitToWindow(IsFitToWindowDefault());
            AddVideoDevicesToMenu();
            Engine().SetSelectedDevicePath(g_SelectddevicePath);
        } else {
            ShowWindow(g_hMainWnd, SW_SHOWMAXIMIZED);
        }

        if (DeviceManager::DetectAudioDevice()) {
            DebugMessage(1, L"EnumerateAudioDevices success 1\r\n");
        } else {
            DebugMessage(1, L"No Audio Devices \r\n");
            EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED);
        }
        // Runs whether or not an audio device was found; only the graying above depends on the
        // result.
        AddAudioDevicesToMenu();

        if (devices->HasCurVideoMoniker()) StartFirstPreview();

        // Must follow AddAudioDevicesToMenu, since graying by command has no effect on items that
        // are not in the menu yet.
        if (g_bRutileSelected)
            for (int j = 0; j < ostrel::devices::AudioMenuItemCount(devices->GetAudioDeviceCount()); ++j)
                EnableMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | MF_GRAYED);

        Engine().InitializeMediaFoundation();
        RebuildHelpMenu();
    });
}

int RunMessageLoop(HINSTANCE instance) {
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_Veldra));
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, so the test for more than 0 ends the
    // loop in both cases.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // After WM_QUIT, wParam holds the exit code given to PostQuitMessage, which becomes the result
    // of the program.
    return static_cast<int>(msg.wParam);
}

int RunOstrel(HINSTANCE instance) {
    shell::InstallDialogHost();
    RegisterWindowClasses(instance);
    if (!InitInstance(instance)) return 0;
    return RunMessageLoop(instance);
}
