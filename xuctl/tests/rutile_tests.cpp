// Rutile camera controls.
#include <cstring>

#include "xu_fixture.h"

namespace xuctl_test {
namespace {

// Fixture that binds a Rutile camera through its Init export before each test. Bind clears the
// request log afterwards, so log[0] in a test is the first request that the test itself caused.
class Rutile : public XuTest {
protected:
    void SetUp() override {
        XuTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no control is
        // exercised on a camera that is not bound.
        ASSERT_EQ(Bind(InitExtensionUnitRutile, kRutilePath), 1);
    }
};

TEST_F(Rutile, PlainControlsReadAndWriteTwoBytesOnTheirSelector) {
    struct Control {
        int(__cdecl* set)(int);
        int(__cdecl* get)(BYTE*);
        ULONG selector;
    };
    const Control controls[] = {
        {SetQFactorValueRutile, GetQFactorValueRutile, 1}, {SetBitrateValueRutile, GetBitrateValueRutile, 2},
        {SetHDRModeRutile, GetHDRModeRutile, 3},           {SetGaintypeRutile, GetGaintypeRutile, 4},
        {SetDeNoiseValueRutile, GetDeNoiseValueRutile, 8}, {SetH264ValueRutile, GetH264ValueRutile, 9},
        {SetDewarpMode, GetDewarpMode, 10},                {SetExposureModeRutile, GetExposureModeRutile, 12},
        {SetWindowSizeRutile, GetWindowSizeRutile, 14},    {SetCBRModeRutile, GetCBRModeRutile, 17},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.selector);
        // The second byte 0x99 must not leak into the result: for selector 1 the unit holds {41,
        // 0x99} and the getter has to answer 41.
        unit->SetValue(kRutileUnit, c.selector, {static_cast<uint8_t>(c.selector + 40), 0x99});
        BYTE value = 0;
        ASSERT_EQ(c.get(&value), 1);
        EXPECT_EQ(value, c.selector + 40);
        unit->log.clear();
        // The argument has a bit above the low byte, so a setter that passed it on would be
        // caught: for selector 17 it is 0x111, and the bytes sent must be {0x11, 0}.
        ASSERT_EQ(c.set(0x100 + static_cast<int>(c.selector)), 1);
        ASSERT_EQ(unit->log.size(), 1u);
        EXPECT_EQ(unit->log[0].id, c.selector);
        EXPECT_EQ(unit->log[0].sent, (std::vector<uint8_t>{static_cast<uint8_t>(c.selector), 0}));
    }
}

TEST_F(Rutile, RestoreDefaultWritesOneToSelectorSix) {
    ASSERT_EQ(RestoreDefaultRutile(), 1);
    EXPECT_EQ(unit->log.back().id, 6u);
    EXPECT_EQ(unit->log.back().sent, (std::vector<uint8_t>{1, 0}));
}

TEST_F(Rutile, FlipModeWritesBothAxes) {
    struct Case {
        int mode;
        uint8_t first, second;
    };
    // Bit 0 of the mode goes to selector 15 and bit 1 to selector 16, so 2 sends 0 and then 1.
    // Mode 4 has neither bit and sends zero to both.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}};
    for (const Case& c : cases) {
        unit->log.clear();
        ASSERT_EQ(SetFlipModeRutile(c.mode), 1);
        ASSERT_EQ(unit->log.size(), 2u);
        EXPECT_EQ(unit->log[0].id, 15u);
        EXPECT_EQ(unit->log[0].sent, (std::vector<uint8_t>{c.first, 0}));
        EXPECT_EQ(unit->log[1].id, 16u);
        EXPECT_EQ(unit->log[1].sent, (std::vector<uint8_t>{c.second, 0}));
    }
    // The first axis refused: the second is left as it was.
    unit->log.clear();
    unit->fail = [](const LoggedRequest& r) { return r.id == 15 ? E_FAIL : S_OK; };
    EXPECT_EQ(SetFlipModeRutile(3), 0);
    // The refused request is itself logged, so a size of 1 means that nothing was sent to selector
    // 16.
    EXPECT_EQ(unit->log.size(), 1u);
}

TEST_F(Rutile, FlipModeReadsBothAxes) {
    // Each row holds the byte at selector 15, the byte at selector 16 and the mode expected from
    // them, first + 2 * second: {0, 1} reads as 2.
    const uint8_t combos[4][3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
    for (const auto& c : combos) {
        unit->SetValue(kRutileUnit, 15, {c[0], 0});
        unit->SetValue(kRutileUnit, 16, {c[1], 0});
        BYTE mode = 0xEE;
        ASSERT_EQ(GetFlipModeRutile(&mode), 1);
        EXPECT_EQ(mode, c[2]);
    }
    // Either read failing must leave the caller's byte at its 0xEE marker, even when the other
    // axis could be read.
    for (ULONG failing : {15u, 16u}) {
        unit->fail = [failing](const LoggedRequest& r) { return r.id == failing ? E_FAIL : S_OK; };
        BYTE mode = 0xEE;
        EXPECT_EQ(GetFlipModeRutile(&mode), 0);
        EXPECT_EQ(mode, 0xEE);
    }
}

TEST_F(Rutile, ExposurePositionIsSentSecondCoordinateFirstLowByteFirst) {
    ASSERT_EQ(SetExpROICoordRutile(0x1234, 0x5678), 1);
    ASSERT_EQ(unit->log.size(), 1u);
    EXPECT_EQ(unit->log[0].flags, kSet);
    EXPECT_EQ(unit->log[0].id, 13u);
    // The second argument 0x5678 leads as 78 56, then the first, 0x1234, follows as 34 12.
    EXPECT_EQ(unit->log[0].sent, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));

    ostrel_testing::DebugOutputCapture capture;
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(SetExpROICoordRutile(1, 2), 0);
    EXPECT_TRUE(Contains(capture.Lines(), L"Unable to Set ExpROI Coordinate values 80004005\n"));
}

TEST_F(Rutile, FirmwareVersionReachesTheCallerOnlyOnSuccess) {
    unit->SetValue(kRutileUnit, 7, {1, 2, 3, 4});
    // The fifth byte is a guard: it must still be 0xEE after the call, which shows that the copy
    // stops after the four bytes stored.
    BYTE version[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(GetFirmwareVersionRutile(7, version), 1);
    EXPECT_EQ(0, memcmp(version, "\x01\x02\x03\x04\xEE", 5));

    // The camera fails the read after writing part of the data: nothing of it reaches the caller.
    BYTE untouched[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(GetFirmwareVersionRutile(7, untouched), 0);
    EXPECT_EQ(0, memcmp(untouched, "\xEE\xEE\xEE\xEE", 4));
    EXPECT_TRUE(Contains(capture.Lines(), L"GetFirmwareVersion:: Unable to obtain extension unit 80004005\n"));
}

}  // namespace
}  // namespace xuctl_test
