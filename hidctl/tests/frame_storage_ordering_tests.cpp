// The frame-storage camera's ordering as the simulated camera sees it at the moment each request
// is written: which event is held reset then, that a failed exchange gives the event back, that
// the frame-ready read needs neither the lock nor the command reports, and that a refused turn
// leaves the caller's error code alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/exchange.h"
#include "hidctl.h"
#include "ostrel/last_error.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Report;

// Remembers, for every request written, whether each event was signalled at that moment.
class EventWatchingCamera : public FakeTransport {
public:
    struct Events {
        bool grabFrame;
        bool otherHidCall;
        bool operator==(const Events& o) const { return grabFrame == o.grabFrame && otherHidCall == o.otherHidCall; }
    };
    std::vector<Events> atWrite;
    bool WriteOverlapped(const uint8_t* report, uint32_t waitMs) override {
        atWrite.push_back({grabFrameSignalled, otherHidCallSignalled});
        return FakeTransport::WriteOverlapped(report, waitMs);
    }
};

class FrameStorageOrdering : public ::testing::Test {
protected:
    void SetUp() override {
        hidctl::SetTransport(&fake);
        hidctl::CreateHidLock();
        ostrel::SetLastErrorCode(0);
    }
    void TearDown() override {
        hidctl::SetTransport(nullptr);
        hidctl::DeleteHidLock();
    }
    EventWatchingCamera fake;
};

TEST_F(FrameStorageOrdering, EachRequestGoesOutWithItsOwnEventHeldReset) {
    using Events = EventWatchingCamera::Events;
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 0x01});
    unsigned char v = 0;
    EXPECT_EQ(GetSceneModeMagnetite(&v), 0x01);
    EXPECT_EQ(StoreFrameMagnetite(1, 0, 0), 0x01);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 0), 0x01);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0x01);
    EXPECT_EQ(fake.atWrite, (std::vector<Events>{{false, true}, {false, true}, {false, true}, {true, false}}));
    EXPECT_TRUE(fake.grabFrameSignalled);
    EXPECT_TRUE(fake.otherHidCallSignalled);

    // A preview exchange that fails gives OtherHidCallEvent back all the same.
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_TRUE(fake.otherHidCallSignalled);
}

TEST_F(FrameStorageOrdering, TheFrameReadyReadNeedsNeitherTheLockNorTheCommandReports) {
    fake.frameReadyOpen = true;
    fake.frameReadyScript.push_back({FakeTransport::Answer::Reply, Report({0, 0x11, '#'})});
    hidctl::DeleteHidLock();  // as good as held by a command on the other thread
    std::memset(hidctl::g_InputPacketBuffer.bytes, 0x5A, sizeof(PacketBuffer));
    std::memset(hidctl::g_OutputPacketBuffer.bytes, 0x5B, sizeof(PacketBuffer));
    unsigned char report[65] = {};
    EXPECT_EQ(GetFrameReadyStatus(report), 1);
    EXPECT_EQ(report[2], '#');
    for (size_t i = 0; i < sizeof(PacketBuffer); ++i) {
        ASSERT_EQ(hidctl::g_InputPacketBuffer.bytes[i], 0x5A);
        ASSERT_EQ(hidctl::g_OutputPacketBuffer.bytes[i], 0x5B);
    }
    EXPECT_TRUE(fake.signals.empty());
    EXPECT_TRUE(fake.writes.empty());
}

TEST_F(FrameStorageOrdering, ARefusedTurnLeavesTheErrorCodeAlone) {
    ostrel::SetLastErrorCode(42);
    fake.otherHidCallSignalled = false;
    unsigned char v = 9;
    EXPECT_EQ(GetFrameLimits(1, 2, &v), 0);
    EXPECT_EQ(GrabStillFrame(1, 2, 3, 1), 0);  // the resend waits its turn as well
    fake.otherHidCallSignalled = true;
    fake.grabFrameSignalled = false;
    EXPECT_EQ(GrabPreviewFrameMagnetite(1), 0);
    EXPECT_EQ(v, 9);
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_EQ(ostrel::GetLastErrorCode(), 42u);
}

}  // namespace
