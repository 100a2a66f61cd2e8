// The byte strings the command format is known by, sent through the real exports to a simulated
// camera: request bytes, status byte, out-parameters.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine.h"
#include "hidctl.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::BoundFake;
using hidctl_test::Head;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;

class CommandBytes : public ::testing::Test {
protected:
    BoundFake bound;
    hidctl_test::FakeTransport& fake = bound.fake;
    // The only request written since the test began, its first n bytes.
    Bytes Sent(size_t n) {
        EXPECT_EQ(fake.writes.size(), 1u);
        return fake.writes.empty() ? Bytes{} : Head(fake.writes.back(), n);
    }
    bool RestIsZero(size_t from) {
        const PacketBuffer& r = fake.writes.back();
        for (size_t i = from; i < sizeof(r.bytes); ++i) {
            if (r.bytes[i] != 0) return false;
        }
        return true;
    }
};

TEST_F(CommandBytes, TemplateOnTheLockedFamily) {
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 0x5A});
    EXPECT_EQ(SetSceneModeAgate(12), 0x5A);
    EXPECT_EQ(Sent(4), (Bytes{0x00, 0x69, 0x02, 0x0C}));
    EXPECT_TRUE(RestIsZero(4));
    EXPECT_TRUE(fake.overlappedWrites.back());

    fake.writes.clear();
    SetSceneModeAgate(0x10C);  // only the low byte of a one-byte value
    EXPECT_EQ(Sent(4), (Bytes{0x00, 0x69, 0x02, 0x0C}));

    fake.writes.clear();
    SetExpRoiModeAgate(2, 100, 60, 4);
    EXPECT_EQ(Sent(8), (Bytes{0x00, 0x69, 0x08, 0x02, 0x64, 0x3C, 0x04, 0x00}));

    fake.writes.clear();
    SetExposureCompensationAgate(8000);
    EXPECT_EQ(Sent(7), (Bytes{0x00, 0x69, 0x16, 0x00, 0x00, 0x1F, 0x40}));
    fake.writes.clear();
    SetExposureCompensationAgate(0x01020304);
    EXPECT_EQ(Sent(7), (Bytes{0x00, 0x69, 0x16, 0x01, 0x02, 0x03, 0x04}));

    fake.writes.clear();
    SetSmileDetectionStateAgate(1, 1);
    EXPECT_EQ(Sent(6), (Bytes{0x00, 0x69, 0x14, 0x01, 0x00, 0x01}));

    fake.writes.clear();
    RestoreDefaultAgate();
    EXPECT_EQ(Sent(4), (Bytes{0x00, 0x69, 0x0E, 0x00}));
}

TEST_F(CommandBytes, LockedGetsCopyTheReplyFields) {
    unsigned char m = 0, x = 0, y = 0, w = 0;
    fake.Reply(Report({0, 0, 0, 2, 100, 60, 4, 1}));
    EXPECT_EQ(GetExpRoiModeAgate(&m, &x, &y, &w), 1);
    EXPECT_EQ(Sent(3), (Bytes{0x00, 0x69, 0x07}));
    EXPECT_EQ((Bytes{m, x, y, w}), (Bytes{2, 100, 60, 4}));

    unsigned int value = 0;
    fake.Reply(Report({0, 0, 0, 0x00, 0x00, 0x1F, 0x40, 9}));
    EXPECT_EQ(GetExposureCompensationAgate(&value), 9);
    EXPECT_EQ(value, 8000u);
    fake.Reply(Report({0, 0, 0, 0x01, 0x02, 0x03, 0x04, 9}));
    GetExposureCompensationAgate(&value);
    EXPECT_EQ(value, 0x01020304u);

    // A status byte of 0 reads as failure although the value was written.
    unsigned char scene = 0;
    fake.Reply(Report({0, 0, 0, 12, 0, 0, 0, 0}));
    EXPECT_EQ(GetSceneModeAgate(&scene), 0);
    EXPECT_EQ(scene, 12);
}

TEST_F(CommandBytes, TemplateOnTheInlineFamily) {
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 1});
    struct Case {
        int (*send)();
        Bytes expected;
    };
    const Case cases[] = {
        {[] { return SetFlipModeXenotime(1, 1); }, {0x00, 0x7B, 0x19, 0x01, 0x01}},
        {[] { return SetFlipModeXenotime(1, 0); }, {0x00, 0x7B, 0x19, 0x00, 0x01}},
        {[] { return SetiHDRModeXenotime(3, 5); }, {0x00, 0x7B, 0x10, 0x03, 0x05}},
        {[] { return SetiHDRModeXenotime(2, 5); }, {0x00, 0x7B, 0x10, 0x02, 0x00}},
        {[] { return SetiHDRModeXenotime(1, 7); }, {0x00, 0x7B, 0x10, 0x01, 0x00}},
        {[] { return SetExpRoiModeXenotime(2, 100, 60, 4); }, {0x00, 0x7B, 0x0C, 0x02, 0x64, 0x3C, 0x04}},
        {[] { return SetExpRoiModeXenotime(1, 100, 60, 4); }, {0x00, 0x7B, 0x0C, 0x01, 0x00, 0x00, 0x00}},
        {[] { return SetAFRoiModeXenotime(1, 9, 9, 9); }, {0x00, 0x7B, 0x0A, 0x01, 0x00, 0x00, 0x00}},
        {[] { return SetFocusRectangleMode(1); }, {0x00, 0x7B, 0x13, 0x01}},
        {[] { unsigned char v; return GetFocusRectangleMode(&v); }, {0x00, 0x7B, 0x16, 0x00}},
        {[] { return SetStreamModeBeryl(1); }, {0x00, 0x81, 0x11, 0x01}},
        {[] { unsigned char v; return GetStreamModeBeryl(&v); }, {0x00, 0x81, 0x0F, 0x00}},
        {[] { return SetSmileDetectionStateJasper(1, 1); }, {0x00, 0x80, 0x18, 0x01, 0x01, 0x00}},
        {[] { return SetSmileDetectionStateBeryl(1, 1); }, {0x00, 0x81, 0x18, 0x01, 0x00, 0x01}},
        {[] { return SetSmileDetectionStateTourmalineUSB(1, 5, 1, 7); }, {0x00, 0x8E, 0x12, 0x01, 0x05, 0x01, 0x07}},
        {[] { return SetResetRegAgate(0x0010); }, {0x00, 0x6A, 0x01, 0x6E, 0x30, 0x1A, 0x00, 0x30}},
        {[] { return SetExposureCompensationIolite(0x105); }, {0x00, 0x86, 0x18, 0x05, 0x00}},
        {[] { return SetStreamModeStereo(1); }, {0x00, 0x78, 0x0B, 0x01}},
        {[] { return SetQFactorJasper(10); }, {0x00, 0x80, 0x10, 0x0A}},
        {[] { return SetQFactorJasper(96); }, {0x00, 0x80, 0x10, 0x60}},
        {[] { return SetQFactorJasper(266); }, {0x00, 0x80, 0x10, 0x0A}},
        {[] { return SetFocusPosition(0x1234); }, {0x00, 0x60, 0x04, 0x12, 0x34}},
        {[] { return SetManualExposureValue(0x1234); }, {0x00, 0x65, 0x02, 0x34, 0x12}},
        {[] { unsigned char v; return GetGpioLevel(4, &v); }, {0x00, 0x20, 0x01, 0x14}},
        {[] { unsigned char v; return GetGpioLevel(0, &v); }, {0x00, 0x20, 0x01, 0x14}},
        {[] { unsigned char v; return GetGpioLevel(5, &v); }, {0x00, 0x20, 0x01, 0x00}},
        {[] { unsigned char v; return GetInputGpioLevel(5, &v); }, {0x00, 0x20, 0x04, 0x13}},
        {[] { return SetGpioLevel(0x109, 1); }, {0x00, 0x20, 0x02, 0x02, 0x01}},
        {[] { return SetManualWhiteBalanceGainUnakite(0x12, 0x0123); }, {0x00, 0x7C, 0x12, 0x01, 0x23}},
        {[] { return SetFocusPosition_Unakite(0x03FE); }, {0x00, 0x7C, 0x04, 0x03, 0xFE}},
        {[] { return ResetDeviceXenotime(); }, {0x00, 0x7B, 0xF0, 0x00}},
        {[] { return ResetDevice(); }, {0x00, 0x32, 0x04, 0x00}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        fake.writes.clear();
        cases[i].send();
        EXPECT_EQ(Sent(cases[i].expected.size()), cases[i].expected) << "case " << i;
    }
}

TEST_F(CommandBytes, RefusedValuesSendNothing) {
    const struct {
        int (*send)();
        const char* what;
    } refused[] = {
        {[] { return SetQFactorXenotime(5); }, "Q 5"},
        {[] { return SetQFactorJasper(9); }, "Q 9"},
        {[] { return SetQFactorJasper(97); }, "Q 97"},
        {[] { return SetExposureValueStereo(0); }, "exposure 0"},
        {[] { return SetExposureValueStereo(9); }, "exposure 9"},
        {[] { return SetExposureValueStereo(1000001); }, "exposure 1000001"},
        {[] { return SetExposureValueStereoA(0xFFFFFFFFu); }, "exposure A"},
    };
    ostrel::SetLastErrorCode(1234);
    for (const auto& r : refused) {
        EXPECT_EQ(r.send(), 0) << r.what;
    }
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_EQ(ostrel::GetLastErrorCode(), 1234u);

    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x33});
    for (unsigned int v : {1u, 10u, 1000000u}) {
        fake.writes.clear();
        EXPECT_EQ(SetExposureValueStereo(v), 0x33) << v;  // the exposure status is reply byte 11
        EXPECT_EQ(Sent(7), (Bytes{0x00, 0x78, 0x02, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                  static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}));
    }
}

TEST_F(CommandBytes, ConditionalReplyFieldsAndResults) {
    // Focus position counts only when byte 2 repeats the sub-command.
    unsigned short position = 0xBEEF;
    fake.Reply(Report({0, 0, 0x03, 0x12, 0x34}));
    EXPECT_EQ(GetFocusPosition(&position), 1);
    EXPECT_EQ(position, 0x1234);
    fake.Reply(Report({0, 0, 0x05, 0x56, 0x78}));
    EXPECT_EQ(GetFocusPosition(&position), 0);
    EXPECT_EQ(position, 0x1234);
    fake.Reply(Report({0, 0, 0x04, 0x56, 0x78}));
    EXPECT_EQ(GetFocusPosition_Unakite(&position), 0);
    EXPECT_EQ(position, 0x1234);

    // Focus mode: only 1, 2 and 3 are stored; the result is 1 either way.
    unsigned char mode = 9;
    fake.Reply(Report({0, 0, 0, 7}));
    EXPECT_EQ(GetFocusMode(&mode), 1);
    EXPECT_EQ(mode, 9);
    fake.Reply(Report({0, 0, 0, 3}));
    GetFocusMode(&mode);
    EXPECT_EQ(mode, 3);

    // Exposure region with coordinates for manual mode only; the focus region copies all four.
    unsigned char m = 0xEE, x = 0xEE, y = 0xEE, w = 0xEE;
    fake.Reply(Report({0, 0, 0, 1, 50, 60, 3, 1}));
    GetExpRoiModeXenotime(&m, &x, &y, &w);
    EXPECT_EQ((Bytes{m, x, y, w}), (Bytes{1, 0xEE, 0xEE, 0xEE}));
    fake.Reply(Report({0, 0, 0, 1, 50, 60, 3, 1}));
    GetAFRoiModeXenotime(&m, &x, &y, &w);
    EXPECT_EQ((Bytes{m, x, y, w}), (Bytes{1, 50, 60, 3}));

    // Peridot: low byte first, success marked by a nonzero byte 5.
    unsigned short exposure = 0;
    fake.Reply(Report({0, 0, 0, 0x34, 0x12, 0x00}));
    EXPECT_EQ(GetManualExposureValue(&exposure), 0);
    EXPECT_EQ(exposure, 0x1234);
    fake.Reply(Report({0, 0, 0, 0x34, 0x12, 0x80}));
    EXPECT_EQ(GetManualExposureValue(&exposure), 1);

    // Stereo stream mode: one byte into a 32-bit integer.
    int stream = -1;
    fake.Reply(Report({0, 0, 0, 1, 0, 7}));
    EXPECT_EQ(GetStreamModeStereo(&stream), 7);
    EXPECT_EQ(stream, 1);

    // Firmware versions: the generic layout and the ISP layout.
    unsigned char a = 0, b = 0;
    unsigned short c = 0, d = 0;
    fake.Reply(Report({0, 0, 1, 2, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(ReadFirmwareVersion(&a, &b, &c, &d), 1);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, 0x0102, 0x0304}));
    fake.Reply(Report({0, 0, 9, 5, 6, 0xF7, 0xF8}));
    EXPECT_EQ(ReadISPFirmwareVersion(&a, &b, &c, &d), 1);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{5, 6, 0xF7, 0xF8}));

    // The four 8-bit results: VGA outcome codes and two set commands.
    fake.Reply(Report({0, 0, 3}));
    EXPECT_EQ(EnableCroppedVGAMode(), 3);
    fake.Reply(Report({0, 0, 0, 0, 2}));
    EXPECT_EQ(SetFocusMode(1), 2);
    fake.Reply(Report({0, 0, 0, 0, 1}));
    EXPECT_EQ(SetFocusMode_Unakite(2), 1);
}

}  // namespace
