// The Rutile dialog in-process with xuctl's fakes: ranges and codes from the camera's range
// descriptions, the current values, each control's export and code, restore and firmware.
// The fakes answer one range for every selector; each case picks the range it needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using namespace xudialogs;
using Lines = std::vector<std::string>;
using ostrel_fakes::Log;
using ostrel_fakes::Serve;

// Identifies the dialog template that the fixture's Open creates. The ids below it are meaningful
// only inside that template, because the same numbers name unrelated controls in other dialogs.
constexpr int kResource = 1934;
constexpr int kHdrOff = 2011, kHdr1x = 2012, kHdr2x = 2013, kDewarpOff = 2032, kDewarpOn = 2033;
constexpr int kFlipH = 2095, kFlipV = 2096, kLcg = 1381, kHcg = 1387, kCbrOff = 2042, kCbrOn = 2037;
constexpr int kFull = 2038, kManual = 2039, kWindowLabel = 2040, kWindowList = 2041;
constexpr int kBitrate = 2003, kBitrateMin = 2016, kBitrateMax = 2020, kBitrateValue = 2004;
constexpr int kQuality = 2026, kQualityMin = 2029, kQualityMax = 2030, kQualityValue = 2028;
constexpr int kQFactor = 2006, kDenoise = 2021, kRestore = 2018, kFirmware = 2019;

// Has to be a global because RecordPause is a plain function without access to the fixture. It
// stores the requested milliseconds and returns at once, so the cases can check a pause without
// waiting for it.
std::vector<DWORD> g_pauses;
void RecordPause(DWORD ms) { g_pauses.push_back(ms); }

// Each case follows one path: serve the camera's answers, open the dialog, send it window
// messages, then compare the fakes' log and the control states. Answers for the opening have to be
// served before Open, since the ranges and values are read while the dialog is created.
class RutileDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    // The prompts and the pause hook must be in place before a dialog exists, so that no message
    // box or real pause can hold up a case. g_pauses outlives the fixture, so without the clear a
    // case expecting exactly one pause would also see those of earlier cases.
    void SetUp() override {
        ostrel_fakes::Reset();
        SetUserPrompts(&m_prompts);
        SetRutilePause(RecordPause);
        g_pauses.clear();
    }
    // The window goes first, while the hooks it may call are still installed. The prompt pointer
    // must then be cleared because m_prompts dies with the fixture and would otherwise be left
    // dangling.
    void TearDown() override {
        if (m_dialog) DestroyWindow(m_dialog);
        SetUserPrompts(nullptr);
        SetRutilePause(nullptr);
    }
    // Replaces the dialog of an earlier call, so a case can open several times with different
    // answers, but a handle from the previous call is then dead. The check is an EXPECT because
    // gtest's ASSERT macros need a function returning void.
    HWND Open() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = dialog_test::Open(kResource, ExtensionUnitProcRutile);
        EXPECT_TRUE(m_dialog);
        return m_dialog;
    }
    HWND m_dialog = nullptr;
    fake::Prompts m_prompts;
};

// The order of the camera reads at opening: the window-size range, every range, every value.
TEST_F(RutileDialog, OpeningReadsTheRangesThenTheValues) {
    // The triple is minimum, maximum and step. With {0, 3, 1} the bitrate labels read "0" and "3"
    // and the slider ends at 3.
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    Serve("GetHDRModeRutile", 1, {0});
    HWND d = Open();
    // Twelve range reads come before eleven value reads. The whole log is compared, so an added,
    // dropped or reordered read fails here.
    EXPECT_EQ(Log(), (Lines{"GetVideoControlRangeRutile(14)", "GetVideoControlRangeRutile(1)", "GetVideoControlRangeRutile(8)",
                            "GetVideoControlRangeRutile(2)", "GetVideoControlRangeRutile(9)", "GetVideoControlRangeRutile(3)",
                            "GetVideoControlRangeRutile(10)", "GetVideoControlRangeRutile(17)", "GetVideoControlRangeRutile(4)",
                            "GetVideoControlRangeRutile(12)", "GetVideoControlRangeRutile(15)", "GetVideoControlRangeRutile(16)",
                            "GetQFactorValueRutile()", "GetDeNoiseValueRutile()", "GetBitrateValueRutile()",
                            "GetH264ValueRutile()", "GetDewarpMode()", "GetCBRModeRutile()", "GetGaintypeRutile()",
                            "GetWindowSizeRutile()", "GetHDRModeRutile()", "GetExposureModeRutile()", "GetFlipModeRutile()"}));
    // The maximum of 3 gives the entries 1, 2 and 3, so a list index is one less than the window
    // size it stands for.
    EXPECT_EQ(SendDlgItemMessageW(d, kWindowList, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(dialog_test::Text(d, kBitrateMin), L"0");
    EXPECT_EQ(dialog_test::Text(d, kBitrateMax), L"3");
    EXPECT_EQ(SendDlgItemMessageW(d, kBitrate, TBM_GETRANGEMAX, 0, 0), 3);
    EXPECT_EQ(dialog_test::TipsOf(d).size(), 20u);
}

TEST_F(RutileDialog, TheValuesAreShown) {
    // A two-way control uses the range's minimum and maximum as its codes. With {0, 8, 1}, the 8
    // answered below for dewarp and CBR means on, and the 0 answered for the gain type selects
    // kLcg.
    Serve("GetVideoControlRangeRutile", 1, {0, 8, 1});
    Serve("GetQFactorValueRutile", 1, {7});
    Serve("GetBitrateValueRutile", 1, {6});
    Serve("GetDewarpMode", 1, {8});
    // CBR on also greys the four quality controls, which is checked further down.
    Serve("GetCBRModeRutile", 1, {8});
    Serve("GetGaintypeRutile", 1, {0});
    Serve("GetWindowSizeRutile", 1, {4});
    // HDR off is what leaves the exposure radios and the window list usable. Exposure mode 1, the
    // minimum plus one step, then selects Manual.
    Serve("GetHDRModeRutile", 1, {0});
    Serve("GetExposureModeRutile", 1, {1});
    Serve("GetFlipModeRutile", 1, {2});
    HWND d = Open();
    EXPECT_EQ(SendDlgItemMessageW(d, kQFactor, TBM_GETPOS, 0, 0), 7);
    EXPECT_EQ(dialog_test::Text(d, kBitrateValue), L"6");
    EXPECT_TRUE(dialog_test::Checked(d, kDewarpOn));
    EXPECT_FALSE(dialog_test::Checked(d, kDewarpOff));
    EXPECT_TRUE(dialog_test::Checked(d, kCbrOn));
    for (int control : {kQuality, kQualityMin, kQualityMax, kQualityValue}) EXPECT_FALSE(dialog_test::Enabled(d, control));
    EXPECT_TRUE(dialog_test::Checked(d, kLcg));
    EXPECT_EQ(dialog_test::ListText(d, kWindowList), L"4");
    EXPECT_TRUE(dialog_test::Checked(d, kHdrOff));
    EXPECT_TRUE(dialog_test::Checked(d, kManual));
    EXPECT_TRUE(dialog_test::Enabled(d, kWindowList));
    EXPECT_TRUE(dialog_test::Enabled(d, kFull));
    EXPECT_TRUE(dialog_test::Checked(d, kFlipV));
    EXPECT_FALSE(dialog_test::Checked(d, kFlipH));
}

TEST_F(RutileDialog, HdrOnDisablesTheExposureControls) {
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    for (uint32_t hdr : {1u, 2u}) {
        Serve("GetHDRModeRutile", 1, {hdr});
        // The exposure mode is answered as well, so the controls checked below are grey because of
        // HDR and not because a read failed.
        Serve("GetExposureModeRutile", 1, {0});
        HWND d = Open();
        EXPECT_TRUE(dialog_test::Checked(d, hdr == 1 ? kHdr1x : kHdr2x));
        for (int control : {kFull, kManual, kWindowLabel, kWindowList}) EXPECT_FALSE(dialog_test::Enabled(d, control));
    }
}

TEST_F(RutileDialog, RangeFailuresDisableTheirControls) {
    HWND d = Open();  // no range answers
    for (int control : {kBitrate, kBitrateMin, kBitrateMax, kHdrOff, kHdr1x, kHdr2x, kDewarpOff, kDewarpOn, kCbrOff,
                        kCbrOn, kLcg, kHcg, kFull, kManual, kWindowList, kFlipH, kFlipV})
        EXPECT_FALSE(dialog_test::Enabled(d, control)) << control;
}

// Each control with the range {0, 3, 1}: HDR off 0, 1X 1, 2X 2; the pairs' codes 0 and 3.
TEST_F(RutileDialog, EachControlSendsItsExportAndCode) {
    // Click sets the button's check state before it notifies the dialog, while Press sends
    // BN_CLICKED alone. The difference matters for radios, as the last row shows: a press on an
    // unchecked one calls no export.
    enum class Act { Click, Choose, Press, Drag };
    struct Case {
        int control;
        Act act;
        int arg;
        Lines expected;
    };
    // The codes come from the range {0, 3, 1}. The HDR choices send 0, 0 + 1 and 0 + 2 * 1, the
    // pairs send minimum 0 or maximum 3, and Full and Manual send 0 and 0 + 1. List index 1 sends
    // window size 2. HDR off is the one switch here that reads the exposure mode afterwards.
    const Case cases[] = {
        {kHdrOff, Act::Click, 0, {"SetHDRModeRutile(0)", "GetExposureModeRutile()"}},
        {kHdr1x, Act::Click, 0, {"SetHDRModeRutile(1)"}},
        {kHdr2x, Act::Click, 0, {"SetHDRModeRutile(2)"}},
        {kDewarpOff, Act::Click, 0, {"SetDewarpMode(0)"}},
        {kDewarpOn, Act::Click, 0, {"SetDewarpMode(3)"}},
        {kCbrOff, Act::Click, 0, {"SetCBRModeRutile(0)"}},
        {kCbrOn, Act::Click, 0, {"SetCBRModeRutile(3)"}},
        {kLcg, Act::Click, 0, {"SetGaintypeRutile(0)"}},
        {kHcg, Act::Click, 0, {"SetGaintypeRutile(3)"}},
        {kFull, Act::Click, 0, {"SetExposureModeRutile(0)"}},
        {kManual, Act::Click, 0, {"SetExposureModeRutile(1)"}},
        {kWindowList, Act::Choose, 1, {"SetWindowSizeRutile(2)"}},
        {kFlipH, Act::Click, 0, {"SetFlipModeRutile(1)"}},
        {kFlipV, Act::Click, 0, {"SetFlipModeRutile(2)"}},
        {kFirmware, Act::Press, 0, {"GetFirmwareVersionRutile(7)"}},
        {kBitrate, Act::Drag, 0, {"SetBitrateValueRutile(3)"}},
        {kQuality, Act::Drag, 0, {"SetH264ValueRutile(3)"}},
        {kQFactor, Act::Drag, 0, {"SetQFactorValueRutile(3)"}},
        {kDenoise, Act::Drag, 0, {"SetDeNoiseValueRutile(3)"}},
        {kHdr2x, Act::Press, 0, {}},  // a radio that is not checked sends nothing
    };
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    // The HDR setter has to succeed, because the exposure mode is read after an accepted switch to
    // off. The other setters stay refused, which does not matter here since a refused call is
    // logged too.
    Serve("SetHDRModeRutile", 1);
    HWND d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each case starts from no radio or box checked.
        for (int button : {kHdrOff, kHdr1x, kHdr2x, kDewarpOff, kDewarpOn, kCbrOff, kCbrOn, kLcg, kHcg, kFull, kManual,
                           kFlipH, kFlipV})
            CheckDlgButton(d, button, BST_UNCHECKED);
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(d, c.control); break;
        case Act::Choose: dialog_test::Choose(d, c.control, c.arg); break;
        case Act::Press: dialog_test::Command(d, c.control, BN_CLICKED); break;
        case Act::Drag: {
            // The expected rows hold a single call with 3, so the positions 1 and 2 on the way
            // must not reach the camera.
            const int positions[] = {1, 2, 3};
            dialog_test::Drag(d, c.control, positions, 3);
            break;
        }
        }
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(RutileDialog, WithoutHdr1xTheSecondChoiceSendsMinimumPlusStep) {
    // Minimum 4 and step 2 make the second choice send 4 + 2 = 6. With 1X available, as in the
    // range {0, 3, 1}, the same radio sends the minimum plus two steps.
    Serve("GetVideoControlRangeRutile", 1, {4, 1, 2});
    Serve("SetHDRModeRutile", 1);
    HWND d = Open();
    EXPECT_FALSE(dialog_test::Enabled(d, kHdr1x));
    ostrel_fakes::ClearLog();
    dialog_test::Click(d, kHdr2x);
    EXPECT_EQ(Log(), Lines{"SetHDRModeRutile(6)"});
    EXPECT_FALSE(dialog_test::Enabled(d, kHdr1x));  // stays off after the switch
    EXPECT_TRUE(dialog_test::Enabled(d, kHdrOff));
    // An accepted switch pauses once for 1000 ms. A refused one does not pause, as the next case
    // checks.
    EXPECT_EQ(g_pauses, std::vector<DWORD>{1000});
}

TEST_F(RutileDialog, HdrSwitchesDecideTheExposureControls) {
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    Serve("SetHDRModeRutile", 1);
    // Switching HDR off reads the exposure mode again, so this answer is why Manual is checked
    // after the second click.
    Serve("GetExposureModeRutile", 1, {1});
    HWND d = Open();
    dialog_test::Click(d, kHdr1x);
    for (int control : {kFull, kManual, kWindowLabel, kWindowList}) EXPECT_FALSE(dialog_test::Enabled(d, control));
    dialog_test::Click(d, kHdrOff);
    for (int control : {kFull, kManual, kWindowLabel, kWindowList}) EXPECT_TRUE(dialog_test::Enabled(d, control));
    EXPECT_TRUE(dialog_test::Checked(d, kManual));
    // A refused switch leaves everything as it is.
    Serve("SetHDRModeRutile", 0);
    // The two accepted switches above have recorded pauses, which would hide whether the refused
    // one adds another.
    g_pauses.clear();
    dialog_test::Click(d, kHdr2x);
    EXPECT_TRUE(dialog_test::Enabled(d, kFull));
    EXPECT_TRUE(g_pauses.empty());
}

TEST_F(RutileDialog, CbrDecidesTheQualityControlsOnlyWhenTheCameraTakesIt) {
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    HWND d = Open();
    dialog_test::Click(d, kCbrOn);  // refused: no change
    EXPECT_TRUE(dialog_test::Enabled(d, kQuality));
    // Answers can change while the dialog is open, because a fake looks them up at the time of the
    // call. The same click that was refused above is now accepted and greys the quality controls.
    Serve("SetCBRModeRutile", 1);
    dialog_test::Click(d, kCbrOn);
    for (int control : {kQuality, kQualityMin, kQualityMax, kQualityValue}) EXPECT_FALSE(dialog_test::Enabled(d, control));
    dialog_test::Click(d, kCbrOff);
    for (int control : {kQuality, kQualityMin, kQualityMax, kQualityValue}) EXPECT_TRUE(dialog_test::Enabled(d, control));
}

TEST_F(RutileDialog, ASliderLabelMovesOnlyAtTheEndOfTheDrag) {
    Serve("GetVideoControlRangeRutile", 1, {0, 80, 1});
    HWND d = Open();
    // A known text that differs from the slider position, so an early update of the label would
    // show.
    SetDlgItemTextW(d, kBitrateValue, L"10");
    HWND bar = GetDlgItem(d, kBitrate);
    // TBM_SETPOS moves the thumb without sending WM_HSCROLL, so the dialog sees only the messages
    // sent explicitly below.
    SendMessageW(bar, TBM_SETPOS, TRUE, 55);
    SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 55), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(dialog_test::Text(d, kBitrateValue), L"10");
    ostrel_fakes::ClearLog();
    // TB_ENDTRACK carries no position in its high word. The 55 that is sent must therefore come
    // from the bar itself.
    SendMessageW(d, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(Log(), Lines{"SetBitrateValueRutile(55)"});
    EXPECT_EQ(dialog_test::Text(d, kBitrateValue), L"55");  // shown although the camera refused it
}

TEST_F(RutileDialog, RestoreActsOnlyAfterAChangeAndRereadsTheValues) {
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    Serve("RestoreDefaultRutile", 1);
    Serve("SetDewarpMode", 1);
    HWND d = Open();
    dialog_test::Click(d, kDewarpOn);  // something changed since the last restore
    // Opening has already read every value once, so without this the count of GetFlipModeRutile
    // calls below would be 2.
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    dialog_test::Command(d, kRestore, BN_CLICKED);  // nothing changed since: only logged
    const Lines log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "RestoreDefaultRutile()");
    EXPECT_EQ(ostrel_fakes::Calls("RestoreDefaultRutile").size(), 1u);
    EXPECT_EQ(ostrel_fakes::Calls("GetFlipModeRutile").size(), 1u);  // the values read again once
    // The second press is skipped before the pause as well, which leaves exactly one.
    EXPECT_EQ(g_pauses, std::vector<DWORD>{1000});
    EXPECT_TRUE(dialog_test::Enabled(d, kRestore));
    EXPECT_TRUE(m_prompts.messages.empty());
}

// A refused restore reports it and keeps the camera's values marked as changed, so that the
// next press tries again.
TEST_F(RutileDialog, AFailedRestoreIsReportedAndCanBeRetried) {
    Serve("GetVideoControlRangeRutile", 1, {0, 3, 1});
    Serve("SetGaintypeRutile", 1);
    HWND d = Open();
    dialog_test::Click(d, kHcg);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    // An ASSERT, because the lines below index the first message and would run past the end of an
    // empty list. RestoreDefaultRutile has no answer at this point, which counts as a refusal.
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Restore defaults");
    EXPECT_EQ(m_prompts.messages[0].title, L"Failed");
    EXPECT_EQ(m_prompts.messages[0].owner, nullptr);
    EXPECT_EQ(m_prompts.messages[0].type, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(dialog_test::Enabled(d, kRestore));
    Serve("RestoreDefaultRutile", 1);
    dialog_test::Command(d, kRestore, BN_CLICKED);
    // The second call shows that the first failure kept the change pending. Had it been cleared,
    // this press would only have been logged.
    EXPECT_EQ(ostrel_fakes::Calls("RestoreDefaultRutile").size(), 2u);
}

TEST_F(RutileDialog, FirmwareBox) {
    HWND d = Open();
    Serve("GetFirmwareVersionRutile", 1, {1, 4, 2, 9});
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    // Status 0 leads to the failure text, while the title and the box type stay those of the
    // success box.
    Serve("GetFirmwareVersionRutile", 0);
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Firmware Version : 1.4.2.9");
    EXPECT_EQ(m_prompts.messages[1].text, L"Failed to fetch firmware version");
    for (const fake::Message& box : m_prompts.messages) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.title, L"Firmware Version");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_TASKMODAL));
    }
}

TEST_F(RutileDialog, TheRemovalOfTheCameraEndsTheDialogThroughItsOwnHandle) {
    HWND d = Open();
    // The function takes no handle, so it relies on the one the dialog stored when it opened. The
    // window survives the call, and TearDown destroys it.
    CloseExtensionUnitDialogRutile();
    CloseExtensionUnitDialogRutile();  // the handle is cleared: nothing more
    EXPECT_TRUE(IsWindow(d));          // a modeless test dialog is only ended, not destroyed
}

}  // namespace
