// The exchanges over a simulated camera: unbound link, failed writes, time-outs, empty replies,
// the error codes they leave and the texts they write to the debugger output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exchange.h"
#include "hidctl.h"
#include "ostrel/last_error.h"
#include "ostrel/trace.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Report;
using Lines = std::vector<std::wstring>;

class Exchanges : public ::testing::Test {
protected:
    void SetUp() override { ostrel::SetLastErrorCode(0); }
    hidctl_test::TraceRecorder recorder;
    Lines& g_lines = hidctl_test::TraceRecorder::Lines();
};

TEST_F(Exchanges, BeforeAnyBindingLockedCommandsFailSilentlyInlineOnesWithDeviceNotOpen) {
    hidctl::SetTransport(nullptr);
    hidctl::DeleteHidLock();
    unsigned char v = 7;
    ostrel::SetLastErrorCode(42);
    EXPECT_EQ(SetSceneModeAgate(1), 0);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 42u);  // no lock: nothing set
    EXPECT_EQ(SetSceneModeXenotime(1), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000010u);
    ostrel::SetLastErrorCode(0);
    EXPECT_EQ(EnableMasterMode(), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000010u);
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(Exchanges, LockedExchangeFailureTable) {
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
    unsigned char v = 0;

    fake.writeFails = true;
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000005u);
    EXPECT_EQ(g_lines, (Lines{L"Write File Failed\r\n"}));
    fake.writeFails = false;

    g_lines.clear();
    ostrel::SetLastErrorCode(0);
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0u);
    EXPECT_EQ(g_lines, (Lines{L"DataReadWrite: WaitForSingleObject WAIT_TIMEOUT\r\n"}));

    g_lines.clear();
    fake.cancelError = 6;
    fake.Then(FakeTransport::Answer::WaitFails);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(g_lines, (Lines{L"DataReadWrite:CancelIo***\r\n", L"DataReadWrite:CancelIo GetLastError() = 6\r\n"}));

    g_lines.clear();
    fake.Then(FakeTransport::Answer::Empty);
    fake.Then(FakeTransport::Answer::ReadFails);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(v, 0);

    // After a time-out the next command runs a fresh exchange of its own.
    fake.Then(FakeTransport::Answer::TimeOut);
    fake.Reply(Report({0, 0, 0, 12, 0, 0, 0, 1}));
    EXPECT_EQ(GetSceneModeAgate(&v), 0);
    EXPECT_EQ(GetSceneModeAgate(&v), 1);
    EXPECT_EQ(v, 12);

    // An error code once set stays through later successes.
    ostrel::SetLastErrorCode(0x20000005u);
    fake.Reply(Report({0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(SetSceneModeAgate(1), 1);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000005u);
}

TEST_F(Exchanges, InlineAndWriteOnlyTexts) {
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
    fake.defaultStep.reply = Report({0, 0, 0, 1, 1, 1, 1, 1});
    unsigned char v = 0;
    struct Case {
        int (*call)();
        Lines texts;
    };
    const Case cases[] = {
        {[] { unsigned char x; return GetFlashOlivine(&x); }, {L"GetFlashOlivine:Write File Passed\r\n"}},
        {[] { return static_cast<int>(SetFocusMode(1)); }, {L"Write File Passed\r\n"}},
        {[] { return ResetDevice(); }, {L"Write File Passed\r\n"}},
        {[] { return EnableMasterMode(); }, {L"EnableMasterMode:Write File Passed\r\n"}},
        {[] { return SetSceneModeXenotime(1); }, {L"SetSceneModeXenotime::Write File Passed\r\n"}},
        {[] { return SetStreamModeXenotime(1); }, {}},
        {[] { return SetStrobe_Unakite(1); }, {L"SetStrobe_Unakite:Write File Passed\r\n"}},
        {[] { return static_cast<int>(SetFocusMode_Unakite(1)); }, {L"Write File Passed\r\n"}},
        {[] { return SetHDRModeStereo(1); }, {L"SetHDRModeStereo::Write File Passed\r\n"}},
        {[] { return SetStreamModeStereo(1); }, {}},
        {[] { return SetSceneModeAgate(1); }, {}},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        c.call();
        EXPECT_EQ(g_lines, c.texts) << (c.texts.empty() ? "" : std::string(c.texts[0].begin(), c.texts[0].end()));
    }

    // A write that fails without a system code becomes WriteFailed with the text; a system code
    // is left standing, without the text.
    fake.writeFails = true;
    g_lines.clear();
    EXPECT_EQ(GetFlashOlivine(&v), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 0x20000005u);
    EXPECT_EQ(g_lines, (Lines{L"Write File Failed\r\n"}));
    g_lines.clear();
    fake.writeError = 1167;
    EXPECT_EQ(EnableTriggerMode(), 0);
    EXPECT_EQ(ostrel::GetLastErrorCode(), 1167u);
    EXPECT_TRUE(g_lines.empty());
    fake.writeError = 0;
    EXPECT_EQ(SetStreamModeXenotime(1), 0);  // no failure text for this one
    EXPECT_TRUE(g_lines.empty());
    fake.writeFails = false;

    // The cancel trace of the inline exchange is silent except where an export raises its level.
    fake.cancelError = 5;
    fake.Then(FakeTransport::Answer::TimeOut);
    g_lines.clear();
    EXPECT_EQ(GetHDRModeStereo(&v), 0);
    EXPECT_EQ(g_lines, (Lines{L"GetHDRModeStereo::Write File Passed\r\n"}));
    fake.Then(FakeTransport::Answer::TimeOut);
    g_lines.clear();
    EXPECT_EQ(GetHDRModeStereoA(&v), 0);
    EXPECT_EQ(g_lines, (Lines{L"GetHDRModeStereoA::Write File Passed\r\n", L"GetHDRModeStereoA:CancelIo GetLastError() = 5\r\n"}));
}

TEST_F(Exchanges, XenotimeFlipTexts) {
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
    fake.defaultStep.reply = Report({0, 0, 0, 1, 1, 1, 1, 1});
    unsigned char on = 0, type = 0;
    EXPECT_EQ(GetFlipModeXenotime(&on, &type), 1);
    EXPECT_EQ(g_lines, (Lines{L"GetFlipModeXenotime::1\r\n", L"GetFlipModeXenotime::2\r\n", L"GetFlipModeXenotime::3\r\n",
                              L"GetFlipModeXenotime::Write File Passed\r\n"}));
    g_lines.clear();
    fake.open = false;
    EXPECT_EQ(GetFlipModeXenotime(&on, &type), 0);
    EXPECT_EQ(g_lines, (Lines{L"GetFlipModeXenotime::1\r\n", L"GetFlipModeXenotime::2\r\n", L"GetFlipModeXenotime::11\r\n"}));
    g_lines.clear();
    fake.open = true;
    fake.writeFails = true;
    EXPECT_EQ(GetFlipModeXenotime(&on, &type), 0);
    EXPECT_EQ(g_lines, (Lines{L"GetFlipModeXenotime::1\r\n", L"GetFlipModeXenotime::2\r\n", L"GetFlipModeXenotime::3\r\n",
                              L"GetFlipModeXenotime::4\r\n", L"Write File Failed\r\n"}));
    fake.writeFails = false;
    g_lines.clear();
    SetFlipModeXenotime(1, 0);
    EXPECT_EQ(g_lines, (Lines{L"iFlipType 0\r\n iFlipMode= 1\r\n", L"SetFlipModeXenotime::Write File Passed\r\n"}));
}

}  // namespace
