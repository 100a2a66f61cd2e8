// The frame-storage camera over a simulated camera: the event handshake of its commands, the
// preview-frame request on its own report pair, the still grab with its resend, the frame-ready
// read that touches neither the command reports nor the events, and the commands' texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange.h"
#include "core/last_error.h"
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
using Lines = std::vector<std::wstring>;
using Signal = std::pair<HandshakeEvent, bool>;

constexpr Signal kGrabFrameReset{HandshakeEvent::GrabFrame, false};
constexpr Signal kGrabFrameSet{HandshakeEvent::GrabFrame, true};
constexpr Signal kOtherHidCallReset{HandshakeEvent::OtherHidCall, false};
constexpr Signal kOtherHidCallSet{HandshakeEvent::OtherHidCall, true};

Lines g_lines;
void Record(const wchar_t* text) { g_lines.emplace_back(text); }

// Remembers, for every request written, whether each event was signalled at that moment.
class EventWatchingCamera : public FakeTransport {
public:
    struct EventsAtWrite {
        bool grabFrame;
        bool otherHidCall;
        bool operator==(const EventsAtWrite& o) const { return grabFrame == o.grabFrame && otherHidCall == o.otherHidCall; }
    };
    std::vector<EventsAtWrite> eventsAtWrite;
    bool WriteOverlapped(const uint8_t* report, uint32_t waitMs) override {
        eventsAtWrite.push_back({grabFrameSignalled, otherHidCallSignalled});
        return FakeTransport::WriteOverlapped(report, waitMs);
    }
};

class FrameStorage : public ::testing::Test {
protected:
    void SetUp() override {
        hidctl::SetTransport(&fake);
        hidctl::CreateHidLock();
        hidctl::SetLastErrorCode(0);
        g_lines.clear();
        ostrel::SetTraceSink(Record);
    }
    void TearDown() override {
        ostrel::SetTraceSink(nullptr);
        hidctl::SetTransport(nullptr);
        hidctl::DeleteHidLock();
    }
    // Marks both command reports, to show that an exchange left them alone.
    static void MarkCommandReports() {
        std::memset(hidctl::g_InputPacketBuffer.bytes, 0x5A, sizeof(PacketBuffer));
        std::memset(hidctl::g_OutputPacketBuffer.bytes, 0x5B, sizeof(PacketBuffer));
    }
    static bool CommandReportsMarked() {
        for (size_t i = 0; i < sizeof(PacketBuffer); ++i) {
            if (hidctl::g_InputPacketBuffer.bytes[i] != 0x5A || hidctl::g_OutputPacketBuffer.bytes[i] != 0x5B) return false;
        }
        return true;
    }
    EventWatchingCamera fake;
};

TEST_F(FrameStorage, ACommandHoldsGrabFrameResetOverItsExchange) {
    fake.Reply(Report({0, 0x95, 0x17, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(SetExposureCompensationMagnetite(0x1F40u), 0x01);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(Head(fake.writes[0], 8), (Bytes{0x00, 0x95, 0x17, 0x00, 0x00, 0x1F, 0x40, 0x00}));
    EXPECT_EQ(fake.eventsAtWrite[0], (EventWatchingCamera::EventsAtWrite{false, true}));
    EXPECT_EQ(fake.signals, (std::vector<Signal>{kGrabFrameReset, kGrabFrameSet}));

    // Smile detection in bytes 3 and 4, not 3 and 5; a Get reads them back from the same bytes.
    fake.Reply(Report({0, 0, 0, 0x01, 0x01, 0x09, 0, 0x03}));
    EXPECT_EQ(SetSmileDetectionStateMagnetite(1, 1), 0x03);
    EXPECT_EQ(Head(fake.writes[1], 6), (Bytes{0x00, 0x95, 0x15, 0x01, 0x01, 0x00}));
    unsigned char enable = 0, embed = 0;
    fake.Reply(Report({0, 0, 0, 0x01, 0x07, 0x09, 0, 0x03}));
    EXPECT_EQ(GetSmileDetectionStateMagnetite(&enable, &embed), 0x03);
    EXPECT_EQ(enable, 0x01);
    EXPECT_EQ(embed, 0x07);

    // A failed exchange writes nothing and still sets the event again.
    fake.signals.clear();
    fake.Then(FakeTransport::Answer::TimeOut);
    unsigned int exposure = 77;
    EXPECT_EQ(GetExposureCompensationMagnetite(&exposure), 0);
    EXPECT_EQ(exposure, 77u);
    EXPECT_EQ(fake.signals, (std::vector<Signal>{kGrabFrameReset, kGrabFrameSet}));
    EXPECT_TRUE(fake.grabFrameSignalled);
}

TEST_F(FrameStorage, NoCommandStartsWhileAPreviewRequestIsInFlightOrNothingIsBound) {
    hidctl::SetLastErrorCode(42);
    fake.otherHidCallSignalled = false;  // a preview-frame request holds it reset
    unsigned char v = 9;
    EXPECT_EQ(SetSceneModeMagnetite(1), 0);
    EXPECT_EQ(GetSceneModeMagnetite(&v), 0);
    EXPECT_EQ(StoreFrameMagnetite(1, 0, 0), 0);
    EXPECT_EQ(GetFramebyIndex(1, 2, 3), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 0), 0);
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_TRUE(fake.signals.empty());  // GrabFrameEvent untouched
    EXPECT_EQ(v, 9);
    EXPECT_EQ(hidctl::GetLastErrorCode(), 42u);

    // Without the events (nothing bound) every command of the family returns 0 unsent.
    fake.otherHidCallSignalled = true;
    fake.eventsExist = false;
    EXPECT_EQ(SetSceneModeMagnetite(1), 0);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 1), 0);
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_EQ(hidctl::GetLastErrorCode(), 42u);

    // Nor does the lock's absence crash the grabs that hold it.
    fake.eventsExist = true;
    hidctl::DeleteHidLock();
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 1), 0);
    EXPECT_TRUE(fake.writes.empty());
}

TEST_F(FrameStorage, ThePreviewRequestUsesItsOwnReportsAndHoldsOtherHidCallReset) {
    MarkCommandReports();
    fake.Reply(Report({0, 0x95, 0x1A, 0, 0, 0, 0, 0x24}));
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0x24);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(Head(fake.writes[0], 5), (Bytes{0x00, 0x95, 0x1A, 0x01, 0x00}));
    EXPECT_EQ(fake.eventsAtWrite[0], (EventWatchingCamera::EventsAtWrite{true, false}));
    EXPECT_EQ(fake.signals, (std::vector<Signal>{kOtherHidCallReset, kOtherHidCallSet}));
    EXPECT_TRUE(CommandReportsMarked());
    EXPECT_EQ(hidctl::g_PreviewOutputPacketBuffer.bytes[7], 0x24);

    // A failed preview exchange returns 0 and sets the event again.
    fake.signals.clear();
    fake.Then(FakeTransport::Answer::Empty);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_EQ(fake.signals, (std::vector<Signal>{kOtherHidCallReset, kOtherHidCallSet}));

    // While another command holds GrabFrameEvent reset the request is not sent.
    fake.writes.clear();
    fake.signals.clear();
    fake.grabFrameSignalled = false;
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_TRUE(fake.signals.empty());
}

TEST_F(FrameStorage, TheStillGrabResendsOnceAndCountsOnlyTheFirstReply) {
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x21}));
    fake.Then(FakeTransport::Answer::TimeOut);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GrabStillFrame(5, 6, 0x107, 1), 0x21);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    ASSERT_EQ(fake.writes.size(), 2u);
    const Bytes request{0x00, 0x95, 0x1E, 0x05, 0x06, 0x07, 0x00};
    EXPECT_EQ(Head(fake.writes[0], 7), request);
    EXPECT_EQ(Head(fake.writes[1], 7), request);
    EXPECT_EQ(fake.signals, (std::vector<Signal>{kGrabFrameReset, kGrabFrameSet, kGrabFrameReset, kGrabFrameSet}));

    // The stored-frame request by index is the same request, through the ordinary handshake.
    fake.writes.clear();
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x22}));
    EXPECT_EQ(GetFramebyIndex(5, 6, 7), 0x22);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(Head(fake.writes[0], 7), request);

    // Without the resend flag one request; a failed one returns 0.
    fake.writes.clear();
    fake.Then(FakeTransport::Answer::Empty);
    EXPECT_EQ(GrabStillFrame(5, 6, 7, 0), 0);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(FrameStorage, TheFrameReadyReadKeepsApartFromCommandsEventsAndLock) {
    PacketBuffer report = Report({7, 7, 7});
    // An ordinary camera has no frame-ready interface: 0 at once, nothing read.
    fake.frameReadyScript.push_back(FakeTransport::Step{FakeTransport::Answer::Reply, Report({0, 0, '$'})});
    EXPECT_EQ(GetFrameReadyStatus(report.bytes), 0);
    EXPECT_EQ(fake.frameReadyScript.size(), 1u);

    fake.frameReadyOpen = true;
    hidctl::DeleteHidLock();  // it takes no lock: it runs while commands hold it
    MarkCommandReports();
    PacketBuffer ready = Report({0, 0x11, '#'});
    ready.bytes[64] = 0x64;
    fake.frameReadyScript.front().reply = ready;
    EXPECT_EQ(GetFrameReadyStatus(report.bytes), 1);
    EXPECT_EQ(std::memcmp(report.bytes, ready.bytes, sizeof(report.bytes)), 0);

    // No report within the wait, or a failed read: the caller's buffer stays as it was.
    fake.frameReadyScript.push_back(FakeTransport::Step{FakeTransport::Answer::TimeOut, {}});
    fake.frameReadyScript.push_back(FakeTransport::Step{FakeTransport::Answer::ReadFails, {}});
    fake.frameReadyScript.push_back(FakeTransport::Step{FakeTransport::Answer::Empty, {}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetFrameReadyStatus(report.bytes), 0);
    EXPECT_EQ(std::memcmp(report.bytes, ready.bytes, sizeof(report.bytes)), 0);

    EXPECT_TRUE(CommandReportsMarked());
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_TRUE(fake.signals.empty());
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(FrameStorage, Texts) {
    fake.defaultStep.reply = Report({0, 0, 0, 0x02, 0x03, 0x04, 0x05, 0x01});
    unsigned char a = 0, b = 0, c = 0;
    struct Case {
        int (*call)();
        Lines passed;  // the commands' turn came
        Lines kept;    // a preview request held OtherHidCallEvent throughout
    };
    const Case cases[] = {
        {[] { unsigned char v; return GetAntiFlickerModeMagnetite(&v); },
         {L"GetAntiFlickerModeMagnetite ++\r\n", L"GetAntiFlickerModeMagnetite WaitForSingleObject after\r\n", L"GetAntiFlickerModeMagnetite --\r\n"},
         {L"GetAntiFlickerModeMagnetite ++\r\n", L"GetAntiFlickerModeMagnetite --\r\n"}},
        {[] { unsigned char v; return GetStreamModeMagnetite(&v); },
         {L"GetStreamModeMagnetite ++\r\n", L"GetStreamModeMagnetite WaitForSingleObject after\r\n",
          L" GetStreamModeMagnetite Output buffer index 3 and 7...0x2 0x1 \n ", L"GetStreamModeMagnetite --\r\n"},
         {L"GetStreamModeMagnetite ++\r\n", L"GetStreamModeMagnetite --\r\n"}},
        {[] { unsigned char v, w; return GetSmileDetectionStateMagnetite(&v, &w); },
         {L"GetSmileDetectionStateMagnetite ++\r\n", L"GetSmileDetectionStateMagnetite WaitForSingleObject after\r\n",
          L"GetSmileDetectionStateMagnetite--\r\n"},
         {L"GetSmileDetectionStateMagnetite ++\r\n", L"GetSmileDetectionStateMagnetite--\r\n"}},
        {[] { unsigned char v, w; return GetStillResolutionID(&v, &w); },
         {L"\t GetStillResolutionID ++\r\n", L"GetStillResolutionID WaitForSingleObject after\r\n", L"\t GetStillResolutionID---\r\n"},
         {L"\t GetStillResolutionID ++\r\n", L"\t GetStillResolutionID---\r\n"}},
        {[] { unsigned char v; return GetFrameLimits(1, 2, &v); },
         {L"GetFrameLimits ++ \r\n", L"GetFrameLimits WaitForSingleObject before \r\n", L"GetFrameLimits WaitForSingleObject after\r\n",
          L"GetFrameLimits -- \r\n"},
         {L"GetFrameLimits ++ \r\n", L"GetFrameLimits WaitForSingleObject before \r\n", L"GetFrameLimits -- \r\n"}},
        {[] { return GetFramebyIndex(1, 2, 3); },
         {L"GetFramebyIndex ++ \r\n", L"GetFramebyIndex WaitForSingleObject after\r\n", L"GetFramebyIndex -- \r\n"},
         {L"GetFramebyIndex ++ \r\n", L"GetFramebyIndex -- \r\n"}},
        {[] { return SetFlipModeMagnetite(1); },
         {L"SetFlipModeMagnetite ++\r\n", L"SetFlipModeMagnetite WaitForSingleObject after\r\n"},
         {L"SetFlipModeMagnetite ++\r\n"}},
        {[] { return SetExposureCompensationMagnetite(8000u); }, {L"SetExposureCompensationMagnetite ++\r\n"},
         {L"SetExposureCompensationMagnetite ++\r\n"}},
        {[] { return SetSceneModeMagnetite(1); }, {}, {}},
        {[] { return StoreFrameMagnetite(1, 0, 0); }, {}, {}},
        {[] { return GrabPreviewFrameMagnetite(1); }, {}, {}},
        {[] { return GrabStillFrame(1, 0, 0, 0); }, {}, {}},
    };
    for (const Case& k : cases) {
        fake.otherHidCallSignalled = true;
        g_lines.clear();
        k.call();
        EXPECT_EQ(g_lines, k.passed) << (k.passed.empty() ? "" : std::string(k.passed[0].begin(), k.passed[0].end()));
        fake.otherHidCallSignalled = false;
        g_lines.clear();
        k.call();
        EXPECT_EQ(g_lines, k.kept) << (k.kept.empty() ? "" : std::string(k.kept[0].begin(), k.kept[0].end()));
    }

    // The frame limits: two argument bytes, the value from reply byte 5.
    fake.otherHidCallSignalled = true;
    fake.writes.clear();
    EXPECT_EQ(GetFrameLimits(0x0A, 0x0B, &a), 0x01);
    EXPECT_EQ(Head(fake.writes[0], 6), (Bytes{0x00, 0x95, 0x1F, 0x0A, 0x0B, 0x00}));
    EXPECT_EQ(a, 0x04);
    EXPECT_EQ(GetStillResolutionID(&b, &c), 0x01);
    EXPECT_EQ(b, 0x02);
    EXPECT_EQ(c, 0x03);
}

}  // namespace
