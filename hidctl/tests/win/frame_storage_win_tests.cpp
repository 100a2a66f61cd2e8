// The frame-storage camera's handshake with the real named events, against a simulated camera
// on a named pipe. The events are machine-wide: these tests run serially.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/exchange.h"
#include "hidctl.h"
#include "support/test_support.h"
#include "win/link_win.h"
#include "win/pipe_camera.h"

namespace {

using hidctl_test::Head;
using hidctl_test::PipeCamera;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;

class FrameStorageWin : public ::testing::Test {
protected:
    void SetUp() override {
        hidctl_test::SetReplyWaitMs(5000);
        // The order matters: binding creates the pipe instances the camera's thread serves, so
        // Start comes after it, and the events must exist before they can be opened by name below.
        ASSERT_TRUE(hidctl_test::BindToPipe(camera));
        ASSERT_TRUE(hidctl::win::CreateHandshakeEvents());
        // The last byte given here, 0x3C, is what the commands in these tests return as their
        // result.
        camera.SetDefaultReply(Report({0, 0, 0, 0, 0, 0, 0, 0x3C}));
        camera.Start();
        otherHidCall = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, L"OtherHidCallEvent");
        grabFrame = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, L"GrabFrameEvent");
        ASSERT_NE(otherHidCall, nullptr);
        ASSERT_NE(grabFrame, nullptr);
    }
    void TearDown() override {
        // A named event lives until its last handle is closed, so a handle left open could carry
        // the event's state into the next test.
        CloseHandle(otherHidCall);
        CloseHandle(grabFrame);
        hidctl_test::Unbind();
        hidctl_test::SetReplyWaitMs(5000);
    }
    // A zero wait only polls. It leaves the state alone just for a manual-reset event, which the
    // first test relies on when it polls both events and then sends commands.
    static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

    PipeCamera camera;
    HANDLE otherHidCall = nullptr;
    HANDLE grabFrame = nullptr;
};

TEST_F(FrameStorageWin, BindingCreatesBothEventsSignalledAndCommandsLeaveThemSo) {
    EXPECT_TRUE(Signalled(otherHidCall));
    EXPECT_TRUE(Signalled(grabFrame));
    EXPECT_EQ(SetStreamModeMagnetite(1), 0x3C);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0x3C);
    EXPECT_TRUE(Signalled(otherHidCall));
    EXPECT_TRUE(Signalled(grabFrame));
    const auto requests = camera.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Head(requests[0], 4), (Bytes{0x00, 0x95, 0x0E, 0x01}));
    EXPECT_EQ(Head(requests[1], 4), (Bytes{0x00, 0x95, 0x1A, 0x01}));
}

TEST_F(FrameStorageWin, ACommandWaitsForThePreviewRequestToEnd) {
    ResetEvent(otherHidCall);  // a preview-frame request is in flight
    std::thread preview([this] {
        Sleep(300);
        SetEvent(otherHidCall);
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(SetSceneModeMagnetite(12), 0x3C);
    // The event is set after 300 ms; the 50 ms of slack absorb the coarse steps of the tick count.
    // The unsigned difference stays right when the count wraps.
    EXPECT_GE(GetTickCount() - start, 250u);
    preview.join();
    ASSERT_EQ(camera.Requests().size(), 1u);
    EXPECT_EQ(Head(camera.Requests()[0], 4), (Bytes{0x00, 0x95, 0x02, 0x0C}));
}

TEST_F(FrameStorageWin, NothingIsSentWhenTheOtherSideDoesNotFinishInTime) {
    // Shortened because the calls below are meant to wait in vain.
    hidctl_test::SetReplyWaitMs(200);
    ResetEvent(otherHidCall);
    unsigned char v = 0x11;
    EXPECT_EQ(GetSceneModeMagnetite(&v), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 1), 0);
    // A command that gave up must not leave this event reset, or later preview requests would be
    // held up.
    EXPECT_TRUE(Signalled(grabFrame));  // untouched
    // Signalled again before the other event is reset, so the preview request below can only be
    // held up by grabFrame.
    SetEvent(otherHidCall);
    ResetEvent(grabFrame);  // a settings command is in flight
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_TRUE(Signalled(otherHidCall));  // untouched
    SetEvent(grabFrame);
    EXPECT_TRUE(camera.Requests().empty());
    EXPECT_EQ(v, 0x11);
}

}  // namespace
