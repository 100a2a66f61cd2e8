// The frame-storage camera's two threads on the real link: a command on one thread and a
// preview-frame request or the frame-ready read on the other, against a simulated two-interface
// camera on a named pipe (commands, replies, frame-ready reports). The named events are
// machine-wide: these tests run alone, and look at the events by name as another process would.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/exchange.h"
#include "hidctl.h"
#include "support/test_support.h"
#include "win/link_win.h"
#include "win/pipe_camera.h"

namespace {

using hidctl_test::PipeCamera;
using hidctl_test::Report;

// An event of the handshake opened by name, as any process can.
class NamedEvent {
public:
    explicit NamedEvent(const wchar_t* name) : m_handle(OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name)) {}
    ~NamedEvent() {
        if (m_handle != nullptr) CloseHandle(m_handle);
    }
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    bool Signalled() const { return WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0; }

private:
    HANDLE m_handle;
};

class FrameStorageThreads : public ::testing::Test {
protected:
    void SetUp() override {
        hidctl_test::SetReplyWaitMs(5000);
        ASSERT_TRUE(hidctl_test::BindToPipe(camera));
        ASSERT_TRUE(camera.Listen());
        ASSERT_TRUE(hidctl::win::OpenFrameReadyHandle(camera.Path().c_str()));
        ASSERT_TRUE(hidctl::win::CreateHandshakeEvents());
        camera.SetDefaultReply(Report({0, 0, 0, 0x0C, 0, 0, 0, 0x01}));
        camera.Start();
    }
    void TearDown() override {
        hidctl_test::Unbind();
        hidctl_test::SetReplyWaitMs(5000);
    }
    // Waits until the camera has received n requests.
    bool Received(size_t n) {
        for (int i = 0; i < 500; ++i) {
            if (camera.Requests().size() >= n) return true;
            Sleep(10);
        }
        return false;
    }
    uint8_t SubCommand(size_t i) { return camera.Requests().at(i).bytes[2]; }

    PipeCamera camera;
};

TEST_F(FrameStorageThreads, ACommandHoldsGrabFrameResetWhileTheCameraAnswers) {
    NamedEvent grabFrame(L"GrabFrameEvent");
    NamedEvent otherHidCall(L"OtherHidCallEvent");
    camera.Script(PipeCamera::Answer::Late, Report({0, 0, 0, 0x0C, 0, 0, 0, 0x05}), 400);
    std::atomic<bool> grabFrameSeen{true}, otherHidCallSeen{false};
    std::thread watcher([&] {
        if (!Received(1)) return;
        grabFrameSeen = grabFrame.Signalled();
        otherHidCallSeen = otherHidCall.Signalled();
    });
    unsigned char scene = 0;
    EXPECT_EQ(GetSceneModeMagnetite(&scene), 0x05);
    watcher.join();
    EXPECT_EQ(scene, 0x0C);
    EXPECT_FALSE(grabFrameSeen);
    EXPECT_TRUE(otherHidCallSeen);
    EXPECT_TRUE(grabFrame.Signalled());
}

TEST_F(FrameStorageThreads, ACommandWaitsForThePreviewRequestInFlight) {
    NamedEvent otherHidCall(L"OtherHidCallEvent");
    camera.Script(PipeCamera::Answer::Late, Report({0, 0x95, 0x1A, 0, 0, 0, 0, 0x24}), 500);
    std::atomic<int> previewResult{-1};
    std::thread frameRequests([&] { previewResult = GrabPreviewFrameMagnetite(1); });
    ASSERT_TRUE(Received(1));
    EXPECT_FALSE(otherHidCall.Signalled());
    EXPECT_EQ(SetSceneModeMagnetite(12), 0x01);
    frameRequests.join();
    EXPECT_EQ(previewResult, 0x24);
    ASSERT_EQ(camera.Requests().size(), 2u);
    EXPECT_EQ(SubCommand(0), 0x1A);
    EXPECT_EQ(SubCommand(1), 0x02);
    EXPECT_TRUE(otherHidCall.Signalled());
}

TEST_F(FrameStorageThreads, APreviewRequestWaitsForTheCommandInFlight) {
    NamedEvent grabFrame(L"GrabFrameEvent");
    camera.Script(PipeCamera::Answer::Late, Report({0, 0, 0, 0x0C, 0, 0, 0, 0x03}), 500);
    camera.Script(PipeCamera::Answer::Reply, Report({0, 0, 0, 0, 0, 0, 0, 0x24}));
    std::atomic<int> commandResult{-1};
    std::thread ui([&] { commandResult = SetSceneModeMagnetite(12); });
    ASSERT_TRUE(Received(1));
    EXPECT_FALSE(grabFrame.Signalled());
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0x24);
    ui.join();
    EXPECT_EQ(commandResult, 0x03);
    ASSERT_EQ(camera.Requests().size(), 2u);
    EXPECT_EQ(SubCommand(0), 0x02);
    EXPECT_EQ(SubCommand(1), 0x1A);
}

TEST_F(FrameStorageThreads, TheFrameReadyReadRunsAlongsideACommandInFlight) {
    camera.Script(PipeCamera::Answer::Late, Report({0, 0, 0, 0x0C, 0, 0, 0, 0x07}), 600);
    std::atomic<bool> commandDone{false};
    std::atomic<bool> readWhileCommandPending{false};
    std::atomic<int> previewResult{-1};
    PacketBuffer frameReady{};
    std::thread frameRequests([&] {
        // The frame-request thread's loop, once: a ready report leads to one preview request.
        if (GetFrameReadyStatus(frameReady.bytes) != 1) return;
        readWhileCommandPending = !commandDone;
        if (frameReady.bytes[2] == '$' || frameReady.bytes[2] == '#') previewResult = GrabPreviewFrameMagnetite(1);
    });
    std::thread camerasSide([&] {
        if (Received(1)) camera.SendFrameReady(Report({0, 0x01, '$', 0x33}));
    });
    unsigned char scene = 0;
    EXPECT_EQ(GetSceneModeMagnetite(&scene), 0x07);
    commandDone = true;
    camerasSide.join();
    frameRequests.join();
    EXPECT_EQ(scene, 0x0C);  // the command's own reply, not the frame-ready report
    EXPECT_TRUE(readWhileCommandPending);
    EXPECT_EQ(frameReady.bytes[3], 0x33);
    EXPECT_EQ(previewResult, 0x01);
    ASSERT_EQ(camera.Requests().size(), 2u);
    EXPECT_EQ(SubCommand(1), 0x1A);
}

TEST_F(FrameStorageThreads, NoReportWithinTheWaitCancelsTheReadAndKeepsTheBuffer) {
    hidctl_test::SetReplyWaitMs(200);
    PacketBuffer report = Report({9, 9, 9});
    EXPECT_EQ(GetFrameReadyStatus(report.bytes), 0);
    EXPECT_EQ(report.bytes[2], 9);
    // The cancelled read is over: a report sent now goes to the next read.
    ASSERT_TRUE(camera.SendFrameReady(Report({0, 0, '#'})));
    hidctl_test::SetReplyWaitMs(2000);
    EXPECT_EQ(GetFrameReadyStatus(report.bytes), 1);
    EXPECT_EQ(report.bytes[2], '#');
}

}  // namespace
