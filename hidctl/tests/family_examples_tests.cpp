// The byte strings and results the later model families are known by, and their odd members:
// the temperature log, the I2C pass-through, the custom focus region, the barcode camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hidctl.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Head;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;

// The recorder is declared ahead of the binding, so it is constructed first and destroyed last,
// and is in place for as long as the fake is bound. Tests queue replies on the fake, call an
// export and then look at the recorded writes, the out-parameters or the traced lines. GoogleTest
// creates the fixture anew for each test, so queued steps and writes do not carry over.
class Families : public ::testing::Test {
protected:
    hidctl_test::TraceRecorder recorder;
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
    // Gives the first n bytes of the newest write. With nothing sent it returns an empty list, so
    // a comparison fails in the normal way instead of reading the back of an empty vector.
    Bytes Last(size_t n) { return fake.writes.empty() ? Bytes{} : Head(fake.writes.back(), n); }
};

TEST_F(Families, RequestBytes) {
    // Bytes 7 and 8 are both 1 because the status sits in byte 7 for the Gypsum replies below and
    // in byte 8 for the Hematite ones.
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 1, 1});
    // The expected bytes are a prefix, and whatever follows them in the report is not compared. A
    // trailing zero is therefore written out where it matters, as in the Orpiment ROI, whose
    // coordinates must be zero in mode 1 and are sent in mode 2.
    const struct {
        int (*send)();
        Bytes expected;
    } cases[] = {
        {[] { return RestoreDefaultRhodonite(); }, {0x00, 0x9F, 0x05, 0x00}},
        {[] { return RestoreDefaultLazurite(); }, {0x00, 0x9A, 0xFF, 0x00}},
        {[] { return SetExpRoiModeLazurite(1, 40, 50, 3); }, {0x00, 0x9A, 0x08, 1, 40, 50, 3}},
        {[] { return SetExpRoiModeOrpiment(1, 40, 50, 3); }, {0x00, 0xAE, 0x0C, 1, 0, 0, 0}},
        {[] { return SetExpRoiModeOrpiment(2, 40, 50, 3); }, {0x00, 0xAE, 0x0C, 2, 40, 50, 3}},
        {[] { return SetExpRoiModeZircon(1, 40, 50, 3); }, {0x00, 0x99, 0x0C, 1, 40, 50, 3}},
        {[] { return SetiHDRModeBasalt(2, 7); }, {0x00, 0xA9, 0x10, 2, 0}},
        {[] { return SetiHDRModeZircon(2, 7); }, {0x00, 0x99, 0x10, 2, 7}},
        {[] { return SetSmileDetectionStateOrpiment(1, 1); }, {0x00, 0xAE, 0x21, 1, 1, 0}},
        {[] { return SetSmileDetectionStateBasalt(1, 1); }, {0x00, 0xA9, 0x21, 1, 0, 1}},
        {[] { return SetAntiFlickerModeBasalt(2); }, {0x00, 0xA9, 0x27, 2}},
        {[] { return RestoreDefaultZircon(); }, {0x00, 0x99, 0x17, 0}},
        {[] { return SetQFactorBasalt(10); }, {0x00, 0xA9, 0x12, 10}},
        {[] { return SetQFactorBasalt(96); }, {0x00, 0xA9, 0x12, 96}},
        {[] { return SetAutoGainLimitGypsum(100, 200); }, {0x00, 0xB0, 0x10, 0x00, 0x64, 0x00, 0xC8}},
        {[] { return SetBrightnessGypsum(0x1234); }, {0x00, 0xB0, 0x0C, 0x12, 0x34}},
        {[] { return SetUART_Quillo_Barcode(1); }, {0x00, 0xB6, 0x01, 1}},
        {[] { unsigned char v; return GetUART_Quillo_Barcode(&v); }, {0x00, 0xB6, 0x02, 0}},
        {[] { return RestoreDefault_Quillo_Barcode(); }, {0x00, 0xB6, 0x3C, 1}},
        {[] { return SaveSettings_Quillo_Barcode(); }, {0x00, 0xB6, 0x3D, 1}},
        {[] { return SetExposureCompensationAndesite(300); }, {0x00, 0xB9, 0x18, 0x2C, 0}},
        {[] { return SetAFRoiMode_Enstatite(1, 40, 50, 3); }, {0x00, 0xB1, 0x0A, 1, 0, 0, 0}},
        {[] { return SetExpRoiMode_Enstatite(1, 40, 50, 3); }, {0x00, 0xB1, 0x08, 1, 40, 50, 3}},
        {[] { return SetFlipModeGypsum(3); }, {0x00, 0xB0, 0x06, 3}},
        {[] { return SetFlipModeDiopside(3); }, {0x00, 0xB0, 0x06, 3}},
        {[] { return SaveConfigurationSpinel(); }, {0x00, 0x42, 0x01, 0}},
        {[] { return SetAutoFocusROICentreModeHematite(); }, {0x00, 0xAD, 0x18, 0, 0, 0}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // Without this, a command that sends nothing would be compared with the request of the
        // case before it.
        fake.writes.clear();
        cases[i].send();
        EXPECT_EQ(Last(cases[i].expected.size()), cases[i].expected) << "case " << i;
    }
    fake.writes.clear();
    // Together with 10 and 96 in the table, these two calls fix both ends of the accepted range:
    // one step outside returns 0 and sends nothing.
    EXPECT_EQ(SetQFactorBasalt(9), 0);
    EXPECT_EQ(SetQFactorBasalt(97), 0);
    EXPECT_TRUE(fake.writes.empty());
}

TEST_F(Families, RepliesOfTheOddShapes) {
    unsigned short first = 0, second = 0;
    // High byte first, bytes 3-4 hold 100 and bytes 5-6 hold 200. The export hands them out
    // crossed over, so the first result is 200.
    fake.Reply(Report({0, 0, 0, 0x00, 0x64, 0x00, 0xC8, 1}));
    EXPECT_EQ(GetAutoGainLimitGypsum(&first, &second), 1);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 100);

    unsigned char a = 0, b = 0;
    unsigned short c = 0;
    unsigned int d = 0;
    fake.Reply(Report({0, 7, 8, 0x34, 0x12, 0x00, 0x00, 0x01, 0x2C}));
    EXPECT_EQ(ReadFirmwareVersionBarcode(&a, &b, &c, &d), 1);
    // The four results have different widths and are widened to unsigned so that one comparison
    // covers them. Bytes 34 12 are read low byte first as 0x1234, and 00 00 01 2C high byte first
    // as 300.
    EXPECT_EQ((std::vector<unsigned>{a, b, c, d}), (std::vector<unsigned>{7, 8, 0x1234, 300}));

    int exposure = -1;
    fake.Reply(Report({0, 0, 0, 0x01, 0x02, 0, 0x09, 0x77}));
    EXPECT_EQ(GetExposureValue_Quillo_Barcode(&exposure), 0x09);  // status in byte 6, not 7
    EXPECT_EQ(exposure, 0x0102);

    unsigned char mode = 0;
    fake.Reply(Report({0, 0, 0, 2, 0, 0, 0, 0x07, 0x08}));
    // Byte 7 holds 0x07 and byte 8 holds 0x08, so the result tells which of them was used as the
    // status.
    EXPECT_EQ(GetAutoFocusROIModeHematite(&mode), 0x08);
    // The read uses sub-command 0x17 with zero in byte 3, where the custom-region command sends 1
    // to set the mode.
    EXPECT_EQ(Last(4), (Bytes{0x00, 0xAD, 0x17, 0x00}));
    EXPECT_EQ(mode, 2);
}

TEST_F(Families, EpidoteTemperatureLog) {
    PacketBuffer reply{};
    // Each byte holds its own position, so the results below name the reply bytes they came from.
    for (int i = 3; i <= 42; ++i) reply.bytes[i] = static_cast<uint8_t>(i);
    // Overwrites value 0 with 00 00 01 2C, which is 300 with the high byte first.
    reply.bytes[7] = 0x00; reply.bytes[8] = 0x00; reply.bytes[9] = 0x01; reply.bytes[10] = 0x2C;
    reply.bytes[43] = 0x5D;
    fake.Reply(reply);
    unsigned char bytes[8] = {};
    unsigned int values[8] = {};
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0x5D);
    EXPECT_EQ(Last(3), (Bytes{0x00, 0xA8, 0x1E}));
    EXPECT_EQ(values[0], 300u);
    // Elements 0 and 3 come from bytes 3 and 6, elements 4 and 7 from bytes 23 and 26: the eight
    // single bytes lie in two groups of four, with the first four values between them.
    EXPECT_EQ((Bytes{bytes[0], bytes[3], bytes[4], bytes[7]}), (Bytes{3, 6, 23, 26}));
    // 0x1B to 0x1E are positions 27 to 30, directly after the second group of single bytes. Value
    // 7 ends at position 42, just before the status in byte 43.
    EXPECT_EQ(values[4], 0x1B1C1D1Eu);
    EXPECT_EQ(values[7], 0x2728292Au);

    fake.Then(FakeTransport::Answer::Empty);
    // Replaces the 300 from the successful call with a marker, so the check below shows that the
    // failed exchange did not store anything there.
    values[0] = 1;
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0);
    EXPECT_EQ(values[0], 1u);
}

TEST_F(Families, VarisciteI2cPassThrough) {
    std::vector<unsigned char> buffer(64, 0xEE);
    PacketBuffer reply{};
    for (int i = 0; i < 65; ++i) reply.bytes[i] = static_cast<uint8_t>(i);
    // Answers both exchanges of a command, so the expected result of 2 is simply reply byte 2.
    fake.defaultStep.reply = reply;
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x300A, 62, buffer.data()), 2);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 7), (Bytes{0x00, 0x80, 0x36, 0x30, 0x0A, 62, 0}));
    EXPECT_EQ(Head(fake.writes[1], 4), (Bytes{0x00, 0x82, 0x00, 0x00}));
    EXPECT_EQ(buffer[0], 3);
    // The last byte read is report byte 3 + 61 = 64, the end of the 65-byte report. That makes 62
    // the largest read.
    EXPECT_EQ(buffer[61], 64);
    EXPECT_EQ(buffer[62], 0xEE);

    fake.writes.clear();
    // 3 + 63 would be 66 bytes, one too many. The address phase gets the same reply as in the
    // 62-byte read, so the length alone keeps the second request back.
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x300A, 63, buffer.data()), 0);
    EXPECT_EQ(fake.writes.size(), 1u);  // the address phase only

    fake.writes.clear();
    std::vector<unsigned char> data(64, 0x5A);
    EXPECT_EQ(WriteI2CVariscite(0x36, 0x300A, 63, data.data()), 2);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[1], 3), (Bytes{0x00, 0x81, 0x5A}));
    // Data begins at byte 2, so 63 bytes end exactly at byte 64, and a 64th would not fit.
    EXPECT_EQ(fake.writes[1].bytes[64], 0x5A);
    fake.writes.clear();
    EXPECT_EQ(WriteI2CVariscite(0x36, 0x300A, 64, data.data()), 0);
    EXPECT_EQ(fake.writes.size(), 1u);

    fake.writes.clear();
    // The queued step takes precedence over the default reply for one exchange, here the address
    // phase. The data request must then not be sent.
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x300A, 4, buffer.data()), 0);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(Families, HematiteCustomFocusRegion) {
    fake.Then(FakeTransport::Answer::TimeOut);  // the mode exchange fails: the region goes out all the same
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x07, 0x44}));
    // The timeout is queued first and so meets the mode exchange. The result 0x44 is byte 8 of the
    // region reply.
    EXPECT_EQ(SetAutoFocusROICustomModeVantorHematite(0x1112, 0x1314, 0x1516, 0x1718), 0x44);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 5), (Bytes{0x00, 0xAD, 0x17, 0x01, 0x00}));
    // Each 16-bit argument is split low byte first, so 0x1112 is sent as 12 11.
    EXPECT_EQ(Head(fake.writes[1], 12), (Bytes{0x00, 0xAD, 0x18, 0x00, 0x12, 0x11, 0x14, 0x13, 0x16, 0x15, 0x18, 0x17}));
}

TEST_F(Families, Texts) {
    // A reference to the recorder's own list, which is not cleared during the test. The comparison
    // therefore covers everything traced since the fixture was set up.
    auto& lines = hidctl_test::TraceRecorder::Lines();
    fake.defaultStep.reply = Report({0, 1, 2, 3, 4, 5, 6, 7});
    unsigned char v = 0;
    int i = 0;
    // The order of these calls is the order of the expected lines, so a call added or moved here
    // changes the list below as well. GetEffectsModeZircon and GetBrightness_Garnet add no line,
    // and the Andesite Get traces two lines where its Set traces one.
    SetExpRoiModeOrpiment(2, 40, 50, 3);
    SetFaceDetectionRectOrpiment(1, 0, 1);
    GetEffectsModeZircon(&v);
    RestoreDefaultEnstatite();
    GetREDledstatus_Quillo_Barcode(&v);
    GetExposureCompensationAndesite(&v);
    SetExposureCompensationAndesite(1);
    SetBrightness_Garnet(1);
    GetBrightness_Garnet(&i);
    EXPECT_EQ(lines, (std::vector<std::wstring>{
                         L"SetExpRoiModeOrpiment::Write File Passed\r\n",
                         L"SetExpRoiModeOrpiment:InputPacketBuffer = 0xae 0xc 0x2 0x28 0x32 0x3 0x0 0x0 \r\n",
                         L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 3 d\r\n",
                         L"hidctl: SetFaceDetectionRectOrpiment: Write File Passed\r\n",
                         L"RestoreDefaultEnstatite::Write File Passed\r\n", L"RestoreDefaultEnstatite:g_OutputPacketBuffer[7]  0x7\r\n",
                         L"RestoreDefaultEnstatite:iStatus 7\r\n",
                         L"GetREDledstatus_Quillo_Barcode...\r\n", L"g_OutputPacketBuffer 3",
                         L"GetExposureCompensationAndesite_USB ++\r\n", L"GetExposureCompensationAndesite_USB --\r\n",
                         L"SetExposureCompensationAndesite_USB ++\r\n", L"Output buffer values 1 2 3 4 5 6 7\n"}));
    // Reply byte 3 is the low byte of the value and holds 3, and no higher byte of the reply is
    // mixed in.
    EXPECT_EQ(i, 3);
}

}  // namespace
