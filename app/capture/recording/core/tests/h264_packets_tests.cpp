// Typing, keying, bit rate and timestamps of the H.264 recording's packets.
#include <gtest/gtest.h>

#include <vector>

#include "recording/h264_packets.h"

using namespace recording;

TEST(H264Packets, FrameTypeFromTheByteAfterTheFirstStartCode) {
    struct Case {
        std::vector<uint8_t> bytes;
        int type;
    };
    const Case cases[] = {
        {{0, 0, 1, 0x65, 0x88, 0, 0}, 0},             // IDR slice, three-byte start code
        {{0, 0, 0, 1, 0x65, 0x88, 0}, 0},             // IDR slice, four-byte start code
        {{0, 0, 0, 1, 0x61, 0x9a, 0}, 1},             // non-IDR slice
        {{0, 0, 0, 1, 0x01, 0x9a, 0}, 2},             // non-IDR slice, no reference
        {{0, 0, 1, 0xB6, 0x40, 0, 0}, 1},             // MPEG-4 part 2: top bits of the next byte
        {{0, 0, 1, 0xB6, 0xC0, 0, 0}, 3},
        {{0, 0, 0, 1, 0x67, 0x4d, 0}, -1},            // sequence parameter set
        {{0, 0, 0, 1, 0x09, 0x10, 0}, -1},            // access-unit delimiter
        {{1, 2, 3, 4, 5, 6, 7}, -1},                  // no start code
        {{0, 0, 0, 1, 0x65, 0x88}, -1},               // six bytes: too short to look at
        {{}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PacketFrameType(c.bytes.data(), c.bytes.size()), c.type) << ::testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(PacketFrameType(nullptr, 100), -1);
}

TEST(H264Packets, KeyFramesAreIdrSlicesAndWhateverIsNotRecognised) {
    EXPECT_TRUE(IsKeyFrameType(-1));
    EXPECT_TRUE(IsKeyFrameType(0));
    EXPECT_FALSE(IsKeyFrameType(1));
    EXPECT_FALSE(IsKeyFrameType(2));
}

TEST(H264Packets, BitRateIsAThirdOfThePixelsPerFrameTimeTruncated) {
    EXPECT_EQ(StreamBitRate(1280, 720, 30), 10240);
    EXPECT_EQ(StreamBitRate(1920, 1080, 30), 23040);
    EXPECT_EQ(StreamBitRate(640, 480, 7), 14628);  // 14628.57...
}

TEST(H264Packets, TimestampsCountElapsedPeriodsAndAlwaysIncrease) {
    // The first packet after an open: nothing elapsed, last 0 -> 1.
    EXPECT_EQ(NextPacketTimestamp(0, 0, 1, 30, 0), 1);
    // One second at 30 fps after the first packet: 30 periods.
    EXPECT_EQ(NextPacketTimestamp(10, 1000, 1, 30, 5), 30);
    // Two packets in one clock tick: n and n + 1, never the same value.
    EXPECT_EQ(NextPacketTimestamp(3, 40, 1, 25, 1), 2);
    EXPECT_EQ(NextPacketTimestamp(4, 40, 1, 25, 2), 3);
    // A clock that went nowhere still moves the timestamp on.
    EXPECT_EQ(NextPacketTimestamp(7, 0, 1, 25, 9), 10);
}
