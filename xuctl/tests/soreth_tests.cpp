// Soreth camera (Dovran module) controls.
#include <cstring>

#include "xu_fixture.h"

namespace xuctl_test {
namespace {

// Fixture that binds a Soreth camera before each test and can load its window control, selector 3,
// with a known record. Tests of the window controls call SetWindow first, because those controls
// start by reading that record.
class Soreth : public XuTest {
protected:
    void SetUp() override {
        XuTest::SetUp();
        ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    }
    // Window limits: rows 0..719, columns 0..1279 unless given; mode byte 8; a tail of 10..19.
    void SetWindow(uint16_t lowRow = 0, uint16_t lowColumn = 0, uint16_t highRow = 719, uint16_t highColumn = 1279,
                   uint8_t mode = 8) {
        // The record starts with four 16-bit words, low byte first, with the row ahead of the
        // column in each pair. The default highest row 719 is 0x02CF, so bytes 4 and 5 become CF
        // 02.
        std::vector<uint8_t> record(20, 0);
        const uint16_t words[] = {lowRow, lowColumn, highRow, highColumn};
        for (int i = 0; i < 4; ++i) {
            record[2 * i] = static_cast<uint8_t>(words[i]);
            record[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        record[8] = mode;
        // A nonzero byte 9 lets a test see that a window request writes it to 0. The distinct tail
        // values below show whether bytes 10 to 19 are carried over unchanged.
        record[9] = 0x77;
        for (int i = 10; i < 20; ++i) record[i] = static_cast<uint8_t>(i);
        unit->SetValue(kSorethUnit, 3, record);
    }
};

TEST_F(Soreth, SettersSendTheLowByteOnTheirSelector) {
    const std::pair<int(__cdecl*)(int), ULONG> setters[] = {
        {SetLedFlashValue, 15}, {SetAutoExpLock, 5},   {SetJPEGQValue, 6},          {SetFlickerMode, 7},
        {SetAEMeteringMode, 8}, {SetAWBLock, 9},       {SetCAFScanRange, 10},       {SetManualFocusPosition, 11},
        {SetAutoFocusMode, 12}, {SetAWBPresetMode, 13}, {SetAFROICAFLockMode, 14},
    };
    for (const auto& setter : setters) {
        unit->log.clear();
        // 0x305 has bits above the low byte, so the 0x05 expected below proves the cut. The
        // streamed selector names the failing setter, since the checks run in a loop.
        EXPECT_EQ(setter.first(0x305), 1) << setter.second;
        ASSERT_EQ(unit->log.size(), 1u);
        EXPECT_EQ(unit->log[0].flags, kSet);
        EXPECT_EQ(unit->log[0].id, setter.second);
        EXPECT_EQ(unit->log[0].sent, std::vector<uint8_t>{0x05});  // exactly one byte
    }
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(SetAFROICAFLockMode(1), 0);
}

TEST_F(Soreth, FirmwareRecordIsCopiedWholeOnlyOnSuccess) {
    std::vector<uint8_t> record(41);
    // The values run from 0x80 to 0xA8 and so never equal the 0xEE filler; a byte that was not
    // copied shows up as a mismatch.
    for (int i = 0; i < 41; ++i) record[i] = static_cast<uint8_t>(0x80 + i);
    unit->SetValue(kSorethUnit, 16, record);
    BYTE out[42];
    memset(out, 0xEE, sizeof(out));
    ASSERT_EQ(GetFirmwareVersion(out), 1);
    EXPECT_EQ(0, memcmp(out, record.data(), 41));
    // The buffer is one byte longer than the 41-byte record, so this byte detects a copy that runs
    // past the end.
    EXPECT_EQ(out[41], 0xEE);

    memset(out, 0xEE, sizeof(out));
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(GetFirmwareVersion(out), 0);
    for (BYTE b : out) ASSERT_EQ(b, 0xEE);
}

TEST_F(Soreth, WindowModeAndCentring) {
    SetWindow(0, 0, 719, 1279, 8);
    BYTE mode = 0;
    ASSERT_EQ(GetAutoFocusROIMode(&mode), 1);
    EXPECT_EQ(mode, 8);

    unit->log.clear();
    // The centred mode is a read, a change and a write back: the limits and the tail must return
    // exactly as they were read, with only bytes 8 and 9 set to 0.
    const std::vector<uint8_t> before = unit->Value(kSorethUnit, 3);
    ASSERT_EQ(SetAFROICenteredMode(), 1);
    ASSERT_EQ(unit->log.size(), 2u);
    EXPECT_EQ(unit->log[0].flags, kGet);
    std::vector<uint8_t> expected = before;
    expected[8] = 0;
    expected[9] = 0;
    EXPECT_EQ(unit->log[1].sent, expected);

    // Only the get fails here. Without the current record there is nothing valid to write back, so
    // no set may follow.
    unit->fail = [](const LoggedRequest& r) { return r.flags == kGet ? E_FAIL : S_OK; };
    unit->log.clear();
    EXPECT_EQ(SetAFROICenteredMode(), 0);
    EXPECT_EQ(unit->Since(0, kSet).size(), 0u);
}

TEST_F(Soreth, CustomWindowInsideTheLimitsIsSentAndReadBack) {
    // The stored mode is 0, so the 8 expected in the request can only come from the call.
    SetWindow(10, 20, 700, 1200, 0);
    ASSERT_EQ(SetAFROICustomMode(/*xmin*/ 20, /*xmax*/ 1200, /*ymin*/ 10, /*ymax*/ 700), 1);
    const auto sets = unit->Since(0, kSet);
    ASSERT_EQ(sets.size(), 1u);
    // The arguments come as x pair, then y pair, but the record interleaves them: lowest row 10,
    // lowest column 20, highest row 700 (0x02BC, sent BC 02), highest column 1200 (0x04B0, sent B0
    // 04).
    const std::vector<uint8_t> expected = {10, 0, 20, 0, 0xBC, 0x02, 0xB0, 0x04, 8, 0,
                                           10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(sets[0].sent, expected);
    EXPECT_EQ(unit->log.back().flags, kGet);  // the read-back
}

TEST_F(Soreth, CustomWindowOutsideTheLimitsIsRefusedWithoutASet) {
    SetWindow(10, 20, 700, 1200, 0);
    // Each of the first four windows breaks one limit by exactly 1. The limits themselves are
    // allowed, as the test above sends a window equal to them.
    const std::array<std::array<uint16_t, 4>, 5> outside = {{
        {19, 100, 10, 100},   // xmin left of the lowest column
        {20, 1201, 10, 100},  // xmax right of the highest column
        {20, 100, 9, 100},    // ymin above the lowest row
        {20, 100, 10, 701},   // ymax below the highest row
        {0, 0, 0, 0},         // the restore's window, with lowest values above 0
    }};
    for (const auto& w : outside) {
        unit->log.clear();
        EXPECT_EQ(SetAFROICustomMode(w[0], w[1], w[2], w[3]), 0);
        EXPECT_TRUE(unit->Since(0, kSet).empty());
    }
    // With lowest values of 0 the same all-zero window lies on the limits and is accepted, so its
    // refusal above depended on the limits and not on the zeros.
    SetWindow(0, 0, 719, 1279, 0);
    unit->log.clear();
    EXPECT_EQ(SetAFROICustomMode(0, 0, 0, 0), 1);
    EXPECT_EQ(unit->Since(0, kSet).size(), 1u);
}

TEST_F(Soreth, RestoreDefaultsWalksEveryControlInOrder) {
    const ULONG order[] = {15, 5, 13, 11, 9, 7, 6, 12, 10, 3, 8, 14};
    for (ULONG selector : order) {
        // Each default differs by selector, such as 115 for selector 15, while the current values
        // are 0. A byte sent can therefore only come from the default of its own control.
        unit->SetDescription(kSorethUnit, selector, KSPROPERTY_TYPE_DEFAULTVALUES,
                             MakeDescription(57, {static_cast<uint8_t>(selector == 3 ? 0 : selector + 100)}, 57));
        // Selector 3 needs the full 20-byte window record, which SetWindow stores after the loop.
        if (selector != 3) unit->SetValue(kSorethUnit, selector, {0});
    }
    SetWindow(0, 0, 719, 1279, 8);
    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(RestoreDefaultValueDovran(), 1);
    const auto sets = unit->Since(0, kSet);
    ASSERT_EQ(sets.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(sets[i].id, order[i]);
        if (order[i] == 3) {
            // The stored mode is 8, so a 0 here shows that the default was applied rather than the
            // current value sent again.
            EXPECT_EQ(sets[i].sent[8], 0);  // default 0: centred
        } else {
            EXPECT_EQ(sets[i].sent, std::vector<uint8_t>{static_cast<uint8_t>(order[i] + 100)});
        }
    }
    EXPECT_TRUE(Contains(capture.Lines(),
                         L"RestoreDefaultValueDovran :: GetVideoControlDefault for CX3_UVC_XU_VC_LED_CONTROL"));
}

TEST_F(Soreth, RestoreDefaultsGoesOnPastAFailedControlAndReportsIt) {
    // Selector 3 is left out on purpose, so it has no default to read. The other eleven must still
    // produce one set each.
    for (ULONG selector : {15, 5, 13, 11, 9, 7, 6, 12, 10, 8, 14}) {
        unit->SetDescription(kSorethUnit, selector, KSPROPERTY_TYPE_DEFAULTVALUES, MakeDescription(57, {1}, 57));
        unit->SetValue(kSorethUnit, selector, {0});
    }
    // Window control without a default: the others are still restored, the walk answers 0.
    EXPECT_EQ(RestoreDefaultValueDovran(), 0);
    EXPECT_EQ(unit->Since(0, kSet).size(), 11u);

    // A window default of 8 asks for the custom window (0,0,0,0).
    unit->SetDescription(kSorethUnit, 3, KSPROPERTY_TYPE_DEFAULTVALUES, MakeDescription(57, {8}, 57));
    SetWindow(0, 0, 719, 1279, 0);
    unit->log.clear();
    EXPECT_EQ(RestoreDefaultValueDovran(), 1);
    bool windowSent = false;
    for (const auto& r : unit->Since(0, kSet)) {
        // Byte 6 is the low byte of the highest column. The stored 1279 (0x04FF) has 0xFF there,
        // so a 0 shows that the limits were replaced by the requested window.
        if (r.id == 3) windowSent = r.sent[8] == 8 && r.sent[0] == 0 && r.sent[6] == 0;
    }
    EXPECT_TRUE(windowSent);
}

}  // namespace
}  // namespace xuctl_test
