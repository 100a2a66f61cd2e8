// The shell wired to the real modules it drives: the engine actions run through the real seam
// (not the double) on the preview and recording modules, and what the shell hands the camera
// dialogs (the ROI position read at selection, the Garnet camera's exposure mode). The shell is
// started in the test process; the test looks at what the module did.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/source_reader_preview.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "ostrel_fakes/fake_exports.h"
#include "ostrel_testing/debug_output_capture.h"
#include "program_resource.h"
#include "shell/engine.h"
#include "shell_fixture.h"
#include "xudialogs/general_i2c.h"
#include "xudialogs/helpers.h"
#include "xudialogs/model_dialogs.h"

// The capture engine's private state that these tests look at.
struct DShowManagerTestAccess {
    static int IRRGBMode(DShowManager& e) { return e.m_byIRRGBMode; }
};

namespace {

using shell_test::ShellTest;

// The real door, as the program has it.
capture::EngineDoor& Real() { return capture::SystemEngineDoor(); }

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = folder;
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

class EngineWiringTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
    }
    void TearDown() override {
        Real().SetSleepState(0);
        UIVideoRecording::SetVideoRecordingState(0);
        ShellTest::TearDown();
    }
    bool Greyed(UINT command) { return (GetMenuState(GetMenu(g_hMainWnd), command, MF_BYCOMMAND) & MF_GRAYED) != 0; }
};

TEST_F(EngineWiringTest, RecordCommandChecksTheVideoFolder) {
    UIVideoRecording::SetVideoPath(TempFolder().c_str());
    EXPECT_EQ(Real().CheckVideoSaveDirectory(), 1);
    EXPECT_TRUE(m_ui.boxes.empty());

    UIVideoRecording::SetVideoPath((TempFolder() + L"\\no such folder 7f3e").c_str());
    EXPECT_EQ(Real().CheckVideoSaveDirectory(), 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0], L"Video save directory does not exist\r\n");
}

TEST_F(EngineWiringTest, RecordingFailureReachesTheStateCallbackUnlessAsleep) {
    // Asleep, the callbacks ignore every state.
    Real().SetSleepState(1);
    for (int technique : {0, 1}) {
        UIVideoRecording::SetVideoRecordingState(1);
        Real().ReportRecordingFailure(technique);
        EXPECT_TRUE(m_ui.boxes.empty()) << technique;
        EXPECT_EQ(Real().GetVideoRecordingState(), 1) << technique;
    }
    Real().SetSleepState(0);
    for (int technique : {0, 1}) {
        m_ui.boxes.clear();
        UIVideoRecording::SetVideoRecordingState(1);
        Real().ReportRecordingFailure(technique);
        EXPECT_EQ(m_ui.boxes.size(), 1u) << technique;
        EXPECT_EQ(Real().GetVideoRecordingState(), 0) << technique;
    }
}

TEST_F(EngineWiringTest, StopDestroysTheRecordPreviewDialog) {
    CreateDlgForMFVideoRecord();
    const HWND dialog = GetRecordPreviewDialog();
    ASSERT_TRUE(IsWindow(dialog));
    Real().DestroyRecordPreviewDialog();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetRecordPreviewDialog(), nullptr);
    Real().DestroyRecordPreviewDialog();  // nothing left to destroy
}

TEST_F(EngineWiringTest, RecordingGreysAndRestoresTheMenuItems) {
    Real().EnableDisableMenuItem(0);
    EXPECT_TRUE(Greyed(ID_OPTIONS_VIDEORENDERER));
    EXPECT_TRUE(Greyed(ID_OPTIONS_VIDEOCAPTUREPIN));
    Real().EnableDisableMenuItem(1);
    EXPECT_FALSE(Greyed(ID_OPTIONS_VIDEORENDERER));
    EXPECT_FALSE(Greyed(ID_OPTIONS_VIDEOCAPTUREPIN));
}

TEST_F(EngineWiringTest, FreezeFrameSwitchesTheFillFlagOfThePreviewModule) {
    // Without a graph neither pause nor run succeeds, but the module keeps the frozen state.
    g_bIRWindowFillBlack = 1;
    EXPECT_EQ(Real().FreezeFrame(1), 0);
    EXPECT_EQ(g_bIRWindowFillBlack, 0);
    EXPECT_EQ(Real().FreezeFrame(0), 0);
    EXPECT_EQ(g_bIRWindowFillBlack, 1);
}

TEST_F(EngineWiringTest, IRDataWindowPaintsWithThePreviewModulesFillFlag) {
    HWND window = CreateWindowExW(0, L"IR data Window", L"IR data Window", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    auto centre = [window](int black) {
        g_bIRWindowFillBlack = black;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, 100, 40);
        ReleaseDC(window, dc);
        return colour;
    };
    EXPECT_EQ(centre(1), RGB(0, 0, 0));
    EXPECT_EQ(centre(0), RGB(255, 255, 255));
    EXPECT_EQ(centre(1), RGB(0, 0, 0));
    DestroyWindow(window);
    // The window's status bar went with it.
    g_hIRStatusBar = nullptr;
    UIPreview::SetIRStatusBar(nullptr);
    if (DShowManager* manager = DShowManager::GetInstance()) manager->SetIRStatusBar(nullptr);
}

// A manual ROI is sent at the position the camera reported when it was selected.
TEST_F(EngineWiringTest, ManualRoiIsSentAtThePositionReadAtSelection) {
    xudialogs::ResetModelDialogStates();
    ostrel::devices::SelectCamera(CameraAgate);
    ostrel_fakes::Serve("GetExpRoiModeAgate", 1, {2, 40, 25, 3});
    GetROIStateForSelectedDevice();
    EXPECT_EQ(g_bAERoiManual, 1);

    const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(CameraAgate);
    ASSERT_NE(entry, nullptr);
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(entry->resource), g_hMainWnd,
                                     entry->procedure, 0);
    ASSERT_NE(dialog, nullptr);
    ostrel_fakes::ClearLog();
    const int manual = 1783;  // ROI "Manual"
    EnableWindow(GetDlgItem(dialog, manual), TRUE);
    CheckDlgButton(dialog, manual, BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(manual, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, manual)));
    const std::vector<std::string> sent = ostrel_fakes::Calls("SetExpRoiModeAgate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("SetExpRoiModeAgate(2,40,25,", 0), 0u) << sent[0];
    DestroyWindow(dialog);
    xudialogs::ResetModelDialogStates();
}

INT_PTR NoDialog(HINSTANCE, int, HWND, DLGPROC, LPARAM) { return 0; }

// Without a camera that reports manual exposure, the Garnet dialog starts from automatic exposure.
TEST_F(EngineWiringTest, TheGarnetDialogLearnsTheExposureMode) {
    shell::g_dialogRunnerSeam.Replace(NoDialog);
    ostrel::devices::SelectCamera(CameraGarnet);
    g_bHIDBound = 1;
    ostrel_testing::DebugOutputCapture trace;
    ShowExtensionUnitDialog();
    const std::vector<std::wstring> lines = trace.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"GetExposureMode iExposureMode 1\n"), lines.end());
    g_bHIDBound = 0;
}

// The frame-storage camera's stream mode reaches the capture engine through the dialogs' host: the
// mode the camera reports at opening and each mode the user sets become the mode the engine's
// frame-request thread and still logic follow.
TEST_F(EngineWiringTest, TheFrameStorageDialogsStreamModeReachesTheEngine) {
    xudialogs::ResetModelDialogStates();
    DShowManager* manager = DShowManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager->SetSelectedDeviceEnum(CameraMagnetite);
    manager->SetPreviewRunning(1);
    SetStorvikCallbacks();
    ASSERT_NE(RegisteredStreamModeCallback(), nullptr);
    ostrel::devices::SelectCamera(CameraMagnetite);
    g_eMagnetiteStreamMode = 0;
    ostrel_fakes::Serve("GetStreamModeMagnetite", 1, {3});
    ostrel_fakes::Serve("SetStreamModeMagnetite", 1);

    const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(CameraMagnetite);
    ASSERT_NE(entry, nullptr);
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(entry->resource), g_hMainWnd,
                                     entry->procedure, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_eMagnetiteStreamMode, 3);  // the hardware trigger the camera reported
    const struct {
        int radio, mode;
    } choices[] = {{1994, 2}, {1970, 1}, {1387, 3}};  // software trigger, master, hardware trigger
    for (const auto& c : choices) {
        CheckDlgButton(dialog, c.radio, BST_CHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.radio, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, c.radio)));
        EXPECT_EQ(g_eMagnetiteStreamMode, c.mode) << c.radio;
        CheckDlgButton(dialog, c.radio, BST_UNCHECKED);
    }
    DestroyWindow(dialog);
    xudialogs::ResetModelDialogStates();
    manager->destroyFrameRequestThread();
    manager->SetPreviewRunning(0);
    manager->SetSelectedDeviceEnum(CameraNone);
    g_eMagnetiteStreamMode = 0;
}

// The frame-storage camera stores its frames and sends one only when asked. Once it previews, the
// engine's frame-request thread runs and waits for the camera's frame-ready reports.
TEST_F(EngineWiringTest, TheFrameStorageCameraIsAskedForFramesOnceItPreviews) {
    DShowManager* manager = DShowManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager->SetSelectedDeviceEnum(CameraMagnetite);
    manager->SetPreviewRunning(1);
    g_eMagnetiteStreamMode = 1;
    SetStorvikCallbacks();
    EXPECT_TRUE(manager->FrameRequestThreadRunning());
    bool waited = false;
    for (int i = 0; i < 200 && !waited; ++i) {
        waited = !ostrel_fakes::Calls("GetFrameReadyStatus").empty();
        if (!waited) Sleep(10);
    }
    manager->destroyFrameRequestThread();
    EXPECT_TRUE(waited) << "nobody waits for the camera's frame-ready reports";
    EXPECT_FALSE(manager->FrameRequestThreadRunning());

    // Another camera, or no preview: no thread.
    for (int camera : {static_cast<int>(CameraAgate), static_cast<int>(CameraMagnetite)}) {
        manager->SetSelectedDeviceEnum(camera);
        manager->SetPreviewRunning(camera == CameraMagnetite ? 0 : 1);
        SetStorvikCallbacks();
        EXPECT_FALSE(manager->FrameRequestThreadRunning()) << camera;
    }
    manager->SetPreviewRunning(0);
    manager->SetSelectedDeviceEnum(CameraNone);
    g_eMagnetiteStreamMode = 0;
}

// The camera mode chosen in the Garnet dialog reaches the capture engine after the dialog: the
// shell reads it back from the camera into the engine, whose graph builders choose the IR, colour
// or both branches by it, and opens the matching preview windows.
INT_PTR ChooseIrInTheGarnetDialog(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM) {
    HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(resource), owner, procedure, 0);
    if (!dialog) return 0;
    const int ir = 1381;
    CheckDlgButton(dialog, ir, BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ir, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, ir)));
    // The camera now reports the mode it took.
    if (!ostrel_fakes::Calls("SetCameraMode_Garnet").empty()) ostrel_fakes::Serve("GetCameraMode_Garnet", 1, {3});
    DestroyWindow(dialog);
    return IDOK;
}

TEST_F(EngineWiringTest, TheGarnetDialogsCameraModeReachesTheEngine) {
    xudialogs::ResetModelDialogStates();
    DShowManager* manager = DShowManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager->SetSelectedDeviceEnum(CameraGarnet);
    manager->SetIRRGBMode(2);
    IRandRGBModeForGarnet = 2;
    IsIRWindowOpened = 0;
    ostrel::devices::SelectCamera(CameraGarnet);
    g_bHIDBound = 1;
    ostrel_fakes::Serve("GetCameraMode_Garnet", 1, {2});
    ostrel_fakes::Serve("SetCameraMode_Garnet", 1);
    shell::g_dialogRunnerSeam.Replace(ChooseIrInTheGarnetDialog);
    ShowExtensionUnitDialog();
    EXPECT_EQ(ostrel_fakes::Calls("SetCameraMode_Garnet"), std::vector<std::string>{"SetCameraMode_Garnet(3)"});
    EXPECT_EQ(DShowManagerTestAccess::IRRGBMode(*manager), 3);
    EXPECT_EQ(IRandRGBModeForGarnet, 3);
    EXPECT_EQ(IsIRWindowOpened, 1);  // IR only: the IR picture in the main window
    shell::g_dialogRunnerSeam.Replace(nullptr);
    manager->SetIRRGBMode(0);
    manager->SetSelectedDeviceEnum(CameraNone);
    IRandRGBModeForGarnet = 0;
    IsIRWindowOpened = 0;
    g_bHIDBound = 0;
    xudialogs::ResetModelDialogStates();
}

// The general I2C command's action opens dialog 140 on the tool's own procedure, owned by the
// main window.
TEST_F(EngineWiringTest, TheGeneralI2CActionOpensTheTool) {
    static std::vector<std::pair<int, DLGPROC>> runs;
    static HWND owner = nullptr;
    runs.clear();
    shell::g_dialogRunnerSeam.Replace([](HINSTANCE, int resource, HWND parent, DLGPROC procedure, LPARAM) -> INT_PTR {
        runs.emplace_back(resource, procedure);
        owner = parent;
        return IDOK;
    });
    EXPECT_EQ(shell::SystemCameraDialogs().GeneralI2CDialog(), IDOK);
    shell::g_dialogRunnerSeam.Replace(nullptr);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 140);
    EXPECT_EQ(runs[0].second, &xudialogs::GeneralI2CProc);
    EXPECT_EQ(owner, g_hMainWnd);
}

}  // namespace
