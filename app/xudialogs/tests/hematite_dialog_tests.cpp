// The Hematite dialog on the engine, in-process with hidctl's generated fakes: the reader in its
// order, each control's export and code (from the dialog's control table), the focus controls'
// enabling and read-backs, restore and firmware.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using Lines = std::vector<std::string>;
using ostrel_fakes::Log;
using ostrel_fakes::Serve;

// Serves export answers, opens the dialog of template 1940, works its controls and compares the
// call log and the control states. Focus is the involved part: a focus choice is followed by reads
// whose answers change other controls, so the expected calls of those rows hold a Set and then one
// or two Gets. The order of the reads on opening matters for the same reason, because a later
// answer can enable or grey a control that an earlier one has already set.
constexpr int kResource = 1940;
constexpr int kAwbList = 2340, kAwbLock = 2341, kAeList = 2337, kAeLock = 2338, kFlickerList = 2349;
constexpr int kJpegBar = 2351, kJpegValue = 2371, kBurstList = 1986, kContinuous = 2354, kOneShot = 2355;
constexpr int kAfLock = 2358, kScanList = 2357, kLensList = 2360, kAfOff = 2361;
// The reverse of the Halite dialog, where 1411 is the firmware button and 1213 the ISP one.
constexpr int kFirmware = 1213, kIsp = 1411, kRestore = 2362;

// Doubles as the expected log and, without the final "()", as the list of names to serve. The
// focus mode and the AF lock are read before the AF-off state, which then decides which focus
// controls are enabled.
const Lines kReads = {"GetAWBPresetModeHematite()", "GetAWBLockStatusHematite()", "GetAEMModeHematite()",
                      "GetAutoFocusHematite()",     "GetAELockStatusHematite()",  "GetFlickerModeHematite()",
                      "GetJPEGQvalueHematite()",    "GetCAFRangeHematite()",      "GetManualFocusHematite()",
                      "GetAFLockStatusHematite()",  "GetAutoFocusOFFHematite()",  "GetBurstLengthHematite()"};

class HematiteDialog : public dialog_test::TemplateDialogTest<kResource, ExtensionUnitProcHematite> {
protected:
    // Gives the twelve reads the same answer, so one number describes a row of the reader test. It
    // must run before Open(), which does the reading.
    void ServeAll(uint32_t value) {
        for (const std::string& read : kReads) Serve(read.substr(0, read.size() - 2), 1, {value});
    }
};

TEST_F(HematiteDialog, OpeningReadsEverySettingInOrder) {
    HWND d = Open();
    EXPECT_EQ(Log(), kReads);
    EXPECT_EQ(g_hExtensionUnitDlg, d);
    EXPECT_EQ(SendDlgItemMessageW(d, kLensList, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(SendDlgItemMessageW(d, kScanList, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessageW(d, kJpegBar, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(dialog_test::TipsOf(d).size(), 15u);
}

// The quality trackbar's tip is the sentence with one double quote after it, as the tip shows it.
TEST_F(HematiteDialog, TheQualityTipShowsItsText) {
    HWND d = Open();
    EXPECT_EQ(dialog_test::TipText(d, kJpegBar),
              L"MJPEG quality factor can be controlled through this control. Q factor of a JPEG compression "
              L"determines the quality of the JPEG frame.\"");
    // The quote belongs to the quality tip and not to tips in general: the burst tip has none.
    EXPECT_EQ(dialog_test::TipText(d, kBurstList).find(L'"'), std::wstring::npos);
}

TEST_F(HematiteDialog, TheReaderShowsEachValue) {
    struct Case {
        uint32_t value;
        const wchar_t* awb;
        const wchar_t* ae;
        bool continuous, oneShot, afOff;
        const wchar_t* lens;
        bool afLock;
    };
    // 0 and 6 both show Continuous, although the radio itself sends 6. For AF off, 0 is the
    // checked state. Lens codes start at 1, so 6 picks the last of six entries while 0 and 12 pick
    // none. The AF lock is checked at 1 but not at 6 or 12, whereas the exposure and white balance
    // locks grey their lists at each of these nonzero values.
    const Case cases[] = {
        {0, L"Cloudy", L"AE OFF", true, false, true, L"<none>", false},
        {1, L"Cloudy", L"Center-weighted average", false, true, false, L"Infinity Position", true},
        {6, L"Candlelight", L"Large area", true, false, false, L"Custom Position", false},
        {12, L"Cloudy", L"Center-weighted average", false, false, false, L"<none>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ostrel_fakes::Reset();
        ServeAll(c.value);
        HWND d = Open();
        EXPECT_EQ(dialog_test::ListText(d, kAwbList), c.awb);
        EXPECT_EQ(dialog_test::ListText(d, kAeList), c.ae);
        EXPECT_EQ(dialog_test::Checked(d, kContinuous), c.continuous);
        EXPECT_EQ(dialog_test::Checked(d, kOneShot), c.oneShot);
        EXPECT_EQ(dialog_test::Checked(d, kAfOff), c.afOff);
        EXPECT_EQ(dialog_test::ListText(d, kLensList), c.lens);
        EXPECT_EQ(dialog_test::Checked(d, kAfLock), c.afLock);
        // The AF-off state is read after the focus mode: it decides the focus controls.
        EXPECT_EQ(dialog_test::Enabled(d, kLensList), c.value == 0);
        EXPECT_EQ(dialog_test::Enabled(d, kContinuous), c.value != 0);
        // A lock greys the list it locks; the scan range follows the AF-off state read after its lock.
        EXPECT_EQ(dialog_test::Enabled(d, kAwbList), c.value == 0);
        EXPECT_EQ(dialog_test::Enabled(d, kAeList), c.value == 0);
        EXPECT_EQ(dialog_test::Enabled(d, kScanList), c.value != 0);
    }
}

TEST_F(HematiteDialog, EachControlSendsItsExportAndCode) {
    enum class Act { Click, Unclick, Choose, Drag };
    struct Case {
        int control;
        Act act;
        int index;
        Lines expected;
    };
    // Scan range codes equal the list position, so 4 sends 4, while lens, burst and the white
    // balance row add one. Checking a focus radio also reads back the exposure lock; AF off reads
    // the focus mode and then its own state. Unchecking AF off sends 6, the same number Continuous
    // sends.
    const Case cases[] = {
        {kAwbList, Act::Choose, 2, {"SetAWBPresetModeHematite(3)"}},
        {kAwbLock, Act::Click, 0, {"SetAWBLockStatusHematite(1)"}},
        {kAeList, Act::Choose, 3, {"SetAEMModeHematite(5)"}},
        {kAeLock, Act::Unclick, 0, {"SetAELockStatusHematite(0)"}},
        {kFlickerList, Act::Choose, 3, {"SetFlickerModeHematite(4)"}},
        {kScanList, Act::Choose, 4, {"SetCAFRangeHematite(4)"}},
        {kLensList, Act::Choose, 0, {"SetManualFocusHematite(1)"}},
        {kBurstList, Act::Choose, 2, {"SetBurstLengthHematite(3)"}},
        {kAfLock, Act::Click, 0, {"SetAFLockStatusHematite(1)"}},
        {kContinuous, Act::Click, 0, {"SetAutoFocusHematite(6)", "GetAELockStatusHematite()"}},
        {kOneShot, Act::Click, 0, {"SetAutoFocusHematite(1)", "GetAELockStatusHematite()"}},
        {kOneShot, Act::Unclick, 0, {}},
        {kAfOff, Act::Click, 0, {"SetAutoFocusOFFHematite(0)", "GetAutoFocusHematite()", "GetAutoFocusOFFHematite()"}},
        {kAfOff, Act::Unclick, 0, {"SetAutoFocusOFFHematite(6)", "GetAutoFocusHematite()", "GetAutoFocusOFFHematite()"}},
        {kJpegBar, Act::Drag, 0, {"SetJPEGQvalueHematite(75)"}},
        {kIsp, Act::Click, 0, {"ReadISPFirmwareVersion()"}},
    };
    HWND d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(d, c.control); break;
        case Act::Unclick: dialog_test::Click(d, c.control, false); break;
        case Act::Choose: dialog_test::Choose(d, c.control, c.index); break;
        case Act::Drag: {
            // The value 20 passed on the way must not be sent, so the log holds 75 alone.
            const int positions[] = {20, 75};
            dialog_test::Drag(d, c.control, positions, 2);
            break;
        }
        }
        EXPECT_EQ(Log(), c.expected);
    }
    EXPECT_EQ(dialog_test::Text(d, kJpegValue), L"75");
}

TEST_F(HematiteDialog, FocusChoicesRefreshTheExposureLockAndAfOffSwitchesTheLensList) {
    HWND d = Open();
    // Served after the opening, so the lock shows up through the read that follows the One Shot
    // click and not through the first reading.
    Serve("GetAELockStatusHematite", 1, {1});
    dialog_test::Click(d, kOneShot);
    EXPECT_TRUE(dialog_test::Checked(d, kAeLock));
    EXPECT_FALSE(dialog_test::Enabled(d, kAeList));

    dialog_test::Click(d, kAfOff);  // nothing read back: the user's choice stands
    EXPECT_TRUE(dialog_test::Enabled(d, kLensList));
    for (int control : {kContinuous, kOneShot, kScanList, kAfLock}) EXPECT_FALSE(dialog_test::Enabled(d, control));
    // The way back needs both answers: 6 as the AF-off state enables the focus controls again, and
    // 6 as the focus mode checks Continuous.
    Serve("GetAutoFocusHematite", 1, {6});
    Serve("GetAutoFocusOFFHematite", 1, {6});
    dialog_test::Click(d, kAfOff, false);
    EXPECT_FALSE(dialog_test::Enabled(d, kLensList));
    for (int control : {kContinuous, kOneShot, kScanList, kAfLock}) EXPECT_TRUE(dialog_test::Enabled(d, control));
    EXPECT_TRUE(dialog_test::Checked(d, kContinuous));
}

TEST_F(HematiteDialog, RestoreAndFirmware) {
    HWND d = Open();
    Serve("RestoreDefaultHematite", 1);
    // Drops the twelve reads of the opening, which would otherwise stand before the restore.
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    Lines expected = {"RestoreDefaultHematite()"};
    expected.insert(expected.end(), kReads.begin(), kReads.end());
    EXPECT_EQ(Log(), expected);

    Serve("ReadFirmwareVersion", 1, {2, 0, 1, 9});
    Serve("GetCameraUniqueID", 1, {}, L"1A2B3C4D");
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 2.0.1.9\n      Serial Number = 1A2B3C4D");
    // The ID has an effect beyond the box: it also becomes the host's serial.
    EXPECT_EQ(m_host.serial, L"1A2B3C4D");
}

}  // namespace
