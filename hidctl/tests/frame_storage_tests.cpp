// The frame-storage camera: its requests, the event handshake that keeps the preview-frame
// request apart from its other commands, the still grab with its resend, the frame-ready read.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <utility>
#include <vector>

#include "hidctl.h"
#include "ostrel/trace.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl::HandshakeEvent;
using hidctl_test::FakeTransport;
using hidctl_test::Head;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;
using Signals = std::vector<std::pair<HandshakeEvent, bool>>;

// Fixture for tests that run the exports against a scripted camera with both handshake events
// signalled at the start. Members are built in order: the recorder empties the trace list and
// hooks the sink, then bound installs the fake transport and creates the lock, so every test
// starts without old lines. Destruction runs the other way, removing the transport before the
// trace sink.
class FrameStorage : public ::testing::Test {
protected:
    hidctl_test::TraceRecorder recorder;
    // Refers to the one static list that all recorders share, so it shows just this test's lines
    // because the recorder above has already cleared it.
    std::vector<std::wstring>& g_lines = hidctl_test::TraceRecorder::Lines();
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
};

TEST_F(FrameStorage, SettingsCommandsHoldGrabFrameEventResetOverTheirExchange) {
    // With nothing scripted, every read gets this default reply, and byte 7 comes back as the
    // result of each command.
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 0x21});
    EXPECT_EQ(SetExposureCompensationMagnetite(0x1F40), 0x21);
    // The value goes out high byte first: 0x1F40 becomes 0x1F in byte 5 and 0x40 in byte 6.
    EXPECT_EQ(Head(fake.writes.back(), 7), (Bytes{0x00, 0x95, 0x17, 0x00, 0x00, 0x1F, 0x40}));
    // Checked before the next command, because each further one appends its own reset and set pair
    // to the list.
    EXPECT_EQ(fake.signals, (Signals{{HandshakeEvent::GrabFrame, false}, {HandshakeEvent::GrabFrame, true}}));
    EXPECT_TRUE(fake.grabFrameSignalled);
    EXPECT_EQ(SetSmileDetectionStateMagnetite(1, 1), 0x21);
    EXPECT_EQ(Head(fake.writes.back(), 6), (Bytes{0x00, 0x95, 0x15, 0x01, 0x01, 0x00}));
    EXPECT_EQ(GetFramebyIndex(4, 5, 6), 0x21);
    EXPECT_EQ(Head(fake.writes.back(), 6), (Bytes{0x00, 0x95, 0x1E, 0x04, 0x05, 0x06}));

    // A failed exchange still sets the event again.
    fake.signals.clear();
    // A scripted step is used up before the default reply, so just the next read times out.
    fake.Then(FakeTransport::Answer::TimeOut);
    unsigned char v = 0;
    EXPECT_EQ(GetSceneModeMagnetite(&v), 0);
    EXPECT_EQ(fake.signals, (Signals{{HandshakeEvent::GrabFrame, false}, {HandshakeEvent::GrabFrame, true}}));
}

TEST_F(FrameStorage, NothingIsSentWhileAPreviewRequestIsInFlightOrWithoutEvents) {
    // The fake answers a wait at once from this flag, so a reset event means a refused turn and
    // not a hang.
    fake.otherHidCallSignalled = false;
    unsigned char v = 0;
    EXPECT_EQ(SetSceneModeMagnetite(1), 0);
    EXPECT_EQ(GetSceneModeMagnetite(&v), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 0), 0);
    EXPECT_TRUE(fake.writes.empty());
    // A refused command must leave GrabFrame alone too; setting it without having taken a turn
    // could let a preview request through early.
    EXPECT_TRUE(fake.signals.empty());

    // Signalled again so that GrabFrame alone holds back the preview request.
    fake.otherHidCallSignalled = true;
    fake.grabFrameSignalled = false;  // a settings command is in flight
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_TRUE(fake.writes.empty());

    // Both flags are signalled from here on, which leaves the missing events as the one reason for
    // the refusals.
    fake.eventsExist = false;
    fake.grabFrameSignalled = true;
    EXPECT_EQ(SetSceneModeMagnetite(1), 0);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_TRUE(fake.writes.empty());
}

TEST_F(FrameStorage, PreviewRequestUsesItsOwnReportPair) {
    // Marks the group byte of the shared command request; building the preview request there would
    // replace it with 0x95.
    hidctl::g_InputPacketBuffer.bytes[1] = 0x77;
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x42}));
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0x42);
    EXPECT_EQ(Head(fake.writes.back(), 5), (Bytes{0x00, 0x95, 0x1A, 0x01, 0x00}));
    EXPECT_EQ(hidctl::g_InputPacketBuffer.bytes[1], 0x77);  // the command request is untouched
    EXPECT_EQ(hidctl::g_PreviewOutputPacketBuffer.bytes[7], 0x42);
    // The mirror image of a settings command, which resets GrabFrame and waits on OtherHidCall.
    EXPECT_EQ(fake.signals, (Signals{{HandshakeEvent::OtherHidCall, false}, {HandshakeEvent::OtherHidCall, true}}));
}

TEST_F(FrameStorage, StillGrabResendsOnceAndReturnsTheFirstResult) {
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x05}));
    // The second exchange fails on purpose: a result of 0x05 shows that the resend's outcome does
    // not replace the first one.
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(GrabStillFrame(7, 8, 9, 1), 0x05);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 6), (Bytes{0x00, 0x95, 0x1E, 0x07, 0x08, 0x09}));
    // The resend repeats the same group, sub-command and arguments.
    EXPECT_EQ(Head(fake.writes[1], 6), Head(fake.writes[0], 6));

    fake.writes.clear();
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x06}));
    EXPECT_EQ(GrabStillFrame(7, 8, 9, 0), 0x06);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(FrameStorage, FrameReadyReadCopiesTheWholeReportOrNothing) {
    unsigned char report[65];
    // A fill that no scripted reply contains, so an early write into the buffer would show.
    std::memset(report, 0xCC, sizeof(report));
    EXPECT_EQ(GetFrameReadyStatus(report), 0);  // an ordinary camera: no frame-ready interface
    // The fake counts reads of the command channel here, not frame-ready reads, so zero means
    // there was no fallback to that channel.
    EXPECT_EQ(fake.reads, 0);
    fake.frameReadyOpen = true;
    // The interface is open but its script is empty, which the fake answers with a timeout.
    EXPECT_EQ(GetFrameReadyStatus(report), 0);  // no report in time
    EXPECT_EQ(report[2], 0xCC);
    fake.frameReadyScript.push_back({FakeTransport::Answer::Reply, Report({0, 1, '$', 3})});
    EXPECT_EQ(GetFrameReadyStatus(report), 1);
    // Byte 64 held 0xCC and is now 0, so the copy reaches the last of the 65 bytes.
    EXPECT_EQ((Bytes{report[0], report[1], report[2], report[3], report[64]}), (Bytes{0, 1, '$', 3, 0}));
    EXPECT_TRUE(fake.signals.empty());
}

TEST_F(FrameStorage, Traces) {
    // Bytes 3 to 7 hold 1 to 5, so each traced or returned value tells which byte it came from.
    fake.defaultStep.reply = Report({0, 0, 0, 1, 2, 3, 4, 5});
    unsigned char a = 0, b = 0, c = 0, d = 0;
    GetAntiFlickerModeMagnetite(&a);
    GetSmileDetectionStateMagnetite(&a, &b);
    GetStillResolutionID(&a, &b);
    GetFrameLimits(1, 2, &a);
    GetFramebyIndex(1, 2, 3);
    SetFlipModeMagnetite(1);
    SetExposureCompensationMagnetite(1);
    SetSceneModeMagnetite(1);
    GetStreamModeMagnetite(&a);
    GetLEDControlMagnetite(&a, &b, &c, &d);
    // The whole list is compared, so order, odd spacing and absent lines all count:
    // SetSceneModeMagnetite adds nothing, and SetExposureCompensationMagnetite just its opening
    // line.
    EXPECT_EQ(g_lines, (std::vector<std::wstring>{
                           L"GetAntiFlickerModeMagnetite ++\r\n", L"GetAntiFlickerModeMagnetite WaitForSingleObject after\r\n",
                           L"GetAntiFlickerModeMagnetite --\r\n",
                           L"GetSmileDetectionStateMagnetite ++\r\n", L"GetSmileDetectionStateMagnetite WaitForSingleObject after\r\n",
                           L"GetSmileDetectionStateMagnetite--\r\n",
                           L"\t GetStillResolutionID ++\r\n", L"GetStillResolutionID WaitForSingleObject after\r\n",
                           L"\t GetStillResolutionID---\r\n",
                           L"GetFrameLimits ++ \r\n", L"GetFrameLimits WaitForSingleObject before \r\n", L"GetFrameLimits -- \r\n",
                           L"GetFramebyIndex ++ \r\n", L"GetFramebyIndex -- \r\n",
                           L"SetFlipModeMagnetite ++\r\n", L"SetFlipModeMagnetite WaitForSingleObject after\r\n",
                           L"SetExposureCompensationMagnetite ++\r\n",
                           L"GetStreamModeMagnetite ++\r\n", L"GetStreamModeMagnetite WaitForSingleObject after\r\n",
                           L" GetStreamModeMagnetite Output buffer index 3 and 7...0x1 0x5 \n ", L"GetStreamModeMagnetite --\r\n",
                           L"GetLEDControlMagnetite ++\r\n", L"GetLEDControlMagnetite WaitForSingleObject after\r\n",
                           L"GetLEDControlMagnetite --\r\n"}));
    // Left by the last call, which fills its four out-parameters from bytes 3 to 6.
    EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{1, 2, 3, 4}));
}

}  // namespace
