// Crafted device broadcasts and session and power events sent to the real main window.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>
#include <wtsapi32.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "capture/engine_globals.h"
#include "command_fixture.h"
#include "devices/devices.h"
#include "ostrel_fakes/fake_exports.h"
#include "ostrel_testing/fake_device_enum.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using ostrel::testing::FakeDevice;
using shell_test::EngineAction;
using shell_test::CommandTest;
using shell_test::Items;
using shell_test::MakerPath;
using shell_test::PathOf;

// The same GUID that PathOf writes at the end of each device path, so a broadcast of this class
// agrees with the path it carries.
constexpr GUID kCaptureClass = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr GUID kOtherClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// A broadcast as the system sends it: the header, the class and the name in one block.
struct Broadcast {
    // dbcc_name is declared with one element, so the block is sized from the offset of the name,
    // not from the struct's size. The offset is 28 bytes, so a name of 10 characters gives 28 + 11
    // * 2 = 50 bytes with its terminator. The vector starts zeroed, which leaves dbcc_reserved at
    // 0.
    Broadcast(const GUID& cls, const std::wstring& name) : bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                                                 (name.size() + 1) * sizeof(wchar_t)) {
        auto* b = Get();
        b->dbcc_size = static_cast<DWORD>(bytes.size());
        b->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        b->dbcc_classguid = cls;
        std::memcpy(b->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    }
    // Points into bytes, so the pointer holds only while this object lives and its vector is not
    // resized.
    DEV_BROADCAST_DEVICEINTERFACE_W* Get() { return reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data()); }
    // Reads the name back from the block itself, so a handler that wrote into the message would
    // show up here.
    std::wstring Name() { return Get()->dbcc_name; }
    std::vector<unsigned char> bytes;
};

// PathOf gives lower-case paths; sending the same path in upper case makes a test depend on a
// comparison that ignores case. The text is taken by value, so the caller's string stays as it
// was.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
}

// Each test sets the list of cameras, starts the shell and sends an event, then reads the outcome
// from three places: the engine calls the double recorded, the messages left in the queue, and the
// shell's globals and menus.
class DeviceEventTest : public CommandTest {
protected:
    // Changes what the fake enumerator reports without telling the shell. Call it before Start, or
    // before the broadcast whose handling is to see the new list.
    void Cameras(const std::vector<std::wstring>& paths) {
        std::vector<FakeDevice> devices;
        for (size_t i = 0; i < paths.size(); ++i) devices.push_back(FakeDevice{paths[i], L"Camera " + std::to_wstring(i)});
        m_devices.SetDevices(CLSID_VideoInputDeviceCategory, devices);
    }
    // Started on the first of the cameras, which counts as selected and previewing.
    void StartOn(const std::vector<std::wstring>& paths) {
        // The list must be in place before Start, because start-up picks its camera from it.
        Cameras(paths);
        Start();
        // Empties the queue of commands left by start-up; otherwise they would be counted among
        // those a test expects from its own event.
        PostedCommands();
        m_actions.calls.clear();  // what start-up asked of the engine is not the event's
        Answer(EngineAction::PreviewRunning, 1);
    }
    void Send(WPARAM event, Broadcast& broadcast) {
        // Sent, not posted: the handler has finished when this returns, so expectations can follow
        // at once. What the handler posts in turn stays in the queue.
        SendMessageW(g_hMainWnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast.Get()));
    }
    // Device-change messages the handler posted to itself (taken from the queue).
    int PostedFollowUps() {
        // The filter takes device-change messages alone, and they are removed without being
        // dispatched, so counting a follow-up does not run its handling.
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, g_hMainWnd, WM_DEVICECHANGE, WM_DEVICECHANGE, PM_REMOVE)) ++n;
        return n;
    }
};

TEST_F(DeviceEventTest, ABroadcastOfAnotherClassChangesNothing) {
    StartOn({MakerPath(CameraAgate)});
    // The path is that of the selected camera, so the class is the one thing that can make the
    // handler pass over this broadcast.
    Broadcast other(kOtherClass, Upper(MakerPath(CameraAgate)));
    Send(DBT_DEVICEREMOVECOMPLETE, other);
    Send(DBT_DEVICEARRIVAL, other);
    EXPECT_TRUE(m_actions.Steps().empty());
    EXPECT_EQ(PostedFollowUps(), 0);
    EXPECT_EQ(g_bDeviceRemoved, 0);
}

TEST_F(DeviceEventTest, AnyOtherEventRelistsThreeHundredMillisecondsLater) {
    StartOn({MakerPath(CameraAgate)});
    SendMessageW(g_hMainWnd, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    // KillTimer succeeds only for a timer that exists, so this shows that timer 131 was pending
    // and removes it without waiting for it to fire.
    EXPECT_TRUE(KillTimer(g_hMainWnd, 131));
}

TEST_F(DeviceEventTest, RemovingTheSelectedCameraTearsDownAndSelectsTheNextOne) {
    StartOn({MakerPath(CameraAgate), MakerPath(CameraTopaz)});
    // A modeless dialog opened from the main window, and a stale handle next time.
    HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP, 0, 0, 10, 10, g_hMainWnd, nullptr, nullptr, nullptr);
    g_hActiveDlg = dialog;
    // Marks the dialog as modeless; removal is then expected to destroy its window, not merely
    // hide it.
    g_bActiveDlgModal = 0;
    g_bFreezeFrame = 1;
    Broadcast removed(kCaptureClass, Upper(MakerPath(CameraAgate)));
    const std::wstring sent = removed.Name();
    Send(DBT_DEVICEREMOVECOMPLETE, removed);

    EXPECT_EQ(removed.Name(), sent);  // the sender's name is not changed
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(g_hActiveDlg, nullptr);
    EXPECT_EQ(g_bFreezeFrame, 0);
    EXPECT_EQ(g_bDeviceRemoved, 1);
    const auto steps = m_actions.Steps();
    // Each name is looked up anywhere in the recorded steps, so their order is left open.
    for (const char* step : {"SetDeviceRemovedState", "StopSourceReaderPreview", "StopPreview", "DestroyFrameRequestThread"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(m_actions.Count(EngineAction::ReportRecordingFailure), 0);
    // 1015 is the first camera entry's command. The fake list was not shortened after the removal,
    // so it still holds both cameras.
    EXPECT_EQ(PostedCommands(), (std::vector<int>{1015}));
    EXPECT_EQ(PostedFollowUps(), 1);
    // The selection stays empty here because the command that would select the next camera was
    // just taken from the queue and not run.
    EXPECT_STREQ(g_SelctdVid, L"");
    EXPECT_EQ(GetMenuItemCount(Sub(2)), 2);

    // The handle of a dialog that closed itself is not used again.
    g_hActiveDlg = dialog;
    // The first removal left this flag at 1, and a removal that finds it set is treated as a
    // repeat. Clearing it lets the second broadcast go through the full teardown.
    g_bDeviceRemoved = 0;
    // Path, vendor and product are filled in by hand, standing for the selection that the
    // unprocessed command would have made.
    wcscpy_s(g_SelectddevicePath, MakerPath(CameraTopaz).c_str());
    wcscpy_s(g_SelctdVid, CameraVIDTable[0]);
    wcscpy_s(g_SelctdPid, CameraPIDTable[CameraTopaz]);
    Broadcast next(kCaptureClass, MakerPath(CameraTopaz));
    Send(DBT_DEVICEREMOVECOMPLETE, next);
    EXPECT_EQ(g_hActiveDlg, nullptr);
}

// The two dialogs on xuctl keep their own handles: removing their camera closes them too.
TEST_F(DeviceEventTest, RemovingTheSelectedCameraClosesTheDialogsOnXuctl) {
    // An empty function takes the place of the Rutile pause, so the test does not wait; passing
    // null at the end takes it out again.
    xudialogs::SetRutilePause([](DWORD) {});
    for (int type : {CameraDovran, CameraRutile}) {
        g_bDeviceRemoved = 0;
        StartOn({MakerPath(type), MakerPath(CameraAgate)});
        const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(type);
        ASSERT_NE(entry, nullptr) << type;
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(entry->resource), g_hMainWnd,
                                         entry->procedure, 0);
        ASSERT_NE(dialog, nullptr) << type;
        // The dialog has to be visible first, or the check after the removal would hold even if
        // nothing had closed it.
        ShowWindow(dialog, SW_SHOW);
        Broadcast removed(kCaptureClass, MakerPath(type));
        Send(DBT_DEVICEREMOVECOMPLETE, removed);
        EXPECT_FALSE(IsWindowVisible(dialog)) << type;  // ended
        // The dialog was created modeless, so ending it hides the window but does not destroy it;
        // the test has to do that.
        DestroyWindow(dialog);
        Stop();
    }
    xudialogs::SetRutilePause(nullptr);
}

// Any removal while the Orpiment or Jasper camera is selected reaches the flag its dialog reads.
TEST_F(DeviceEventTest, RemovalMarksTheOrpimentAndJasperDialogs) {
    for (int type : {CameraOrpiment, CameraJasper}) {
        // Clears both flags for each pass, so the mark left by the Orpiment pass cannot be read in
        // the Jasper one.
        xudialogs::ResetCameraRemoval();
        StartOn({MakerPath(type), MakerPath(CameraAgate)});
        Broadcast other(kCaptureClass, MakerPath(CameraAgate));
        Send(DBT_DEVICEREMOVECOMPLETE, other);
        // The removed camera is the unselected Agate, so the flag follows the selected type:
        // Orpiment selected gives 1 and 0, Jasper selected gives 0 and 1.
        EXPECT_EQ(g_bOrpimentRemoved, type == CameraOrpiment ? 1 : 0);
        EXPECT_EQ(g_bJasperRemoved, type == CameraJasper ? 1 : 0);
        Stop();
    }
    xudialogs::ResetCameraRemoval();
}

TEST_F(DeviceEventTest, RemovingTheLastCameraLeavesNoType) {
    StartOn({MakerPath(CameraAgate)});
    ASSERT_EQ(g_eSelectedCamera, CameraAgate);
    // Emptied before the broadcast, since the handler lists the devices again while it runs and
    // the count is checked right after.
    Cameras({});
    Broadcast removed(kCaptureClass, MakerPath(CameraAgate));
    Send(DBT_DEVICEREMOVECOMPLETE, removed);
    EXPECT_EQ(g_eSelectedCamera, CameraNone);
    EXPECT_EQ(DevicesClass::GetInstance()->GetVideoDeviceCount(), 0);
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(DeviceEventTest, RemovalDuringARecordingReportsOnce) {
    StartOn({MakerPath(CameraAgate), MakerPath(CameraTopaz)});
    Answer(EngineAction::GetVideoRecordingState, 1);
    Answer(EngineAction::GetCurrentMFTechnique, 1);
    Broadcast removed(kCaptureClass, MakerPath(CameraAgate));
    Send(DBT_DEVICEREMOVECOMPLETE, removed);
    // The second argument narrows the count to calls made with that value: the technique answered
    // above, 1, must be the one reported.
    EXPECT_EQ(m_actions.Count(EngineAction::ReportRecordingFailure, 1), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::StopVideoCapture), 1);
    // The same camera reported gone a second time only clears the removal flag.
    Send(DBT_DEVICEREMOVECOMPLETE, removed);
    // Counted without a value, so a second report with another technique would be noticed too.
    EXPECT_EQ(m_actions.Count(EngineAction::ReportRecordingFailure), 1);
    EXPECT_EQ(g_bDeviceRemoved, 0);
}

TEST_F(DeviceEventTest, RemovingAnotherUnitOfTheSelectedModelKeepsItChecked) {
    // Same vendor and product as the selected unit; the two paths differ in the instance part
    // alone, so matching by model would wrongly tear the preview down.
    const std::wstring second = PathOf(CameraVIDTable[0], CameraPIDTable[CameraAgate], L"7&1111&0&0000");
    StartOn({MakerPath(CameraAgate), second});
    g_bHIDBound = 0;
    Cameras({MakerPath(CameraAgate)});
    Broadcast removed(kCaptureClass, second);
    Send(DBT_DEVICEREMOVECOMPLETE, removed);
    EXPECT_EQ(g_bDeviceRemoved, 0);
    EXPECT_TRUE(m_actions.Steps().size() <= 1u);  // nothing torn down
    // After the relisting the remaining unit is the first entry, 1015, and it must carry the mark
    // without a new selection command.
    EXPECT_TRUE(GetMenuState(Sub(1), 1015, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(DeviceEventTest, TheFirstArrivalSelectsTheCameraAndASecondDoesNot) {
    Cameras({});
    Start();
    Cameras({MakerPath(CameraAgate)});
    Broadcast arrived(kCaptureClass, MakerPath(CameraAgate));
    Send(DBT_DEVICEARRIVAL, arrived);
    EXPECT_EQ(PostedCommands(), (std::vector<int>{1015}));
    EXPECT_EQ(PostedFollowUps(), 1);
    Cameras({MakerPath(CameraAgate), MakerPath(CameraTopaz)});
    Broadcast second(kCaptureClass, MakerPath(CameraTopaz));
    Send(DBT_DEVICEARRIVAL, second);
    // The earlier call emptied the queue, so a command found here could come only from the second
    // arrival.
    EXPECT_TRUE(PostedCommands().empty());
    EXPECT_EQ(Items(Sub(1)).size(), 2u);
}

// ---- session and power -----------------------------------------------------------------------

TEST_F(DeviceEventTest, LockStopsThePreviewAndUnlockRestartsItFromTheTimer) {
    StartOn({MakerPath(CameraAgate)});
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::SuspendPreview), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::SetSleepState, 1), 1);
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    // Unlocking only arms timer 125. The test delivers the timer message itself, and the preview
    // starts then.
    EXPECT_EQ(m_actions.Count(EngineAction::StartPreview), 0);
    SendMessageW(g_hMainWnd, WM_TIMER, 125, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::StartPreview), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::SetSleepState, 0), 1);
    // Failure is the expected answer: the handler has already stopped its timer, so the restart
    // happens once.
    EXPECT_FALSE(KillTimer(g_hMainWnd, 125));
}

TEST_F(DeviceEventTest, SleepWhileLockedIsResumedByTheUnlock) {
    StartOn({MakerPath(CameraAgate)});
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    SendMessageW(g_hMainWnd, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    SendMessageW(g_hMainWnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    // The lock had already suspended the preview, so going to sleep must not suspend it again: the
    // count stays at 1.
    EXPECT_EQ(m_actions.Count(EngineAction::SuspendPreview), 1);
    // Waking while the session is still locked arms no timer; the unlock below does.
    EXPECT_FALSE(KillTimer(g_hMainWnd, 125));
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    EXPECT_TRUE(KillTimer(g_hMainWnd, 125));
}

TEST_F(DeviceEventTest, ARecordingStoppedAtLockIsNotRestartedButTheCameraIsReselected) {
    StartOn({MakerPath(CameraAgate)});
    // Answered after start-up, so the recording appears to be running only from the lock onwards.
    Answer(EngineAction::GetVideoRecordingState, 1);
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::StopVideoCapture), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::DestroyRecordPreviewDialog), 1);
    SendMessageW(g_hMainWnd, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    SendMessageW(g_hMainWnd, WM_TIMER, 125, 0);
    EXPECT_EQ(m_actions.Count(EngineAction::DestroyRecordAfterResuming), 1);
    EXPECT_EQ(m_actions.Count(EngineAction::StartDShowPreview), 1);  // ReEnumerateDevice
    // The preview comes back through the reselection, so the plain restart seen after a lock
    // without a recording must not happen as well.
    EXPECT_EQ(m_actions.Count(EngineAction::StartPreview), 0);
}

// The two-stream camera's H.264 stream comes back at the size a recording kept; before any
// recording kept one, the zeroed record restarts nothing.
TEST_F(DeviceEventTest, TheH264StreamIsRestoredOnlyFromAKeptSize) {
    Start();
    wcscpy_s(g_SelectddevicePath, MakerPath(CameraRhyolite).c_str());
    ostrel::devices::SelectCamera(CameraRhyolite);
    ostrel::devices::SelectTwoStreamMjpg(0);
    Answer(EngineAction::InitializeSourceReaderPointer, 1);
    *g_DeviceProperty = SourceReaderTechnique::DeviceProperty();
    Command(127);
    EXPECT_EQ(m_actions.Count(EngineAction::RestoreSourceReaderResolution), 0);
    // With width, height and frame rate all set, the record counts as kept, and the same command
    // now restores it.
    g_DeviceProperty->uWidth = 1920;
    g_DeviceProperty->uHeight = 1080;
    g_DeviceProperty->uFrameRate = 30;
    ostrel::devices::SelectCamera(CameraRhyolite);  // the identification above followed the preview's own path
    Command(127);
    // The count runs over the whole test; the first command left it at 0, so this one call belongs
    // to the second.
    EXPECT_EQ(m_actions.Count(EngineAction::RestoreSourceReaderResolution), 1);
    *g_DeviceProperty = SourceReaderTechnique::DeviceProperty();
}

}  // namespace
