// The later model families through their exports: the byte strings their documentation gives
// (the table-driven sweep checks the tables against the generator's reading of the same tables;
// these check the tables against the documented requests), the hand-written two-exchange and
// array commands, and the commands with texts of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/last_error.h"
#include "hidctl.h"
#include "ostrel/trace.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Head;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::wstring>;

// Text captured from the commands under test. The trace sink is a free function with no fixture to
// write to, so the lines are kept at namespace scope, and SetUp empties them so that one test
// never sees another's text. The tests with texts also clear them before each call they compare.
Lines g_lines;
// Copies the text into a new string, so the pointer needs to be valid for the length of the call
// and no longer. It must point to a terminated string.
void Record(const wchar_t* text) { g_lines.emplace_back(text); }

// Cuts each wide character down to a char, which is enough for the ASCII texts here. The result
// goes into failure messages and takes no part in a comparison.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// GoogleTest builds a new fixture for each test, so queued replies, recorded writes and switches
// such as writeFails or open start afresh. The error code and the trace sink live outside the
// fixture, which is why SetUp and TearDown handle them by hand.
class Families : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the fake is already bound when the default reply
    // is stored.
    void SetUp() override {
        hidctl::SetLastErrorCode(0);
        g_lines.clear();
        ostrel::SetTraceSink(Record);
        // Answers exchanges for which a test queues nothing. Bytes 3 to 8 hold 0x31 to 0x36, all
        // different and non-zero.
        fake.defaultStep.reply = Report({0, 0, 0, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36});
    }
    // Detaches the sink before the fixture's members are destroyed, so text traced after the test
    // body no longer reaches g_lines.
    void TearDown() override { ostrel::SetTraceSink(nullptr); }
    hidctl_test::BoundFake bound;
    // A short name for the fake inside bound, not a copy. It must stay declared after bound, which
    // owns the object.
    FakeTransport& fake = bound.fake;
};

// Documented requests: the first bytes each export sends; the rest of the report is zero.
TEST_F(Families, DocumentedRequests) {
    // The call is a plain function pointer, so the lambdas cannot capture. Out-parameters are
    // therefore locals inside each lambda, and what they receive is dropped because the request
    // alone is under test.
    struct Case {
        const char* what;
        int (*call)();
        Bytes head;
        bool overlapped;  // the locked exchange (else a blocking write)
    };
    // Heads start with report byte 0 and may stop before trailing zeros, since the loop checks the
    // remainder. Gypsum and Garnet values go high byte first: 100 and 200 become 00 64 00 C8, and
    // 1000000 is 0x000F4240, sent as 00 0F 42 40. Andesite keeps the low byte alone: 300 is
    // 0x012C, so 0x2C is sent, followed by zero.
    const Case cases[] = {
        {"Rhodonite factory defaults", [] { return RestoreDefaultRhodonite(); }, {0, 0x9F, 0x05}, true},
        {"Lazurite factory defaults", [] { return RestoreDefaultLazurite(); }, {0, 0x9A, 0xFF}, true},
        {"Lazurite ROI whatever the mode", [] { return SetExpRoiModeLazurite(1, 9, 9, 9); }, {0, 0x9A, 0x08, 1, 9, 9, 9}, true},
        {"Lazurite four-byte smile", [] { return SetSmileDetectionStateLazurite(1, 2, 3, 4); }, {0, 0x9A, 0x12, 1, 2, 3, 4}, true},
        {"Epidote stream mode and lock", [] { return SetStreamModeEpidote(1, 1); }, {0, 0xA8, 0x1C, 1, 1}, true},
        {"Realgar brightness", [] { return SetAvgBrightnessRealgar(5); }, {0, 0xA2, 0x0F, 5}, true},
        {"Hematite centred focus region", [] { return SetAutoFocusROICentreModeHematite(); }, {0, 0xAD, 0x18, 0}, true},
        {"Halite burst", [] { return SetBurstLengthHalite(3); }, {0, 0xAF, 0x1B, 3}, true},
        {"Basalt Q factor 10", [] { return SetQFactorBasalt(10); }, {0, 0xA9, 0x12, 10}, false},
        {"Basalt Q factor 96", [] { return SetQFactorBasalt(96); }, {0, 0xA9, 0x12, 96}, false},
        {"Orpiment ROI, auto", [] { return SetExpRoiModeOrpiment(1, 40, 50, 3); }, {0, 0xAE, 0x0C, 1, 0, 0, 0}, false},
        {"Orpiment ROI, manual", [] { return SetExpRoiModeOrpiment(2, 40, 50, 3); }, {0, 0xAE, 0x0C, 2, 40, 50, 3}, false},
        {"Zircon ROI whatever the mode", [] { return SetExpRoiModeZircon(1, 40, 50, 3); }, {0, 0x99, 0x0C, 1, 40, 50, 3}, false},
        {"Basalt iHDR value only for mode 3", [] { return SetiHDRModeBasalt(2, 7); }, {0, 0xA9, 0x10, 2, 0}, false},
        {"Zircon iHDR value always", [] { return SetiHDRModeZircon(2, 7); }, {0, 0x99, 0x10, 2, 7}, false},
        {"Orpiment smile in bytes 3 and 4", [] { return SetSmileDetectionStateOrpiment(1, 1); }, {0, 0xAE, 0x21, 1, 1, 0}, false},
        {"Basalt smile in bytes 3 and 5", [] { return SetSmileDetectionStateBasalt(1, 1); }, {0, 0xA9, 0x21, 1, 0, 1}, false},
        {"Basalt anti-flicker", [] { return SetAntiFlickerModeBasalt(2); }, {0, 0xA9, 0x27, 2}, false},
        {"Zircon factory defaults", [] { return RestoreDefaultZircon(); }, {0, 0x99, 0x17, 0}, false},
        {"Gypsum gain limits", [] { return SetAutoGainLimitGypsum(100, 200); }, {0, 0xB0, 0x10, 0x00, 0x64, 0x00, 0xC8}, true},
        {"Gypsum brightness", [] { return SetBrightnessGypsum(0x1234); }, {0, 0xB0, 0x0C, 0x12, 0x34, 0}, true},
        {"Gypsum flip", [] { return SetFlipModeGypsum(3); }, {0, 0xB0, 0x06, 3}, true},
        {"Diopside flip", [] { return SetFlipModeDiopside(3); }, {0, 0xB0, 0x06, 3}, true},
        {"Diopside ROI", [] { return SetExpRoiMode_Diopside(1, 2, 3, 4); }, {0, 0xB0, 0x08, 1, 2, 3, 4}, false},
        {"barcode UART set", [] { return SetUART_Quillo_Barcode(1); }, {0, 0xB6, 0x01, 1}, true},
        {"barcode UART get", [] { unsigned char v; return GetUART_Quillo_Barcode(&v); }, {0, 0xB6, 0x02, 0}, true},
        {"barcode factory defaults", [] { return RestoreDefault_Quillo_Barcode(); }, {0, 0xB6, 0x3C, 1, 0}, false},
        {"barcode save", [] { return SaveSettings_Quillo_Barcode(); }, {0, 0xB6, 0x3D, 1, 0}, true},
        {"barcode firmware", [] { unsigned char a, b; unsigned short c; unsigned int d; return ReadFirmwareVersionBarcode(&a, &b, &c, &d); },
         {0, 0x40, 0x00, 0}, true},
        {"Andesite exposure, low byte", [] { return SetExposureCompensationAndesite(300); }, {0, 0xB9, 0x18, 0x2C, 0}, true},
        {"Andesite factory defaults", [] { return SetDefaultAndesite(); }, {0, 0xB9, 0xFF}, true},
        {"Enstatite focus ROI, auto", [] { return SetAFRoiMode_Enstatite(1, 40, 50, 3); }, {0, 0xB1, 0x0A, 1, 0, 0, 0}, false},
        {"Enstatite exposure ROI", [] { return SetExpRoiMode_Enstatite(1, 40, 50, 3); }, {0, 0xB1, 0x08, 1, 40, 50, 3}, false},
        {"Fluorite factory defaults", [] { return RestoreDefault_Fluorite(); }, {0, 0xB5, 0xFF}, false},
        {"Garnet maximum exposure", [] { return SetMaxExposureCompensation_Garnet(1000000u); }, {0, 0xBA, 0x12, 0x00, 0x0F, 0x42, 0x40}, true},
        {"Wulfenite wake on motion", [] { return SetWakeOnMotionWulfenite(1); }, {0, 0xBE, 0x20, 1}, true},
        {"Spinel gain mode", [] { return SetGainModeSpinel(0, 48); }, {0, 0xBF, 0x06, 0, 48}, true},
        {"Spinel save", [] { return SaveConfigurationSpinel(); }, {0, 0x42, 0x01, 0}, true},
    };
    for (const Case& c : cases) {
        fake.writes.clear();
        c.call();
        // An assertion that ends the test, because the lines below index the first write and would
        // read past an empty list.
        ASSERT_EQ(fake.writes.size(), 1u) << c.what;
        EXPECT_EQ(Head(fake.writes[0], c.head.size()), c.head) << c.what;
        // Starts right behind the documented head. For a Q factor the head is four bytes, so
        // everything from byte 4 to the end of the report must be zero, which catches stale data
        // left from an earlier request.
        for (size_t i = c.head.size(); i < sizeof(PacketBuffer); ++i) ASSERT_EQ(fake.writes[0].bytes[i], 0) << c.what << " byte " << i;
        // Unlike the writes, this list is not cleared between cases, so the newest entry is the
        // one that belongs to this call.
        EXPECT_EQ(fake.overlappedWrites.back(), c.overlapped) << c.what;
    }
    // Q factors outside 10..96 are refused before anything is sent.
    fake.writes.clear();
    EXPECT_EQ(SetQFactorBasalt(9), 0);
    EXPECT_EQ(SetQFactorOrpiment(97), 0);
    SetQFactorZircon(0x160);  // low byte 0x60 = 96 is sent
    // The count covers the three calls together: 9 and 97 added nothing, and the Zircon call added
    // one. As a full int 0x160 is 352 and outside the range, so the limit is applied to the low
    // byte.
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(fake.writes[0].bytes[3], 0x60);
}

// Each reply is queued just before the call that consumes it, so a new check must keep that
// pairing or the later calls get the wrong bytes.
TEST_F(Families, DocumentedReplies) {
    // Gain limits come back swapped: bytes 5-6 to the first out-parameter.
    fake.Reply(Report({0, 0, 0, 0x00, 0x64, 0x00, 0xC8, 0x01}));
    // Both values arrive high byte first. Bytes 3-4 are 0x0064 = 100 and bytes 5-6 are 0x00C8 =
    // 200, so the first result is 200, although the Set export sends its first argument in bytes
    // 3-4.
    unsigned short first = 0, second = 0;
    EXPECT_EQ(GetAutoGainLimitGypsum(&first, &second), 1);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 100);

    // The barcode camera's firmware layout and its exposure value (reply byte 6 is the status).
    fake.Reply(Report({0, 0x0A, 0x0B, 0x34, 0x12, 0x00, 0x00, 0x01, 0x2C}));
    unsigned char major = 0, minor = 0;
    unsigned short build = 0;
    unsigned int revision = 0;
    EXPECT_EQ(ReadFirmwareVersionBarcode(&major, &minor, &build, &revision), 1);
    EXPECT_EQ(major, 0x0A);
    EXPECT_EQ(minor, 0x0B);
    // Two byte orders meet in one reply. The build takes bytes 3-4 low byte first, 34 12 giving
    // 0x1234, while the revision takes bytes 5-8 high byte first, 00 00 01 2C giving 300.
    EXPECT_EQ(build, 0x1234);
    EXPECT_EQ(revision, 300u);
    fake.Reply(Report({0, 0, 0, 0x12, 0x34, 0, 0x06, 0x07}));
    int exposure = -1;
    // Bytes 6 and 7 differ on purpose of the check: a status read from byte 7 would return 0x07
    // and fail here.
    EXPECT_EQ(GetExposureValue_Quillo_Barcode(&exposure), 0x06);
    EXPECT_EQ(exposure, 0x1234);

    // Brightness, contrast and gain fill a whole 32-bit int.
    fake.Reply(Report({0, 0, 0, 0x08, 0, 0, 0, 0x01}));
    // Starting from -1 sets all 32 bits. If the export stored just the low byte, the upper bits
    // would stay set and the result would not equal 8.
    int brightness = -1;
    EXPECT_EQ(GetBrightness_Garnet(&brightness), 1);
    EXPECT_EQ(brightness, 8);

    // Manual-mode coordinates: the exposure ROI copies x, y and size only for mode 2, the focus
    // ROI always.
    unsigned char mode = 0, x = 0x77, y = 0x77, size = 0x77;
    fake.Reply(Report({0, 0, 0, 0x01, 0x10, 0x20, 0x30, 0x01}));
    EXPECT_EQ(GetExpRoiModeBasalt(&mode, &x, &y, &size), 1);
    EXPECT_EQ(Bytes({mode, x, y, size}), (Bytes{0x01, 0x77, 0x77, 0x77}));
    fake.Reply(Report({0, 0, 0, 0x01, 0x10, 0x20, 0x30, 0x01}));
    EXPECT_EQ(GetAFRoiModeBasalt(&mode, &x, &y, &size), 1);
    EXPECT_EQ(Bytes({mode, x, y, size}), (Bytes{0x01, 0x10, 0x20, 0x30}));

    // The Hematite focus-region mode reports its status in reply byte 8.
    fake.Reply(Report({0, 0, 0, 0x02, 0, 0, 0, 0x07, 0x09}));
    EXPECT_EQ(GetAutoFocusROIModeHematite(&mode), 0x09);
    EXPECT_EQ(mode, 0x02);
}

// The reply holds two groups, each of four single bytes followed by four 32-bit values. Bytes 3-6
// and 7-22 fill the first half of the two arrays, bytes 23-26 and 27-42 the second half, and byte
// 43 is the status that is returned.
TEST_F(Families, TemperatureLog) {
    PacketBuffer reply{};
    for (int i = 0; i < 4; ++i) {
        reply.bytes[3 + i] = static_cast<uint8_t>(0x10 + i);
        reply.bytes[23 + i] = static_cast<uint8_t>(0x20 + i);
    }
    // The values are sent high byte first: 00 00 01 2C is 300. The first and last slots are filled
    // to pin both ends of the layout, value 0 at byte 7 and value 7 at byte 39.
    const uint8_t first[] = {0x00, 0x00, 0x01, 0x2C};
    const uint8_t last[] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(reply.bytes + 7, first, 4);
    std::memcpy(reply.bytes + 39, last, 4);
    reply.bytes[7 + 4] = 0xFF;  // value 1 starts with 0xFF
    reply.bytes[43] = 0x05;
    fake.Reply(reply);
    unsigned char bytes[8] = {};
    unsigned int values[8] = {};
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0x05);
    EXPECT_EQ(Head(fake.writes[0], 4), (Bytes{0x00, 0xA8, 0x1E, 0x00}));
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23}));
    EXPECT_EQ(values[0], 300u);
    // Byte 11 is the top byte of value 1, so 0xFF there must come out as 0xFF000000 with the three
    // lower bytes zero.
    EXPECT_EQ(values[1], 0xFF000000u);
    EXPECT_EQ(values[7], 0x12345678u);

    // A failed exchange leaves both arrays alone.
    fake.Then(FakeTransport::Answer::TimeOut);
    // Filled with 9 so that a partial write or a clearing to zero would show.
    unsigned char keptBytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    unsigned int keptValues[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(GetSessionTemperatureEpidote(keptBytes, keptValues), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(keptBytes[i], 9);
        EXPECT_EQ(keptValues[i], 9u);
    }
}

// A pass-through command takes two exchanges: sub-command 0x80 sends the address and length, then
// 0x82 fetches data or 0x81 sends it. The status is reply byte 2, and the result comes from the
// second exchange.
TEST_F(Families, I2cPassThrough) {
    PacketBuffer data = Report({0, 0, 0x44});
    // Each data byte equals its position in the report, so a copy from the wrong offset cannot
    // match. Byte 2 keeps the status 0x44.
    for (size_t i = 3; i < sizeof(data.bytes); ++i) data.bytes[i] = static_cast<uint8_t>(i);
    // Queued first because it answers the address phase. Its status 0x01 differs from the data
    // phase's 0x44, which shows whose status is returned.
    fake.Reply(Report({0, 0, 0x01}));
    fake.Reply(data);
    unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof(buffer));
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x1234, 62, buffer), 0x44);
    ASSERT_EQ(fake.writes.size(), 2u);
    // The 16-bit argument goes high byte first, 0x1234 as 12 34, and the length follows it in byte
    // 5.
    EXPECT_EQ(Head(fake.writes[0], 7), (Bytes{0x00, 0x80, 0x36, 0x12, 0x34, 62, 0x00}));
    EXPECT_EQ(Head(fake.writes[1], 3), (Bytes{0x00, 0x82, 0x00}));
    EXPECT_EQ(std::memcmp(buffer, data.bytes + 3, 62), 0);
    // The buffer is larger than the request, so the untouched byte 62 shows that the copy stops
    // after exactly 62 bytes.
    EXPECT_EQ(buffer[62], 0xEE);

    // 63 bytes do not fit the reply: the address phase goes out, the data request does not.
    fake.writes.clear();
    std::memset(buffer, 0xEE, sizeof(buffer));
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x1234, 63, buffer), 0);
    EXPECT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(buffer[0], 0xEE);

    // A failed address phase ends the command.
    fake.writes.clear();
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x1234, 4, buffer), 0);
    EXPECT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(buffer[0], 0xEE);

    // Writing: 63 data bytes fill request bytes 2 to 64; 64 are refused after the address phase.
    unsigned char out[64];
    // Runs from 0x80 to 0xBF, a different value at each position, so the comparison below would
    // notice data shifted by one byte.
    for (int i = 0; i < 64; ++i) out[i] = static_cast<uint8_t>(0x80 + i);
    fake.writes.clear();
    fake.Reply(Report({0, 0, 0x01}));
    fake.Reply(Report({0, 0, 0x55}));
    EXPECT_EQ(WriteI2CVariscite(0x50, 0x0102, 63, out), 0x55);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 6), (Bytes{0x00, 0x80, 0x50, 0x01, 0x02, 63}));
    EXPECT_EQ(Head(fake.writes[1], 2), (Bytes{0x00, 0x81}));
    // Data starts at request byte 2, one byte earlier than in a read reply, which is why a write
    // can carry 63 bytes and a read 62.
    EXPECT_EQ(std::memcmp(fake.writes[1].bytes + 2, out, 63), 0);
    fake.writes.clear();
    EXPECT_EQ(WriteI2CVariscite(0x50, 0x0102, 64, out), 0);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(Families, HematiteCustomFocusRegion) {
    fake.Then(FakeTransport::Answer::TimeOut);  // the mode exchange's outcome is not looked at
    fake.Reply(Report({0, 0, 0, 0, 0, 0, 0, 0x07, 0x08}));
    // The result is byte 8 of the second reply, 0x08, not the 0x07 in byte 7.
    EXPECT_EQ(SetAutoFocusROICustomModeVantorHematite(0x1112, 0x1314, 0x1516, 0x1718), 0x08);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 5), (Bytes{0x00, 0xAD, 0x17, 0x01, 0x00}));
    // The four 16-bit arguments go low byte first, 0x1112 as 12 11, the opposite of the order used
    // by the I2C address phase.
    EXPECT_EQ(Head(fake.writes[1], 13), (Bytes{0x00, 0xAD, 0x18, 0x00, 0x12, 0x11, 0x14, 0x13, 0x16, 0x15, 0x18, 0x17, 0x00}));
    fake.Reply(Report({0}));
    // Here the mode exchange succeeds and the region exchange gets an empty reply, so the 0 shows
    // that the second exchange decides the result.
    fake.Then(FakeTransport::Answer::Empty);
    EXPECT_EQ(SetAutoFocusROICustomModeVantorHematite(1, 2, 3, 4), 0);
}

TEST_F(Families, HandWrittenCommandsUnboundOrUnlockedSendNothing) {
    unsigned char bytes[64] = {};
    unsigned int values[8] = {};
    // Without the lock the four commands must return 0 before they write anything, which the empty
    // write list confirms.
    hidctl::DeleteHidLock();
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0);
    EXPECT_EQ(ReadI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(WriteI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(SetAutoFocusROICustomModeVantorHematite(1, 2, 3, 4), 0);
    EXPECT_TRUE(fake.writes.empty());
    // The lock is put back so that the next call gets as far as the closed transport instead of
    // stopping at the missing lock.
    hidctl::CreateHidLock();
    fake.open = false;
    EXPECT_EQ(ReadI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(hidctl::GetLastErrorCode(), 0x20000010u);
}

TEST_F(Families, Texts) {
    // The texts are listed in the order they are traced, one entry per call of the sink. An empty
    // list means the command must stay silent.
    struct Case {
        int (*call)();
        Lines texts;
    };
    // Bytes 1 to 6 equal their positions and byte 7 is 9, so the numbers in the texts show which
    // byte was printed. The exposure text gives 772 because bytes 3 and 4 form 0x0304, that is 3 *
    // 256 + 4.
    fake.defaultStep.reply = Report({0, 1, 2, 3, 4, 5, 6, 9});
    const Case cases[] = {
        {[] { return SetAFRoiModeOrpiment(2, 40, 50, 3); },
         {L"SetAFRoiModeOrpiment::Write File Passed\r\n", L"SetAFRoiModeOrpiment:InputPacketBuffer = 0xae 0xa 0x2 0x28 0x32 0x3 0x0 0x0 \r\n"}},
        {[] { unsigned char m, x, y, s; return GetExpRoiMode_Diopside(&m, &x, &y, &s); },
         {L"GetExpRoiMode_Diopside::Write File Passed\r\n", L"GetExpRoiMode_Diopside:InputPacketBuffer = 0xb0 0x7 0x0 0x0 0x0 0x0 0x0 0x0 \r\n"}},
        {[] { return SetFaceDetectionRectOrpiment(1, 1, 0); },
         {L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 3 d\r\n",
          L"hidctl: SetFaceDetectionRectOrpiment: Write File Passed\r\n"}},
        {[] { return RestoreDefaultEnstatite(); },
         {L"RestoreDefaultEnstatite::Write File Passed\r\n", L"RestoreDefaultEnstatite:g_OutputPacketBuffer[7]  0x9\r\n",
          L"RestoreDefaultEnstatite:iStatus 9\r\n"}},
        {[] { unsigned char v; return GetREDledstatus_Quillo_Barcode(&v); },
         {L"GetREDledstatus_Quillo_Barcode...\r\n", L"g_OutputPacketBuffer 3"}},
        {[] { int v; return GetExposureValue_Quillo_Barcode(&v); }, {L"GetExposureValue_Quillo_Barcode ExpValue 772"}},
        {[] { unsigned char a, b; unsigned short c; unsigned int d; return ReadFirmwareVersionBarcode(&a, &b, &c, &d); },
         {L"ReadFirmwareVersion:OutputPacketBuffer= 0x0 0x1 0x2 0x3 0x4 0x5 0x6 0x9 0x0 0x0\r\n"}},
        {[] { unsigned char v; return GetDenoiseValueAndesite(&v); },
         {L"GetDenoiseValueAndesite_USB ++\r\n", L"GetDenoiseValueAndesite_USB --\r\n"}},
        {[] { return SetExposureCompensationAndesite(3); }, {L"SetExposureCompensationAndesite_USB ++\r\n"}},
        {[] { return SetBrightness_Garnet(3); }, {L"Output buffer values 1 2 3 4 5 6 9\n"}},
        {[] { unsigned char v; return GetEffectsModeZircon(&v); }, {}},
        {[] { unsigned char v; return GetSceneModeZircon(&v); }, {L"GetSceneModeZircon::Write File Passed\r\n"}},
        {[] { return SetStreamModeBasalt(1); }, {}},
        {[] { return RestoreDefault_Fluorite(); }, {L"RestoreDefault_Fluorite::Write File Passed\r\n"}},
        {[] { return SetSceneModeLazurite(1); }, {}},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        c.call();
        // Compares the whole list, so an extra, missing or reordered line fails. The condition in
        // the message avoids indexing an empty list for the silent commands.
        EXPECT_EQ(g_lines, c.texts) << (c.texts.empty() ? "" : Narrow(c.texts[0]));
    }

    // Failure paths: a reply that does not come, a write that fails without a system code.
    fake.Then(FakeTransport::Answer::TimeOut);
    g_lines.clear();
    SetFaceDetectionRectOrpiment(1, 1, 0);
    // The write itself succeeds, so the passed text still appears, and the missing reply adds the
    // "4 d" line behind it.
    EXPECT_EQ(g_lines, (Lines{L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 3 d\r\n",
                              L"hidctl: SetFaceDetectionRectOrpiment: Write File Passed\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 4 d\r\n"}));
    // Stays set to the end of the test. No later exchange gets a reply, so the timed-out call
    // above has to remain before this point for the red-LED case to find byte 3 cleared.
    fake.writeFails = true;
    const Case failing[] = {
        {[] { return SetFaceDetectionRectOrpiment(1, 1, 0); },
         {L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 2 d\r\n"}},
        {[] { unsigned char v; return GetEffectsModeOrpiment(&v); }, {L"Write File Failed\r\n"}},
        {[] { return SetStreamModeBasalt(1); }, {}},
        {[] { return RestoreDefaultEnstatite(); }, {L"Write File Failed\r\n"}},
        // The red-LED Get traces reply byte 3 whatever the exchange gave: here the reply the
        // timed-out read above cleared.
        {[] { unsigned char v; return GetREDledstatus_Quillo_Barcode(&v); },
         {L"Write File Failed\r\n", L"GetREDledstatus_Quillo_Barcode...\r\n", L"g_OutputPacketBuffer 0"}},
    };
    for (const Case& c : failing) {
        g_lines.clear();
        // Reset for each case so that an error code left by one failing command cannot affect the
        // next.
        hidctl::SetLastErrorCode(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(g_lines, c.texts) << (c.texts.empty() ? "" : Narrow(c.texts[0]));
    }
}

}  // namespace
