// The exchanges of the real Windows link against a simulated camera on a named pipe: replies,
// empty replies, time-outs with the cancelled read, failed writes and their error codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/exchange.h"
#include "core/transport.h"
#include "hidctl.h"
#include "support/test_support.h"
#include "win/link_win.h"
#include "win/pipe_camera.h"

namespace {

using hidctl_test::Head;
using hidctl_test::PipeCamera;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;

class PipeLink : public ::testing::Test {
protected:
    void SetUp() override {
        hidctl_test::SetReplyWaitMs(5000);
        ASSERT_TRUE(hidctl_test::BindToPipe(camera));
        camera.Start();
    }
    void TearDown() override {
        hidctl_test::Unbind();
        hidctl_test::SetReplyWaitMs(5000);
    }
    PipeCamera camera;
};

TEST_F(PipeLink, LockedInlineAndWriteOnlyCommandsReachTheCameraAndReadItsReply) {
    const PacketBuffer reply = Report({0, 0, 0, 0x2A, 0x11, 0, 0, 0x07});
    camera.SetDefaultReply(reply);
    camera.Script(PipeCamera::Answer::Reply, reply);
    camera.Script(PipeCamera::Answer::Reply, reply);
    camera.Script(PipeCamera::Answer::Silent);  // the camera does not answer a write-only command
    EXPECT_EQ(SetSceneModeAgate(12), 0x07);
    unsigned char flash = 0;
    EXPECT_EQ(GetFlashOlivine(&flash), 1);
    EXPECT_EQ(flash, 0x2A);
    EXPECT_EQ(EnableMasterMode(), 1);
    EXPECT_EQ(SetFlashOlivine(1), 0x11);  // the request after a write-only one gets its own reply
    const auto requests = camera.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(Head(requests[0], 5), (Bytes{0x00, 0x69, 0x02, 0x0C, 0x00}));
    EXPECT_EQ(Head(requests[1], 4), (Bytes{0x00, 0x64, 0x06, 0x00}));
    EXPECT_EQ(Head(requests[2], 4), (Bytes{0x00, 0x50, 0x00, 0x00}));
    EXPECT_EQ(Head(requests[3], 4), (Bytes{0x00, 0x64, 0x08, 0x01}));
}

TEST_F(PipeLink, AnEmptyReplyFailsAndWritesNothing) {
    camera.Script(PipeCamera::Answer::Empty);
    camera.Script(PipeCamera::Answer::Empty);
    unsigned char value = 0x5C;
    EXPECT_EQ(GetSceneModeAgate(&value), 0);
    EXPECT_EQ(GetFlashOlivine(&value), 0);
    EXPECT_EQ(value, 0x5C);
}

TEST_F(PipeLink, ATimeOutCancelsTheReadBeforeTheNextExchange) {
    hidctl_test::SetReplyWaitMs(300);
    camera.Script(PipeCamera::Answer::Silent);
    camera.Script(PipeCamera::Answer::Silent);
    camera.SetDefaultReply(Report({0, 0, 0, 0x33, 0, 0, 0, 0x01}));
    unsigned char value = 0x5C;
    SetLastError(0);
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetSceneModeAgate(&value), 0);
    EXPECT_EQ(GetFlashOlivine(&value), 0);
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 550u);
    EXPECT_LT(elapsed, 4000u);
    EXPECT_EQ(value, 0x5C);
    EXPECT_NE(GetLastError(), 0x20000005u);  // a time-out sets no error code of the library's
    EXPECT_NE(GetLastError(), 0x20000010u);
    EXPECT_EQ(GetSceneModeAgate(&value), 1);
    EXPECT_EQ(value, 0x33);
}

TEST_F(PipeLink, ALateReplyNeverLandsInTheReplyOfTheTimedOutRead) {
    PacketBuffer late = Report({0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    camera.Script(PipeCamera::Answer::Late, late, 600);
    hidctl_test::SetReplyWaitMs(200);
    EXPECT_EQ(SetSceneModeAgate(1), 0);
    const hidctl::ReadResult read = hidctl::CurrentTransport()->ReadReply(hidctl::g_OutputPacketBuffer.bytes, 0);
    EXPECT_EQ(read.outcome, hidctl::ReadOutcome::TimedOut);
    EXPECT_TRUE(read.cancelSucceeded);
    std::memset(hidctl::g_OutputPacketBuffer.bytes, 0, sizeof(hidctl::g_OutputPacketBuffer.bytes));
    Sleep(900);  // the camera has written its late reply by now
    for (uint8_t b : hidctl::g_OutputPacketBuffer.bytes) ASSERT_EQ(b, 0);
}

// A driver whose reads stay in flight after CancelIo until someone waits for their end, and
// which then completes them with the bytes of a late reply (CancelIo only asks; a driver may
// finish the transfer first). A read nobody waited for is completed by the test, as the driver
// would at some later moment, into the buffer it was given.
class LateCompletingDriver {
public:
    LateCompletingDriver() { hidctl::win::SetOverlappedReadCalls(&kCalls); }
    ~LateCompletingDriver() {
        hidctl::win::SetOverlappedReadCalls(nullptr);
        s_buffer = nullptr;
    }
    static bool ReadInFlight() { return s_buffer != nullptr; }
    static void CompleteReadInFlight() {
        if (s_buffer != nullptr) std::memset(s_buffer, 0xEE, s_length);
        s_buffer = nullptr;
    }

private:
    static BOOL WINAPI Read(HANDLE, LPVOID buffer, DWORD length, LPDWORD, LPOVERLAPPED overlapped) {
        ResetEvent(overlapped->hEvent);
        s_buffer = static_cast<uint8_t*>(buffer);
        s_length = length;
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    static BOOL WINAPI Cancel(HANDLE) { return TRUE; }
    static BOOL WINAPI Result(HANDLE, LPOVERLAPPED, LPDWORD bytes, BOOL wait) {
        if (s_buffer == nullptr || !wait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        *bytes = s_length;
        CompleteReadInFlight();
        return TRUE;
    }
    static inline uint8_t* s_buffer = nullptr;
    static inline DWORD s_length = 0;
    static constexpr hidctl::win::OverlappedReadCalls kCalls = {Read, Cancel, Result};
};

TEST_F(PipeLink, ACancelledReadHasEndedBeforeTheCommandReturns) {
    LateCompletingDriver driver;
    hidctl_test::SetReplyWaitMs(100);
    camera.SetDefaultReply(Report({0, 0, 0, 0x33, 0, 0, 0, 0x01}));
    unsigned char value = 0x5C;
    EXPECT_EQ(GetSceneModeAgate(&value), 0);
    EXPECT_EQ(value, 0x5C);
    EXPECT_FALSE(LateCompletingDriver::ReadInFlight());
    // Whatever the driver still had to deliver would land in the reply the next command reads.
    std::memset(hidctl::g_OutputPacketBuffer.bytes, 0, sizeof(hidctl::g_OutputPacketBuffer.bytes));
    LateCompletingDriver::CompleteReadInFlight();
    for (uint8_t b : hidctl::g_OutputPacketBuffer.bytes) ASSERT_EQ(b, 0);
}

TEST_F(PipeLink, FailedWritesSetTheirErrorCodes) {
    camera.Unplug();
    SetLastError(0);
    EXPECT_EQ(SetSceneModeAgate(1), 0);  // locked: the overlapped result reports the failure
    EXPECT_EQ(GetLastError(), 0x20000005u);
    SetLastError(0);
    EXPECT_EQ(EnableTriggerMode(), 0);  // blocking write: the system's code stands
    const DWORD code = GetLastError();
    EXPECT_NE(code, 0u);
    EXPECT_NE(code, 0x20000005u);
}

TEST_F(PipeLink, TheFrameReadyReadHasItsOwnInterface) {
    ASSERT_TRUE(camera.Listen());
    ASSERT_TRUE(hidctl::win::OpenFrameReadyHandle(camera.Path().c_str()));
    hidctl::Transport* transport = hidctl::CurrentTransport();
    ASSERT_TRUE(transport->FrameReadyOpen());
    PacketBuffer report{};
    EXPECT_EQ(transport->ReadFrameReady(report.bytes, 100).outcome, hidctl::ReadOutcome::TimedOut);
    ASSERT_TRUE(camera.SendFrameReady(Report({0, 0, '$'})));
    const hidctl::ReadResult read = transport->ReadFrameReady(report.bytes, 2000);
    EXPECT_EQ(read.outcome, hidctl::ReadOutcome::Completed);
    EXPECT_EQ(read.bytes, 65u);
    EXPECT_EQ(report.bytes[2], '$');
}

}  // namespace
