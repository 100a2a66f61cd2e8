// The main window's commands, menus, timers, device events, session events and the Help side,
// driven by messages to the real main window in the test process. The modules the commands
// reach answer through the engine-actions double; boxes through the user-interface seam.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/still_capture.h"
#include "capture/ui_preview.h"
#include "devices/devices.h"
#include "engine_door_double.h"
#include "ostrel_fakes/fake_exports.h"
#include "ostrel_testing/fake_device_enum.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "xudialogs/host.h"
#include "command_fixture.h"

namespace {

using ostrel::testing::FakeDevice;
using shell_test::EngineAction;
using shell_test::Items;
using shell_test::MakerPath;
using shell_test::MenuItem;
using shell_test::CommandTest;
using shell_test::g_dialogs;
using shell_test::g_dialogAnswer;

// Flattens a menu to its command ids in order. A separator counts as 0, so an expected list such
// as {32774, 10155, 0, 10156} pins the place of the separator as well as the items.
std::vector<UINT> Ids(const std::vector<MenuItem>& items) {
    std::vector<UINT> ids;
    for (const MenuItem& item : items) ids.push_back(item.separator ? 0 : item.id);
    return ids;
}

// ---- WM_INITMENU -----------------------------------------------------------------------------

TEST_F(CommandTest, InitMenuWithoutPreviewEmptiesUvcExtensionAndRecording) {
    // PreviewRunning is given no answer here, so InitMenu works for a window without a preview.
    Start();
    InitMenu();
    EXPECT_TRUE(Items(Sub(4)).empty());
    EXPECT_TRUE(Items(Sub(5)).empty());
    EXPECT_EQ(Ids(Items(Sub(6))), (std::vector<UINT>{104}));
    EXPECT_FALSE(Grayed(32777));
    EXPECT_FALSE(Grayed(32816));
}

// InitMenu is called by hand after the flags are set, since it derives the check marks from them:
// g_bFreezeFrame gives 10157 its mark, g_bFitToWindow gives 10160 its own.
TEST_F(CommandTest, InitMenuWithPreviewBuildsTheMenusAndChecksFromTheFlags) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Answer(EngineAction::PreviewRunning, 1);
    g_bFreezeFrame = 1;
    g_bFitToWindow = 1;
    InitMenu();
    EXPECT_EQ(Ids(Items(Sub(4))), (std::vector<UINT>{10151}));
    EXPECT_EQ(Ids(Items(Sub(5))), (std::vector<UINT>{32815, 32820}));
    EXPECT_EQ(Ids(Items(Sub(2))), (std::vector<UINT>{32772, 32774, 10155, 0, 10156, 10157, 10160}));
    // 32815 starts a recording and 32820 stops one, so they are greyed in turn: with no recording
    // running, start is available and stop is not.
    EXPECT_FALSE(Grayed(32815));
    EXPECT_TRUE(Grayed(32820));
    EXPECT_TRUE(Checked(10157));
    EXPECT_TRUE(Checked(10160));
}

// The first InitMenu runs with a preview and no recording and fills the menus. The second, with
// the recording on, then has to take the item out of submenu 4 again and swap which of 32815 and
// 32820 is greyed; starting from empty menus would not show that.
TEST_F(CommandTest, InitMenuWhileRecording) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Answer(EngineAction::PreviewRunning, 1);
    InitMenu();
    Answer(EngineAction::GetVideoRecordingState, 1);
    InitMenu();
    EXPECT_TRUE(Items(Sub(4)).empty());
    EXPECT_EQ(Ids(Items(Sub(5))), (std::vector<UINT>{32815, 32820}));
    EXPECT_TRUE(Grayed(32815));
    EXPECT_FALSE(Grayed(32820));
    EXPECT_TRUE(Grayed(32777));
    EXPECT_TRUE(Grayed(32778));
}

// One window goes through all the cameras in turn, with the preview reported as running
// throughout. Each InitMenu therefore starts from the menus the camera before it left, and has to
// bring them to the new camera's state.
TEST_F(CommandTest, InitMenuPerCameraType) {
    Start();
    Answer(EngineAction::PreviewRunning, 1);

    ostrel::devices::SelectCamera(CameraNephrite);
    // Set only for this camera's InitMenu, which turns it into the check mark on 10159, and
    // cleared below so that the next cameras start without it.
    g_bIRDataWindow = 1;
    InitMenu();
    EXPECT_EQ(Ids(Items(Sub(2))), (std::vector<UINT>{32772, 32774, 10155, 0, 10156, 10157, 10160, 10150, 10159}));
    EXPECT_TRUE(Checked(10159));
    g_bIRDataWindow = 0;

    // A running preview is not enough for this camera: both recording commands and 32816 are
    // greyed although no recording is active.
    ostrel::devices::SelectCamera(CameraMirel);
    InitMenu();
    for (int id : {32815, 32820, 32816, 32905}) EXPECT_TRUE(Grayed(id)) << id;

    ostrel::devices::SelectCamera(CameraRhyolite);
    // Route 0 is the H.264 one of the two-stream camera. With device state 3 on this route, 10156
    // and 10157 are greyed, and InitMenu keeps the state it read in g_iRhyoliteState.
    ostrel::devices::SelectTwoStreamMjpg(0);
    Answer(EngineAction::GetDeviceStateRhyolite, 3);
    InitMenu();
    EXPECT_TRUE(Grayed(10156));
    EXPECT_TRUE(Grayed(10157));
    EXPECT_EQ(g_iRhyoliteState, 3);

    ostrel::devices::SelectCamera(CameraGarnet);
    // The faked export succeeds and hands out mode 1. InitMenu stores that in
    // IRandRGBModeForGarnet, and recording is greyed.
    ostrel_fakes::Serve("GetCameraMode_Garnet", 1, {1});
    InitMenu();
    EXPECT_NE(Find(Items(Sub(2)), 10165), nullptr);
    EXPECT_TRUE(Grayed(32815));
    EXPECT_EQ(IRandRGBModeForGarnet, 1);

    ostrel::devices::SelectCamera(CameraWulfenite);
    // The same camera and picture size are tried twice. At 4440 x 2160 recording is offered; when
    // just the video format changes to 4, the next InitMenu greys it.
    Answer(EngineAction::CurrentWidth, 4440);
    Answer(EngineAction::CurrentHeight, 2160);
    InitMenu();
    EXPECT_NE(Find(Items(Sub(2)), 10165), nullptr);
    EXPECT_FALSE(Grayed(32815));
    Answer(EngineAction::VideoFormat, 4);  // Y16
    InitMenu();
    EXPECT_TRUE(Grayed(32815));
}

TEST_F(CommandTest, OnWindows7RecordingAndVideoPropertiesStayGreyed) {
    // Windows 7 reports itself as version 6.1. The version is set before Start so that start-up
    // already runs under it. Camera and preview are those of the test in which 32815 is available,
    // so the greying here comes from the version.
    m_os.Set(6, 1);
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Answer(EngineAction::PreviewRunning, 1);
    InitMenu();
    for (int id : {32816, 32815, 32820}) EXPECT_TRUE(Grayed(id)) << id;
}

// ---- commands ------------------------------------------------------------------------------

TEST_F(CommandTest, CommandsThatRunOneEngineAction) {
    Start();
    struct Row {
        int id;
        const char* action;
    };
    // Each command is paired with the first engine action it must run. Further actions may follow,
    // as only the first step is compared.
    const Row rows[] = {
        {10150, "ShowBayerFilterPropPage"}, {10155, "ShowVideoCaptureFilterPropPage"}, {32772, "ShowVidoRenderPage"},
        {10161, "GrabFrame"}, {32816, "CreateRecordingPropertyDialog"}, {134, "ApplyVideoPinProperties"},
    };
    for (const Row& row : rows) {
        // Without this, the first step would still be one left by start-up or by the row before.
        m_actions.calls.clear();
        EXPECT_EQ(Command(row.id), 0);
        // An assertion, not an expectation: the next line reads element 0, which an empty list
        // does not have.
        ASSERT_FALSE(m_actions.Steps().empty()) << row.id;
        EXPECT_EQ(m_actions.Steps()[0], row.action) << row.id;
    }
}

TEST_F(CommandTest, RestoreCommandsAfterAStill) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Command(127);
    Command(133);
    // For an ordinary camera both commands take the same way back, so each adds one call with
    // argument 1.
    EXPECT_EQ(m_actions.Count(EngineAction::SwitchToPreviewResolution, 1), 2);
    // The two-stream camera on its MJPG/YUY2 entry comes back through the preview resolution
    // after a still, and through its own re-selection after a recording.
    ostrel::devices::SelectCamera(CameraRhyolite);
    ostrel::devices::SelectTwoStreamMjpg(1);
    // The counts add up over a test; uncleared, the next check would find three calls, two of them
    // from the first camera.
    m_actions.calls.clear();
    Command(133);
    EXPECT_EQ(m_actions.Count(EngineAction::SwitchToPreviewResolution, 1), 1);
    Command(127);
    EXPECT_EQ(m_actions.Count(EngineAction::ClearResolutionSwitched), 1);
}

TEST_F(CommandTest, RecordingEndedAndStopPostTheReEnumeration) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Answer(EngineAction::GetVideoRecordingState, 1);
    Command(110);
    EXPECT_EQ(m_actions.Count(EngineAction::SetVideoRecordingState, 0), 1);
    // Reading the posted commands also takes them out of the queue: the second check below again
    // expects a single 124, not two.
    EXPECT_EQ(PostedCommands(), (std::vector<int>{124}));
    m_actions.calls.clear();
    Command(32820);
    // The whole order is checked: the recording state is changed first, then the capture is
    // stopped, and the preview dialog goes last.
    EXPECT_EQ(m_actions.Steps(), (std::vector<std::string>{"SetVideoRecordingState", "StopVideoCapture",
                                                           "DestroyRecordPreviewDialog"}));
    EXPECT_EQ(PostedCommands(), (std::vector<int>{124}));
    ostrel::devices::SelectCamera(CameraRhyolite);
    Command(110);
    // The two-stream camera is sent 127 in place of 124 once its recording ends.
    EXPECT_EQ(PostedCommands(), (std::vector<int>{127}));
}

// ---- the main window during a recording --------------------------------------------------------

// An H.264 recording's overlays sit on the main window and let clicks through: a click during a
// recording reaches the stop button's test with its position; without a recording it does not.
TEST_F(CommandTest, AClickDuringARecordingReachesTheStopButton) {
    Start();
    // The position travels packed in one value, x in the low word and y in the high word: 305 *
    // 65536 + 412 = 19988892.
    const LPARAM at = MAKELPARAM(412, 305);
    SendMessageW(g_hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(m_actions.Count(EngineAction::SetCoordinateToModifyState), 0);
    Answer(EngineAction::GetVideoRecordingState, 1);
    SendMessageW(g_hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(m_actions.Count(EngineAction::SetCoordinateToModifyState), 1);
    // Together with the count above, this shows a single call that received the packed position
    // unchanged.
    EXPECT_EQ(m_actions.Count(EngineAction::SetCoordinateToModifyState, static_cast<int>(at)), 1);
}

// While a recording runs, a resize places its preview and overlays again, a minimise hides them,
// and an H.264 recording's preview (the engine's own) follows the window too.
TEST_F(CommandTest, TheRecordingFollowsTheMainWindowsSize) {
    Start();
    Answer(EngineAction::GetVideoRecordingState, 1);
    for (int h264 : {0, 1}) {
        Answer(EngineAction::IsH264Subtype, h264);
        // With both recording types this makes six combinations. A minimise runs the same steps as
        // the other two kinds; what differs is the kind handed to ShowRecordStatusDialogs, checked
        // below.
        for (WPARAM kind : {WPARAM(SIZE_RESTORED), WPARAM(SIZE_MAXIMIZED), WPARAM(SIZE_MINIMIZED)}) {
            m_actions.calls.clear();
            SendMessageW(g_hMainWnd, WM_SIZE, kind, MAKELPARAM(800, 600));
            // Steps does not list the questions about state: IsH264Subtype decides whether
            // ResizePreview follows, yet it has no place in the expected list.
            std::vector<std::string> expected = {"ResizeVideoRecordStateDialog", "ShowRecordStatusDialogs"};
            if (h264) expected.push_back("ResizePreview");
            EXPECT_EQ(m_actions.Steps(), expected) << "h264 " << h264 << ", size kind " << kind;
            EXPECT_EQ(m_actions.Count(EngineAction::ShowRecordStatusDialogs, static_cast<int>(kind)), 1);
        }
    }
}

// Closing the program during a recording finishes the recording first; an H.264 recording's AVI
// is completed then, not left to the end of the process.
TEST_F(CommandTest, ClosingDuringARecordingFinishesItFirst) {
    Start();
    Answer(EngineAction::GetVideoRecordingState, 1);
    Answer(EngineAction::IsH264Subtype, 1);
    // Drops what start-up recorded, so that the list below holds just what closing does.
    m_actions.calls.clear();
    EXPECT_EQ(Stop(), 0);
    // The list is exact and ordered: the general stop of the capture comes before the H.264
    // recording is completed.
    EXPECT_EQ(m_actions.Steps(), (std::vector<std::string>{"StopVideoCapture", "StopH264Recording"}));
}

TEST_F(CommandTest, CodecNoticeRestartsThePreviewAfterTheBox) {
    Start();
    Command(128);
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"Install MJPEGCodec_RETAIL_v3.2.4\r\n"}));
    // The format reset has to fall between the stop and the start, so that the old preview is down
    // before the reset and the new one begins after it.
    EXPECT_EQ(m_actions.Steps(), (std::vector<std::string>{"StopPreview", "ResetCurrentFormat", "StartDShowPreview"}));
}

TEST_F(CommandTest, RestartStartsTheProgramFileAgain) {
    Start();
    // The handle is kept because the command destroys the main window, and the global cannot be
    // relied on to name it afterwards.
    HWND window = g_hMainWnd;
    Command(130);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"Something went wrong\r\n"}));
    ASSERT_EQ(m_shell.started.size(), 1u);
    // With a null module, GetModuleFileNameW gives the running program's own path. In this process
    // that is the test program, so that is what the restart must name.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(m_shell.started[0], self);
}

TEST_F(CommandTest, DialogGuardsOpenOneDialogAtATime) {
    Start();
    // The dialog runner returns without the dialog's close: its guard stays cleared.
    Command(159);
    // The second call finds the guard cleared and opens nothing. The same holds for 32778, which
    // is why four commands leave just two dialogs, 154 and 135.
    Command(159);
    Command(32778);
    Command(32778);
    EXPECT_EQ(g_dialogs, (std::vector<int>{154, 135}));
    EXPECT_EQ(g_bActiveDlgModal, 1);
    // A dialog that could not be created gives its guard back.
    g_dialogAnswer = -1;
    // A guard of 1 means the dialog may open. The runner now answers -1, which is how
    // DialogBoxParam reports a dialog it could not create, and the command must then put the 1
    // back.
    g_bStillPinDlgAllowed = 1;
    // Both answers are needed for the check to mean something: without a preview or a still pin
    // the command ends before it reaches the dialog, and the guard would be 1 anyway.
    Answer(EngineAction::PreviewRunning, 1);
    Answer(EngineAction::IsStillCaptureSupported, 1);
    ostrel::devices::SelectCamera(CameraAgate);
    Command(10156);
    EXPECT_EQ(g_bStillPinDlgAllowed, 1);
}

TEST_F(CommandTest, StillPinDialogPerCameraType) {
    Start();
    Answer(EngineAction::PreviewRunning, 1);
    Answer(EngineAction::IsStillCaptureSupported, 1);
    struct Row {
        int type;
        int dialog;
    };
    // Three dialogs serve six camera types: 8 and 9 share 136, 48 and 50 share 218, 10 and 44
    // share 164.
    for (const Row& row : {Row{8, 136}, Row{9, 136}, Row{48, 218}, Row{50, 218}, Row{10, 164}, Row{44, 164}}) {
        g_dialogs.clear();
        // The runner never closes the dialog properly, so the guard stays cleared after each row.
        // Unless it is set again, the second row would open nothing.
        g_bStillPinDlgAllowed = 1;
        ostrel::devices::SelectCamera(static_cast<CameraEnum>(row.type));
        Command(10156);
        EXPECT_EQ(g_dialogs, (std::vector<int>{row.dialog})) << row.type;
    }
    // Without a still pin: the box, except for the two-stream camera.
    Answer(EngineAction::IsStillCaptureSupported, 0);
    // Set again so that the empty dialog list below is owed to the missing still pin and not to a
    // guard left cleared by the loop.
    g_bStillPinDlgAllowed = 1;
    g_dialogs.clear();
    ostrel::devices::SelectCamera(CameraAgate);
    Command(10156);
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"Still pin not supported"}));
    EXPECT_TRUE(g_dialogs.empty());
    // Without a preview: nothing.
    Answer(EngineAction::PreviewRunning, 0);
    Command(10156);
    // Still the one box from the step before: without a preview the command ends silently.
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(CommandTest, FreezeTogglesAndTheCinnabarCameraOnlyKeepsTheCheckMark) {
    Start();
    m_devices.SetDevices(CLSID_VideoInputDeviceCategory, {});
    const std::wstring path = MakerPath(CameraCinnabar);
    // The camera is given here by its device path, not through SelectCamera; the freeze command
    // goes by that path.
    wcscpy_s(g_SelectddevicePath, path.c_str());
    // The space bar does the same as command 10157. For this camera the flag flips to 1 while the
    // engine is not asked to freeze anything.
    SendMessageW(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(g_bFreezeFrame, 1);
    EXPECT_EQ(m_actions.Count(EngineAction::FreezeFrame), 0);
    InitMenu();
    EXPECT_TRUE(Checked(10157));
    wcscpy_s(g_SelectddevicePath, MakerPath(CameraAgate).c_str());
    Command(10157);
    // The flag was left at 1 by the space bar, so the next toggle takes it to 0. With the other
    // camera's path in place, the engine is told so with argument 0.
    EXPECT_EQ(g_bFreezeFrame, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::FreezeFrame, 0), 1);
}

TEST_F(CommandTest, FitToWindowInvertsItsCheckMark) {
    Start();
    Command(10160);
    EXPECT_EQ(m_actions.Count(EngineAction::EnableFitToWindow), 0);  // no preview
    Answer(EngineAction::PreviewRunning, 1);
    ostrel::devices::SelectCamera(CameraAgate);
    // The command inverts the mark it finds on the item, so the menu has to be brought up to date
    // first and the mark has to be known to be off.
    InitMenu();
    ASSERT_FALSE(Checked(10160));
    Command(10160);
    EXPECT_EQ(g_bFitToWindow, 1);
    EXPECT_TRUE(Checked(10160));
    Command(10160);
    EXPECT_EQ(g_bFitToWindow, 0);
    EXPECT_FALSE(Checked(10160));
    // Two calls for three commands: the one sent without a preview never reached the engine.
    EXPECT_EQ(m_actions.Count(EngineAction::EnableFitToWindow), 2);
}

TEST_F(CommandTest, GetStillNeedsTheFolderAndNoRecording) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    // With a folder that does not exist the command stops at the box, before the engine is asked
    // for a still.
    wcscpy_s(g_szStillPath, L"C:\\no\\such\\folder");
    Command(32777);
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"Image save directory does not exist\r\n"}));
    EXPECT_EQ(m_actions.Count(EngineAction::GetStill), 0);
    GetTempPathW(MAX_PATH, g_szStillPath);
    Command(32777);
    EXPECT_EQ(m_actions.Count(EngineAction::GetStill), 1);
    // The Enter key is the same command.
    SendMessageW(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::GetStill), 2);
    Answer(EngineAction::GetVideoRecordingState, 1);
    Command(32777);
    // The count stays at 2: a running recording keeps the still from being taken.
    EXPECT_EQ(m_actions.Count(EngineAction::GetStill), 2);
    // The recording is still reported as running here. On its H.264 route the two-stream camera
    // takes its still through GetStillMFSourceReader all the same, so the refusal above does not
    // apply to it.
    ostrel::devices::SelectCamera(CameraRhyolite);
    ostrel::devices::SelectTwoStreamMjpg(0);
    Command(32777);
    EXPECT_EQ(m_actions.Count(EngineAction::GetStillMFSourceReader), 1);
}

TEST_F(CommandTest, VideoCapturePinOfTheTwoStreamCamera) {
    Start();
    ostrel::devices::SelectCamera(CameraRhyolite);
    ostrel::devices::SelectTwoStreamMjpg(0);
    // On the H.264 route the device state decides: state 4 ends in a box with no dialog, state 1
    // opens dialog 210.
    Answer(EngineAction::GetDeviceStateRhyolite, 4);
    Command(32774);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_TRUE(g_dialogs.empty());
    Answer(EngineAction::GetDeviceStateRhyolite, 1);
    Command(32774);
    EXPECT_EQ(g_dialogs, (std::vector<int>{210}));
    ostrel::devices::SelectCamera(CameraAgate);
    Command(32774);
    // Any dialog of the shell's own is left aside for an ordinary camera; the engine shows the
    // pin's properties instead.
    EXPECT_EQ(m_actions.Count(EngineAction::ShowVideoCapturePinProp), 1);
}

TEST_F(CommandTest, GeneralI2CNeedsABoundCamera) {
    Start();
    // A running preview alone does not suffice: no camera has been bound, so the command ends in
    // the box.
    Answer(EngineAction::PreviewRunning, 1);
    Command(10158);
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"UVC Extension is not supported\r\n"}));
}

TEST_F(CommandTest, ActiveDialogHandlesFromTheRecordingModule) {
    Start();
    // An invented value that is no window. It is only stored and compared, never used as a handle.
    HWND dialog = reinterpret_cast<HWND>(0x1234);
    g_bActiveDlgModal = 0;
    // 10162 stores the handle and leaves the modal flag as it was; 10163 below raises the flag to
    // 1.
    Command(10162, reinterpret_cast<LPARAM>(dialog));
    EXPECT_EQ(g_hActiveDlg, dialog);
    EXPECT_EQ(g_bActiveDlgModal, 0);
    Command(10163, reinterpret_cast<LPARAM>(dialog));
    EXPECT_EQ(g_bActiveDlgModal, 1);
    // The invented handle must not outlive the test, where other code could take it for a real
    // dialog.
    g_hActiveDlg = nullptr;
}

// ---- choosing a camera ----------------------------------------------------------------------

// A choice in the Devices menu changes the selection through its owner only, and the one
// notification brings the engine's copy, the still record's and the dialogs' host to the same
// camera; the region-of-interest camera is the identified one. The two items of the two-stream
// camera start its two routes because of the item chosen, whatever their text says.
TEST_F(CommandTest, AChoiceReachesEveryCopyAndTheTwoStreamItemsKeepTheirRoutes) {
    // The list is set before Start because start-up builds the Devices menu from it. Items are
    // numbered from 1015, and the two-stream camera takes two of them: Camera A is 1015,
    // Rhyolite_USB is 1016 and 1017, Camera C is 1018.
    m_devices.SetDevices(CLSID_VideoInputDeviceCategory, {FakeDevice{MakerPath(CameraAgate), L"Camera A"},
                                                          FakeDevice{MakerPath(CameraRhyolite), L"Rhyolite_USB"},
                                                          FakeDevice{MakerPath(CameraTopaz), L"Camera C"}});
    Start();
    DShowManager* engine = DShowManager::GetInstance();
    struct Copies {
        int selected, roi, engine, stillRecord, dialogs;
        bool operator==(const Copies& o) const {
            return selected == o.selected && roi == o.roi && engine == o.engine && stillRecord == o.stillRecord &&
                   dialogs == o.dialogs;
        }
    };
    // Reads all five places afresh at each call, so one comparison after each step shows whether
    // any of them was left behind.
    const auto copies = [&] {
        return Copies{g_eSelectedCamera, g_eROICamera, engine->GetSelectedCamera(), g_StillCapCB.CameraType(),
                      xudialogs::Host().SelectedCamera()};
    };
    // Start-up selects the first device of the list, and every copy already agrees before a choice
    // is made.
    EXPECT_TRUE(copies() == (Copies{CameraAgate, CameraAgate, CameraAgate, CameraAgate, CameraAgate}));

    Answer(EngineAction::StartDShowPreview, 1);
    VideoMenuDevice(1018);
    EXPECT_TRUE(copies() == (Copies{CameraTopaz, CameraTopaz, CameraTopaz, CameraTopaz, CameraTopaz}));
    EXPECT_TRUE(Checked(1018));

    // Both items get the same text, which names neither route. If the choice were made from the
    // text, the two could no longer be told apart.
    for (int id : {1016, 1017}) {
        MENUITEMINFOW text = {};
        text.cbSize = sizeof(text);
        text.fMask = MIIM_STRING;
        // The structure's text field is not const, but SetMenuItemInfoW only reads from it, so a
        // literal can be passed.
        text.dwTypeData = const_cast<wchar_t*>(L"Another camera");
        ASSERT_TRUE(SetMenuItemInfoW(g_hDevicesMenu, id, FALSE, &text));
    }
    VideoMenuDevice(1017);  // MJPG/YUY2: the DirectShow preview on the second capture pin
    EXPECT_EQ(g_bRhyoliteMJPG, 1);
    EXPECT_TRUE(Checked(1017));
    EXPECT_TRUE(copies() == (Copies{CameraRhyolite, CameraRhyolite, CameraRhyolite, CameraRhyolite, CameraRhyolite}));

    Answer(EngineAction::GetDeviceStateRhyolite, 3);
    m_ui.boxes.clear();
    VideoMenuDevice(1016);  // H.264: the secondary stream still runs, so nothing starts
    // The choice counts even though the start is refused: the route flag has moved to H.264, and
    // the selection stays on this camera in all the copies.
    EXPECT_EQ(g_bRhyoliteMJPG, 0);
    EXPECT_EQ(m_ui.boxes,
              (std::vector<std::wstring>{L"Please close the secondary stream first before Starting primary stream\r\n"}));
    EXPECT_TRUE(copies() == (Copies{CameraRhyolite, CameraRhyolite, CameraRhyolite, CameraRhyolite, CameraRhyolite}));

    // The list emptied: the selection says no camera, and so do its copies.
    m_devices.SetDevices(CLSID_VideoInputDeviceCategory, {});
    // The order matters: the device list is read again first, and only then can the selection be
    // worked out from it. With no device left it becomes CameraNone.
    DeviceManager::DetectDevice();
    SetSelectedCameraEnum();
    EXPECT_EQ(g_eSelectedCamera, CameraNone);
    EXPECT_EQ(engine->GetSelectedCamera(), CameraNone);
    EXPECT_EQ(g_StillCapCB.CameraType(), CameraNone);
    EXPECT_EQ(xudialogs::Host().SelectedCamera(), CameraNone);
}

// ---- Record with the frame-storage camera ------------------------------------------------------

class RecordTest : public CommandTest {
protected:
    // Brings Record to the point where only the stream mode decides: the preview's device path and
    // the selected camera name the same camera, a preview runs, and the check of the save
    // directory passes. Nothing is served for the stream mode itself; each test adds its own.
    void StartOnFrameStorageCamera() {
        Start();
        const std::wstring path = MakerPath(CameraMagnetite);
        UIPreview::SetSelectedDevicePathForPreview(path.c_str());
        ostrel::devices::SelectCamera(CameraMagnetite);
        g_bFitToWindow = 1;
        Answer(EngineAction::PreviewRunning, 1);
        Answer(EngineAction::CheckVideoSaveDirectory, 1);
    }
};

TEST_F(RecordTest, FreeRunModeRecordsWithoutAQuestion) {
    StartOnFrameStorageCamera();
    // Mode 0 is read, so no question is asked. The same 0 is written back before the recording is
    // set up.
    ostrel_fakes::Serve("GetStreamModeMagnetite", 1, {0});
    ostrel_fakes::Serve("SetStreamModeMagnetite", 1);
    Command(32815);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(ostrel_fakes::Calls("SetStreamModeMagnetite"), (std::vector<std::string>{"SetStreamModeMagnetite(0)"}));
    // The preview is stopped only after the directory has been checked and the technique set, and
    // the recording is configured last.
    EXPECT_EQ(m_actions.Steps(), (std::vector<std::string>{"CheckVideoSaveDirectory", "SetRecordingTechnique", "StopPreview",
                                                           "ConfigureToStartVideoRecord"}));
}

TEST_F(RecordTest, TriggerModesAskAndNoRecordsNothing) {
    StartOnFrameStorageCamera();
    const wchar_t* questions[] = {L"Master", L"Software Trigger", L"Hardware Trigger"};
    // Modes start at 1 and the questions at index 0, hence mode - 1 below: mode 2 looks for
    // "Software Trigger".
    for (int mode = 1; mode <= 3; ++mode) {
        m_ui.boxes.clear();
        m_actions.calls.clear();
        // Clears the fakes of the mode before, including what they serve, so both exports are
        // served again for this round.
        ostrel_fakes::Reset();
        ostrel_fakes::Serve("GetStreamModeMagnetite", 1, {static_cast<uint32_t>(mode)});
        ostrel_fakes::Serve("SetStreamModeMagnetite", 1);
        m_ui.answer = IDNO;
        Command(32815);
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_NE(m_ui.boxes[0].find(questions[mode - 1]), std::wstring::npos) << mode;
        // After No the camera's mode is left untouched and no recording is configured.
        EXPECT_TRUE(ostrel_fakes::Calls("SetStreamModeMagnetite").empty());
        EXPECT_EQ(m_actions.Count(EngineAction::ConfigureToStartVideoRecord), 0);
        m_ui.answer = IDYES;
        Command(32815);
        // Nothing is cleared between the two answers, so a total of one also proves that No added
        // nothing.
        EXPECT_EQ(ostrel_fakes::Calls("SetStreamModeMagnetite").size(), 1u);
        EXPECT_EQ(m_actions.Count(EngineAction::ConfigureToStartVideoRecord), 1);
    }
    m_ui.answer = IDOK;
}

TEST_F(RecordTest, AFailedModeReadRecordsNothing) {
    StartOnFrameStorageCamera();
    // No export is served here, so the stream mode cannot be read; the command reports that and
    // goes no further.
    Command(32815);
    EXPECT_EQ(m_ui.boxes, (std::vector<std::wstring>{L"Video Recording failed"}));
    EXPECT_EQ(m_actions.Count(EngineAction::ConfigureToStartVideoRecord), 0);
}

// ---- timers ----------------------------------------------------------------------------------

TEST_F(CommandTest, EveryTimerRunsItsActionAndOneShotTimersEnd) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    struct Row {
        UINT_PTR id;
        const char* action;  // null: checked below
    };
    const Row rows[] = {{125, "StartPreview"}, {132, "SwitchToPreviewResolution"},
                        {202, "BuildGraphandStartForSX3AfterTimeInterval"}, {131, nullptr}, {178, nullptr}, {200, nullptr}};
    for (const Row& row : rows) {
        m_actions.calls.clear();
        ostrel_fakes::ClearLog();
        // A minute is long enough for the timer not to fire by itself during the test; the message
        // below stands for its tick.
        SetTimer(g_hMainWnd, row.id, 60000, nullptr);
        SendMessageW(g_hMainWnd, WM_TIMER, row.id, 0);
        // KillTimer fails when there is no such timer, so FALSE means the handler has already
        // ended it.
        EXPECT_FALSE(KillTimer(g_hMainWnd, row.id)) << "timer " << row.id << " still runs";
        if (row.action) {
            const auto steps = m_actions.Steps();
            // The action may stand anywhere among the steps, since a timer may run others around
            // it.
            EXPECT_NE(std::find(steps.begin(), steps.end(), row.action), steps.end()) << row.id;
        }
    }
    EXPECT_EQ(ostrel_fakes::Calls("GrabPreviewFrameMagnetite").size(), 0u);  // the log was cleared after 178
    // The LED timer keeps running until its stop command.
    Command(171);
    SendMessageW(g_hMainWnd, WM_TIMER, 170, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::UpdateLEDControlDovran), 1);
    // This proves that the tick left the timer running, but it also ends it. That is why 171
    // starts it once more before 172 is tried.
    EXPECT_TRUE(KillTimer(g_hMainWnd, 170));
    Command(171);
    Command(172);
    EXPECT_FALSE(KillTimer(g_hMainWnd, 170));
}

TEST_F(CommandTest, TheHardwareTriggerTimerGrabsOneFrame) {
    Start();
    // No timer is started: the handler acts on the id alone. The frame is asked for with argument
    // 1.
    SendMessageW(g_hMainWnd, WM_TIMER, 178, 0);
    EXPECT_EQ(ostrel_fakes::Calls("GrabPreviewFrameMagnetite"), (std::vector<std::string>{"GrabPreviewFrameMagnetite(1)"}));
}

TEST_F(CommandTest, TheStillTimerOfTheTwoStreamCameraReselectsIt) {
    Start();
    ostrel::devices::SelectCamera(CameraRhyolite);
    SendMessageW(g_hMainWnd, WM_TIMER, 132, 0);
    // The same timer switches an ordinary camera to its preview resolution. Here the cleared
    // switch is the sign that the camera was selected again instead.
    EXPECT_EQ(m_actions.Count(EngineAction::ClearResolutionSwitched), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::SwitchToPreviewResolution), 0);
}

// ---- About and the manual -------------------------------------------------------------------

TEST_F(CommandTest, VersionTextFromAFilesVersionResource) {
    // The starting text is no version, so a function that wrote nothing would be noticed.
    wchar_t version[20] = L"x";
    GetversionInfoForFile(L"version_probe.dll", version);
    EXPECT_STREQ(version, L"1.2.3.4");
    GetversionInfoForFile(L"no_such_program.exe", version);
    EXPECT_STREQ(version, L"0.0.0.0");
    GetversionInfoForFile(nullptr, version);
    EXPECT_STREQ(version, L"0.0.0.0");
}

TEST_F(CommandTest, AboutShowsTheVersionAndClosesWithOkOnly) {
    Start();
    SetVersionNumber(L"1.2.3.4");
    // Created without its own message loop, so the test can hand messages to the procedure and
    // look at each return value.
    HWND about = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(103), g_hMainWnd, AboutDlgProc, 0);
    ASSERT_TRUE(about);
    // Without a system menu the title bar has no close button.
    EXPECT_FALSE(GetWindowLongPtrW(about, GWL_STYLE) & WS_SYSMENU);
    ShowWindow(about, SW_SHOW);
    // Forces the painting to happen within this call, so the drawing code has run before the text
    // is read.
    RedrawWindow(about, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    wchar_t text[100] = {};
    GetDlgItemTextW(about, 1082, text, 100);
    EXPECT_STREQ(text, L"Ostrel Version: 1.2.3.4");
    // FALSE means the message was not handled: Escape, which a dialog receives as IDCANCEL, does
    // not close it.
    EXPECT_EQ(AboutDlgProc(about, WM_COMMAND, IDCANCEL, 0), FALSE);
    // The notification codes are negative while the field is unsigned, so the braces need the
    // cast.
    NMHDR click = {GetDlgItem(about, 1369), 1369, static_cast<UINT>(NM_CLICK)};
    AboutDlgProc(about, WM_NOTIFY, 1369, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(m_shell.opened.size(), 1u);
    EXPECT_EQ(AboutDlgProc(about, WM_COMMAND, IDOK, 0), TRUE);
    DestroyWindow(about);
    SetVersionNumber(nullptr);
    EXPECT_STREQ(g_szVersion, L"0.0.0.0");
}

TEST_F(CommandTest, ManualPerCameraType) {
    Start();
    EXPECT_EQ(DispalayManualDocument(), 0);  // no preview
    Answer(EngineAction::PreviewRunning, 1);
    ostrel::devices::SelectCamera(CameraAgate);
    EXPECT_EQ(DispalayManualDocument(), 1);
    // The Windows folder differs between systems, so the expected path is built from the one
    // reported here.
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_EQ(m_shell.opened.size(), 1u);
    EXPECT_EQ(m_shell.opened[0],
              std::wstring(windows) + L"\\ZelkorSystem\\UserManualDocuments\\OstrelApplicationVantorAgate.pdf");
    // The sensor-setting board and the types without a manual open nothing.
    for (int type : {1, 21, 44}) {
        ostrel::devices::SelectCamera(static_cast<CameraEnum>(type));
        // The result is 1 even when nothing is opened. It tells that a preview was running, not
        // that a manual was found, so the number of opened files is checked as well.
        EXPECT_EQ(DispalayManualDocument(), 1) << type;
    }
    EXPECT_EQ(m_shell.opened.size(), 1u);
    ostrel::devices::SelectCamera(CameraLazurite);
    Command(32903);
    // This camera shares a manual that carries another camera's name, and the Help command reaches
    // it just as the direct call does.
    EXPECT_EQ(m_shell.opened.back(),
              std::wstring(windows) + L"\\ZelkorSystem\\UserManualDocuments\\OstrelApplicationVantorKyanite.pdf");
}

}  // namespace
