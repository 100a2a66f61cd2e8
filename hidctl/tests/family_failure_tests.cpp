// The later model families when things go wrong, and which of their members take the inline
// exchange: the texts of failed writes and missing replies, the hand-written commands without a
// binding, and the caller's buffers after a failed exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exchange.h"
#include "hidctl.h"
#include "ostrel/last_error.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Report;
using Lines = std::vector<std::wstring>;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class FamilyFailures : public ::testing::Test {
protected:
    void SetUp() override { ostrel::SetLastErrorCode(0); }
    hidctl_test::TraceRecorder recorder;
    Lines& lines = hidctl_test::TraceRecorder::Lines();
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
};

// The members of the mostly locked families that carry the inline exchange (a blocking write),
// and a locked neighbour of each.
TEST_F(FamilyFailures, InlineMembersOfTheLockedFamilies) {
    fake.defaultStep.reply = Report({0, 0, 0, 0, 0, 0, 0, 1});
    const struct {
        const char* what;
        int (*call)();
        bool inlineExchange;
    } cases[] = {
        {"GetExpRoiMode_Diopside", [] { unsigned char a, b, c, d; return GetExpRoiMode_Diopside(&a, &b, &c, &d); }, true},
        {"SetExpRoiMode_Diopside", [] { return SetExpRoiMode_Diopside(1, 2, 3, 4); }, true},
        {"RestoreDefaultDiopside", [] { return RestoreDefaultDiopside(); }, true},
        {"SetFlipModeDiopside", [] { return SetFlipModeDiopside(1); }, false},
        {"GetAutoExpRoiModeGypsum", [] { unsigned char a, b, c, d; return GetAutoExpRoiModeGypsum(&a, &b, &c, &d); }, false},
        {"GetAFRoiMode_Enstatite", [] { unsigned char a, b, c, d; return GetAFRoiMode_Enstatite(&a, &b, &c, &d); }, true},
        {"SetAFRoiMode_Enstatite", [] { return SetAFRoiMode_Enstatite(2, 2, 3, 4); }, true},
        {"RestoreDefaultEnstatite", [] { return RestoreDefaultEnstatite(); }, true},
        {"SetFlashEnstatite", [] { return SetFlashEnstatite(1); }, false},
        {"RestoreDefault_Fluorite", [] { return RestoreDefault_Fluorite(); }, true},
        {"SetFlash_Fluorite", [] { return SetFlash_Fluorite(1); }, false},
        {"RestoreDefault_Quillo_Barcode", [] { return RestoreDefault_Quillo_Barcode(); }, true},
        {"SaveSettings_Quillo_Barcode", [] { return SaveSettings_Quillo_Barcode(); }, false},
        {"SetSceneModeZircon", [] { return SetSceneModeZircon(1); }, true},
        {"SetSceneModeLazurite", [] { return SetSceneModeLazurite(1); }, false},
    };
    for (const auto& c : cases) {
        fake.overlappedWrites.clear();
        c.call();
        ASSERT_EQ(fake.overlappedWrites.size(), 1u) << c.what;
        EXPECT_EQ(fake.overlappedWrites[0], !c.inlineExchange) << c.what;
    }
}

TEST_F(FamilyFailures, TextsOfFailedWritesAndMissingReplies) {
    fake.defaultStep.reply = Report({0, 1, 2, 3, 4, 5, 6, 7});
    fake.Then(FakeTransport::Answer::TimeOut);
    SetFaceDetectionRectOrpiment(1, 1, 0);
    EXPECT_EQ(lines, (Lines{L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 3 d\r\n",
                            L"hidctl: SetFaceDetectionRectOrpiment: Write File Passed\r\n",
                            L"hidctl: SetFaceDetectionRectOrpiment: 4 d\r\n"}));

    // A write that fails with no system code: the Get of sub-command 0x03 writes the failure text
    // only, the stream-mode and detection members neither text.
    fake.writeFails = true;
    const struct {
        int (*call)();
        Lines texts;
    } failing[] = {
        {[] { return SetFaceDetectionRectOrpiment(1, 1, 0); },
         {L"hidctl: SetFaceDetectionRectOrpiment: 1 d\r\n", L"hidctl: SetFaceDetectionRectOrpiment: 2 d\r\n"}},
        {[] { unsigned char v; return GetEffectsModeBasalt(&v); }, {L"Write File Failed\r\n"}},
        {[] { return SetStreamModeOrpiment(1); }, {}},
        {[] { unsigned char a, b; return GetSmileDetectionStateZircon(&a, &b); }, {}},
        {[] { return RestoreDefaultEnstatite(); }, {L"Write File Failed\r\n"}},
        {[] { return SetExpRoiMode_Diopside(1, 2, 3, 4); }, {L"Write File Failed\r\n"}},
    };
    for (const auto& c : failing) {
        lines.clear();
        ostrel::SetLastErrorCode(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000005u);
        EXPECT_EQ(lines, c.texts) << (c.texts.empty() ? "" : Narrow(c.texts[0]));
    }
}

TEST_F(FamilyFailures, HandWrittenCommandsFailCleanly) {
    unsigned char bytes[64];
    unsigned int values[8];
    for (auto& b : bytes) b = 0xEE;
    for (auto& v : values) v = 0xEE;

    // No binding: nothing sent, the buffers as they were.
    hidctl::DeleteHidLock();
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0);
    EXPECT_EQ(ReadI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(WriteI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(SetAutoFocusROICustomModeVantorHematite(1, 2, 3, 4), 0);
    EXPECT_TRUE(fake.writes.empty());
    hidctl::CreateHidLock();
    fake.open = false;
    EXPECT_EQ(ReadI2CVariscite(1, 2, 3, bytes), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000010u);
    fake.open = true;

    // The data phase of an I2C read fails: the caller's buffer stays as it was.
    fake.Reply(Report({0, 0, 1}));
    fake.Then(FakeTransport::Answer::Empty);
    EXPECT_EQ(ReadI2CVariscite(0x36, 0x1234, 8, bytes), 0);
    EXPECT_EQ(fake.writes.size(), 2u);
    // A failed temperature log writes neither array.
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(GetSessionTemperatureEpidote(bytes, values), 0);
    for (unsigned char b : bytes) ASSERT_EQ(b, 0xEE);
    for (unsigned int v : values) ASSERT_EQ(v, 0xEEu);
}

}  // namespace
