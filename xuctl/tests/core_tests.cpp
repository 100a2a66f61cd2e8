// Byte layouts, device tests and the focus-status poll of the extension-unit library.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_ids.h"
#include "fakes/fake_clock.h"
#include "focus_poll.h"
#include "layout.h"

namespace xuctl {
namespace {

// A description of `size` bytes (claimed and returned) with `members` from byte 56.
std::vector<uint8_t> Description(uint32_t claimedSize, std::vector<uint8_t> members, size_t actualSize) {
    std::vector<uint8_t> d(actualSize, 0);
    // The claimed size goes into bytes 4 to 7, lowest byte first, so 59 becomes 3B 00 00 00. It is
    // independent of the buffer's real length, which lets a test make the two disagree. A buffer
    // under 8 bytes has no room for the field and gets none.
    if (d.size() >= 8) {
        d[4] = static_cast<uint8_t>(claimedSize);
        d[5] = static_cast<uint8_t>(claimedSize >> 8);
        d[6] = static_cast<uint8_t>(claimedSize >> 16);
        d[7] = static_cast<uint8_t>(claimedSize >> 24);
    }
    // Members that would run past the buffer are dropped, so a short description can be built
    // without writing outside it.
    for (size_t i = 0; i < members.size() && 56 + i < d.size(); ++i) d[56 + i] = members[i];
    return d;
}

// The members lie back to back from byte 56, so the smallest size that covers them is 56 + 3 * 1 =
// 59 or, with two-byte members, 56 + 3 * 2 = 62. Both descriptions here sit exactly on that limit.
TEST(RangeDescription, ReadsStepMinimumMaximumOfOneAndTwoByteMembers) {
    ControlRange range;
    auto soreth = Description(59, {1, 10, 200}, 59);
    ASSERT_TRUE(ReadRangeMembers(soreth.data(), soreth.size(), 1, &range));
    EXPECT_EQ(range.step, 1);
    EXPECT_EQ(range.minimum, 10);
    EXPECT_EQ(range.maximum, 200);

    // Rutile: 16-bit words at 56, 58, 60; the low byte of each counts.
    auto rutile = Description(62, {2, 0, 1, 0, 80, 0x01}, 62);
    // The maximum is stored as 80, 0x01. Read as a full 16-bit word it would be 0x150, so the
    // expected 80 pins down that the high byte is ignored.
    ASSERT_TRUE(ReadRangeMembers(rutile.data(), rutile.size(), 2, &range));
    EXPECT_EQ(range.step, 2);
    EXPECT_EQ(range.minimum, 1);
    EXPECT_EQ(range.maximum, 80);
}

// Two sizes must reach the end of the maximum: the one the description claims and the count of
// bytes that came back. The cases let one or both fall short.
TEST(RangeDescription, RefusesDescriptionsThatDoNotCoverTheMembers) {
    struct Case {
        const char* what;
        uint32_t claimed;
        size_t returned;
        size_t memberSize;
    };
    const Case cases[] = {
        {"claimed size stops before the maximum", 58, 64, 1},
        {"fewer bytes returned than claimed", 59, 58, 1},
        {"Rutile claimed size short by one byte", 61, 64, 2},
        {"only the fixed header came back", 59, 40, 1},
        {"size field itself missing", 0, 6, 1},
    };
    for (const Case& c : cases) {
        // The buffer holds 64 bytes in each case, and what varies is the claimed size and the
        // count passed on. A refusal therefore comes from comparing sizes, not from a buffer that
        // happens to be short.
        auto d = Description(c.claimed, {1, 2, 3, 4, 5, 6}, 64);
        // No member byte is 7, so a minimum still at 7 shows that the refusal left it unwritten.
        ControlRange range{7, 7, 7};
        EXPECT_FALSE(ReadRangeMembers(d.data(), c.returned, c.memberSize, &range)) << c.what;
        EXPECT_EQ(range.minimum, 7) << c.what;
    }
}

// A one-byte default ends at 57, so 57 is accepted and 56 refused, whether the 56 is the claimed
// size or the returned count.
TEST(DefaultDescription, ReadsByte56OnlyWhenCovered) {
    uint8_t value = 0xEE;
    auto ok = Description(57, {42}, 57);
    ASSERT_TRUE(ReadDefaultMember(ok.data(), ok.size(), 1, &value));
    EXPECT_EQ(value, 42);
    value = 0xEE;
    auto claimedShort = Description(56, {42}, 64);
    EXPECT_FALSE(ReadDefaultMember(claimedShort.data(), claimedShort.size(), 1, &value));
    auto returnedShort = Description(57, {42}, 64);
    EXPECT_FALSE(ReadDefaultMember(returnedShort.data(), 56, 1, &value));
    EXPECT_EQ(value, 0xEE);
    // The size field takes up bytes 4 to 7 and needs 8 returned bytes. With 7 the answer is 0, not
    // a number made from the three bytes that did arrive.
    EXPECT_EQ(DescriptionSize(ok.data(), 7), 0u);
}

// The words come in pairs, row before column, with the lowest pair first: D0 02 reads as 0x2D0 and
// 00 05 as 0x500. AfWindowInside takes its arguments the other way round, columns before rows.
TEST(AfWindowRecord, LimitsAreLittleEndianVerticalFirst) {
    AfWindowRecord record{};
    const uint8_t bytes[] = {0x10, 0x00, 0x20, 0x00, 0xD0, 0x02, 0x00, 0x05, 8};
    memcpy(record.data(), bytes, sizeof(bytes));
    const AfWindowLimits limits = ReadAfWindowLimits(record);
    EXPECT_EQ(limits.lowestVertical, 0x10);
    EXPECT_EQ(limits.lowestHorizontal, 0x20);
    EXPECT_EQ(limits.highestVertical, 0x2D0);
    EXPECT_EQ(limits.highestHorizontal, 0x500);
    // The bounds are inclusive, so a window equal to the limits is inside. The calls after it each
    // step one past a single bound.
    EXPECT_TRUE(AfWindowInside(limits, 0x20, 0x500, 0x10, 0x2D0));
    EXPECT_FALSE(AfWindowInside(limits, 0x1F, 0x100, 0x10, 0x100));   // left of the lowest column
    EXPECT_FALSE(AfWindowInside(limits, 0x20, 0x501, 0x10, 0x100));   // right of the highest column
    EXPECT_FALSE(AfWindowInside(limits, 0x20, 0x100, 0x0F, 0x100));   // above the lowest row
    EXPECT_FALSE(AfWindowInside(limits, 0x20, 0x100, 0x10, 0x2D1));   // below the highest row
}

// The arguments arrive columns first, but the record stores ymin, xmin, ymax, xmax, low byte
// first. The eight coordinate bytes all differ, so a swapped word or byte shows up in the
// comparison.
TEST(AfWindowRecord, CustomWindowWritesRowsAndColumnsAndKeepsTheTail) {
    AfWindowRecord record;
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0xA0 + i);
    WriteCustomAfWindow(&record, /*xmin*/ 0x0102, /*xmax*/ 0x0304, /*ymin*/ 0x0506, /*ymax*/ 0x0708);
    const uint8_t expected[] = {0x06, 0x05, 0x02, 0x01, 0x08, 0x07, 0x04, 0x03, 8, 0};
    EXPECT_EQ(0, memcmp(record.data(), expected, sizeof(expected)));
    for (size_t i = 10; i < record.size(); ++i) EXPECT_EQ(record[i], 0xA0 + i);

    // Byte 0 still holds 0x06 from the custom window afterwards: centring clears bytes 8 and 9 and
    // does not rebuild the record from scratch.
    WriteCentredAfWindow(&record);
    EXPECT_EQ(record[8], 0);
    EXPECT_EQ(record[9], 0);
    EXPECT_EQ(record[0], 0x06);
}

// In modes 0 to 3 the low bit is the first axis and the next bit the second. Mode 4 sets neither
// axis, and 0x103 acts as 3 because the part above the low byte is ignored. CombineFlip goes the
// other way for the four valid pairs.
TEST(RutileLayout, FlipModeSplitsAndCombines) {
    struct Case {
        int mode;
        uint8_t first, second;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {0x103, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlipFirstAxisValue(c.mode), c.first) << c.mode;
        EXPECT_EQ(FlipSecondAxisValue(c.mode), c.second) << c.mode;
    }
    EXPECT_EQ(CombineFlip(0, 0), 0);
    EXPECT_EQ(CombineFlip(1, 0), 1);
    EXPECT_EQ(CombineFlip(0, 1), 2);
    EXPECT_EQ(CombineFlip(1, 1), 3);
}

TEST(RutileLayout, ExposurePositionIsSecondThenFirstLowByteFirst) {
    const auto bytes = EncodeExposurePosition(0x1234, 0x5678);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
    // Wider values are cut to 16 bits: 0x12345 keeps 0x2345, sent as 45 23, and -1 becomes FF FF.
    EXPECT_EQ(EncodeExposurePosition(0x12345, -1), (std::array<uint8_t, 4>{0xFF, 0xFF, 0x45, 0x23}));
}

// Register addresses go out low byte first where they are passed as one number, as with 0x0196
// becoming 96 01.
TEST(SodaliteLayout, Packets) {
    EXPECT_EQ(EepromReadPacket(0x0196), (RegisterPacket{0xA0, 0x96, 0x01, 0x00}));
    // A read drops the value it is given: 0x55 does not appear in the packet, while the write
    // below carries its 0x80 in byte 6.
    EXPECT_EQ(SensorRegisterPacket(kSensorRead, 0x3029, 0x55),
              (SensorPacket{0x78, 0x02, 0x01, 0x29, 0x30, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(SensorRegisterPacket(kSensorWrite, 0x3028, 0x80),
              (SensorPacket{0x79, 0x02, 0x01, 0x28, 0x30, 0x00, 0x80, 0x00, 0x00}));
    EXPECT_EQ(KeyStatusReadPacket(), (RegisterPacket{0x00, 0x07, 0x81, 0x00}));
    EXPECT_EQ(KeyStatusClearPacket(0x06), (RegisterPacket{0x20, 0x07, 0x81, 0x06}));
    EXPECT_EQ(OutputRegisterPacket(0x22), (RegisterPacket{0x20, 0x3C, 0xB0, 0x22}));
    EXPECT_EQ(SensorModePacket(), (RegisterPacket{0x20, 0x02, 0x81, 0x09}));
    // Nine bytes, all defined: the request with bytes 0 and 3 cleared, then zeros.
    EXPECT_EQ(SensorModeFollowUpPacket(), (SensorPacket{0x00, 0x02, 0x81, 0x00, 0, 0, 0, 0, 0}));
}

// Bit 0 and bit 1 trade places and bit 2 stays. The five higher bits are dropped, so 0xF8 maps to
// 0.
TEST(SodaliteLayout, KeyBitMapSwapsTheLowTwoBits) {
    EXPECT_EQ(MapKeyStatus(0x00), 0x00);
    EXPECT_EQ(MapKeyStatus(0x01), 0x02);
    EXPECT_EQ(MapKeyStatus(0x02), 0x01);
    EXPECT_EQ(MapKeyStatus(0x04), 0x04);
    EXPECT_EQ(MapKeyStatus(0x07), 0x07);
    EXPECT_EQ(MapKeyStatus(0xF8), 0x00);
    EXPECT_EQ(CombineSensorId(0x56, 0x40), 0x5640);
}

TEST(SodaliteLayout, FocusCommandsAndStatusMapping) {
    EXPECT_EQ(FocusModeCommand(1), 8);
    EXPECT_EQ(FocusModeCommand(2), 4);
    EXPECT_EQ(FocusModeCommand(3), 3);
    EXPECT_EQ(FocusModeCommand(4), 0);
    EXPECT_EQ(FocusModeCommand(0x101), 8);  // the low byte counts

    struct Case {
        uint8_t reg, state;
        bool again;
        uint32_t pause;
    };
    // Zero is the one reading here that asks for another poll. 0x60 and 0x01 are final too, but
    // carry a pause of 100 ms with state 0.
    const Case cases[] = {{0x70, 1, false, 0}, {0x7F, 1, false, 0}, {0x10, 6, false, 0}, {0x30, 6, false, 0},
                          {0x60, 0, false, 100}, {0x01, 0, false, 100}, {0x00, 5, true, 0}};
    for (const Case& c : cases) {
        const FocusStatusOutcome o = MapFocusStatus(c.reg);
        EXPECT_EQ(o.state, c.state) << int(c.reg);
        EXPECT_EQ(o.keepPolling, c.again) << int(c.reg);
        EXPECT_EQ(o.pauseMs, c.pause) << int(c.reg);
    }
}

// Bytes 3, 4 give build 0x0304 in the first layout and 0x0403 in the second. The second layout's
// extra field joins two low-byte-first words with the earlier word on top: 5, 6 is 0x0605 and 7, 8
// is 0x0807, giving 0x06050807.
TEST(FirmwareLayout, PrehniteHighByteFirstRhyoliteMixedOrder) {
    const FirmwareVersion p = DecodePrehniteFirmware({1, 2, 0x03, 0x04});
    EXPECT_EQ(p.major, 1);
    EXPECT_EQ(p.minor, 2);
    EXPECT_EQ(p.build, 0x0304);
    const FirmwareVersion r = DecodeRhyoliteFirmware({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(r.major, 1);
    EXPECT_EQ(r.minor, 2);
    EXPECT_EQ(r.build, 0x0403);
    EXPECT_EQ(r.extra, 0x06050807u);
}

// The upper-case tags are found in lower-case paths and the cut text comes back in upper case. A
// missing tag gives an empty string, and a path that ends early gives what is left, here two
// characters.
TEST(DeviceIds, CutsFourCharactersAfterTheTags) {
    EXPECT_EQ(CutId(L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#7&1", L"VID_"), L"2E7C");
    EXPECT_EQ(CutId(L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#7&1", L"PID_"), L"C02C");
    EXPECT_EQ(CutId(L"no tags here", L"PID_"), L"");
    EXPECT_EQ(CutId(L"usb#vid_2e", L"VID_"), L"2E");
}

// Vendor and product must both fit: C011 passes with 04B4 and fails with 2E7C. A path lacking
// either tag is refused.
TEST(DeviceIds, DeviceTestsUpperCaseThePathAndMatchTheirFamily) {
    struct Case {
        const wchar_t* path;
        DeviceTest test;
        bool accepted;
    };
    const Case cases[] = {
        {L"usb#vid_04b4&pid_c011&mi_00", DeviceTest::Kyanite, true},
        {L"usb#vid_2e7c&pid_c011&mi_00", DeviceTest::Kyanite, false},
        {L"usb#vid_2e7c&pid_c017", DeviceTest::Rutile, true},
        {L"usb#vid_2e7c&pid_c01a", DeviceTest::Rutile, true},
        {L"usb#vid_2e7c&pid_c01f", DeviceTest::Rutile, true},
        {L"usb#vid_2e7c&pid_c023", DeviceTest::Sodalite, true},
        {L"usb#vid_2e7c&pid_c024", DeviceTest::Sodalite, true},
        {L"usb#vid_2e7c&pid_c028", DeviceTest::Prehnite, true},
        {L"usb#vid_2e7c&pid_c02c", DeviceTest::Rhyolite, true},
        {L"usb#vid_2e7c&pid_c02c", DeviceTest::Prehnite, false},
        {L"usb#vid_04b4&pid_c02c", DeviceTest::Rhyolite, false},
        {L"usb#pid_c02c", DeviceTest::Rhyolite, false},
        {L"usb#vid_2e7c", DeviceTest::Rhyolite, false},
        {L"", DeviceTest::Rhyolite, false},
    };
    for (const Case& c : cases) {
        std::wstring path = c.path;
        // The test rewrites the path in place, so it gets a writable, terminated copy. Even the
        // empty path then has one element to point at.
        std::vector<wchar_t> buffer(path.begin(), path.end());
        buffer.push_back(L'\0');
        EXPECT_EQ(PassesDeviceTest(c.test, buffer.data(), buffer.size()), c.accepted) << std::string(path.begin(), path.end());
        // This also runs for refused paths: the upper-casing happens whatever the verdict.
        for (wchar_t ch : buffer) EXPECT_FALSE(ch >= L'a' && ch <= L'z');
    }
}

TEST(DeviceIds, MakerDeviceComparesTheGivenProductWithoutRegardToCase) {
    // The first call changes this array, so the later calls start from a path already in upper
    // case.
    wchar_t path[] = L"usb#vid_2e7c&pid_c02c";
    EXPECT_TRUE(IsMakerDevice(path, 260, L"c02c"));
    EXPECT_STREQ(path, L"USB#VID_2E7C&PID_C02C");
    EXPECT_FALSE(IsMakerDevice(path, 260, L"B131"));
    EXPECT_FALSE(IsMakerDevice(path, 260, L""));
    EXPECT_FALSE(IsMakerDevice(nullptr, 260, L"C02C"));
}

TEST(DeviceIds, UpperCaseStopsAtTheCapacityOfAnUnterminatedBuffer) {
    wchar_t text[6] = {L'a', L'b', L'c', L'd', L'e', L'f'};
    UpperCaseInPlace(text, 4);
    // The length is given because the array has no terminator; the last two letters show that
    // nothing past the capacity was changed.
    EXPECT_EQ(std::wstring(text, 6), L"ABCDef");
}

// A capacity of 5 leaves room for four characters and the terminator. False reports a cut or a
// null source, and a null source still leaves a valid empty string.
TEST(CopyBounded, CutsAndTerminates) {
    wchar_t out[5];
    EXPECT_TRUE(CopyBounded(out, 5, L"abcd"));
    EXPECT_STREQ(out, L"abcd");
    EXPECT_FALSE(CopyBounded(out, 5, L"abcdefgh"));
    EXPECT_STREQ(out, L"abcd");
    EXPECT_FALSE(CopyBounded(out, 5, nullptr));
    EXPECT_STREQ(out, L"");
}

using xuctl_test::FakeClock;

// Two zero readings cost one 500 ms pause each; the third, 0x10, settles as state 6 without a
// further pause.
TEST(FocusPoll, ReadsUntilTheRegisterSettles) {
    FakeClock clock;
    std::vector<uint8_t> readings = {0, 0, 0x10};
    size_t next = 0;
    uint8_t state = 0xEE;
    const auto result = PollFocusStatus(
        [&](uint8_t* v) {
            *v = readings[next++];
            return true;
        },
        clock, 500, &state);
    EXPECT_EQ(result, FocusPollResult::Settled);
    EXPECT_EQ(state, 6);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500}));
}

// The 100 ms comes from the status mapping, not from the poll interval, which is 0 here.
TEST(FocusPoll, FocusFailurePausesAndAnswersZero) {
    FakeClock clock;
    uint8_t state = 0xEE;
    EXPECT_EQ(PollFocusStatus([](uint8_t* v) { *v = 0x40; return true; }, clock, 0, &state),
              FocusPollResult::Settled);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100}));
}

// Two readings of zero succeed before the third read fails. The state keeps its 0xEE, so the poll
// does not store a running state between readings.
TEST(FocusPoll, AFailedReadEndsThePollWithoutAState) {
    FakeClock clock;
    int reads = 0;
    uint8_t state = 0xEE;
    EXPECT_EQ(PollFocusStatus(
                  [&](uint8_t* v) {
                      *v = 0;
                      return ++reads < 3;
                  },
                  clock, 500, &state),
              FocusPollResult::ReadFailed);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(state, 0xEE);
}

// Giving up does store a state, 5, unlike a failed read. The caller can tell it from a settled
// poll by the result.
TEST(FocusPoll, ARegisterStuckAtZeroGivesUpAfterTheLimit) {
    // With pauses (Cinnabar) the limit is reached through the clock's sleeps.
    FakeClock clock;
    uint8_t state = 0;
    EXPECT_EQ(PollFocusStatus([](uint8_t* v) { *v = 0; return true; }, clock, 500, &state),
              FocusPollResult::StillRunning);
    EXPECT_EQ(state, 5);
    // The fake clock starts at 1000, so the difference is the time spent in pauses.
    EXPECT_EQ(clock.now - 1000, kFocusPollLimitMs);

    // Without pauses (Marcasite) the time the reads themselves take counts.
    FakeClock busy;
    int reads = 0;
    EXPECT_EQ(PollFocusStatus(
                  [&](uint8_t* v) {
                      // Each read costs 2 ms on a clock that nothing else moves, so without
                      // counting read time this poll would never end.
                      busy.now += 2;
                      ++reads;
                      *v = 0;
                      return true;
                  },
                  busy, 0, &state),
              FocusPollResult::StillRunning);
    // After n reads 2n ms have passed. Stopping at half the limit means the time is measured from
    // before the first read.
    EXPECT_EQ(reads, static_cast<int>(kFocusPollLimitMs / 2));
    EXPECT_TRUE(busy.sleeps.empty());
}

}  // namespace
}  // namespace xuctl
