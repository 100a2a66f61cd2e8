// The Halite dialog on the engine, in-process with hidctl's generated fakes: the reader, each
// control's export and code (written from the dialog's control table), restore and firmware.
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

// Opens the dialog of template 206 with faked camera exports, works its controls, and checks both
// what the controls show and which export calls were logged. Answers are served before the dialog
// opens, because the opening itself runs the reads; without answers the lists, boxes and radios
// stay unset. Before an action the log is cleared, so it holds that step's calls alone. The whole
// log is then compared, so one call too many fails just like a missing one.
constexpr int kResource = 206;
// Control ids count within one template: 1986 is the exposure list here but the burst list in the
// Hematite tests, and 1213 and 1411 swap their firmware roles there, so these constants can't be
// shared.
constexpr int kAeList = 1986, kAwbList = 1979, kAwbLock = 1780, kAeLock = 1982, kFlickerList = 2375;
constexpr int kJpegBar = 2386, kJpegValue = 2385, kIsp = 1213, kFirmware = 1411, kRestore = 2387;
constexpr int kBurstList = 2374, kDenoiseOn = 2470, kDenoiseOff = 2471;

// The order is that of the log. Each entry must end in "()", since the reader test cuts the last
// two characters to get the export's name for Serve.
const Lines kReads = {"GetAWBPresetModeHalite()", "GetAWBLockStatusHalite()", "GetAEMModeHalite()",
                      "GetAELockStatusHalite()",  "GetFlickerModeHalite()",   "GetJPEGQvalueHalite()",
                      "GetDenoiseValueHalite()",  "GetBurstLengthHalite()"};

class HaliteDialog : public dialog_test::TemplateDialogTest<kResource, ExtensionUnitProcHalite> {
};

TEST_F(HaliteDialog, OpeningFillsTheListsInOrderAndReadsEverySetting) {
    HWND d = Open();
    EXPECT_EQ(Log(), kReads);
    EXPECT_EQ(g_hExtensionUnitDlg, d);
    // The count together with the last entry catches a missing, extra or misplaced item at the end
    // without spelling out the whole list.
    const struct {
        int list, count;
        const wchar_t* last;
    } lists[] = {{kAwbList, 9, L"Auto"}, {kAeList, 5, L"Large area"}, {kFlickerList, 4, L"Disable"}, {kBurstList, 5, L"5"}};
    for (const auto& l : lists) {
        EXPECT_EQ(SendDlgItemMessageW(d, l.list, CB_GETCOUNT, 0, 0), l.count) << l.list;
        // CB_GETLBTEXT takes no buffer size, so an entry and its terminator must fit in 64
        // characters; the zero fill makes a failed fetch compare as an empty string.
        wchar_t text[64] = {};
        SendDlgItemMessageW(d, l.list, CB_GETLBTEXT, l.count - 1, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, l.last);
    }
    EXPECT_EQ(SendDlgItemMessageW(d, kJpegBar, TBM_GETRANGEMAX, 0, 0), 100);
    // Nothing answered: every list without a choice, every box and radio unchecked.
    for (int list : {kAwbList, kAeList, kFlickerList, kBurstList}) EXPECT_EQ(dialog_test::ListText(d, list), L"<none>");
    for (int button : {kAwbLock, kAeLock, kDenoiseOn, kDenoiseOff}) EXPECT_FALSE(dialog_test::Checked(d, button));
    EXPECT_EQ(dialog_test::TipsOf(d).size(), 11u);
}

// The fakes answer one value for every export: each row shows what it does to each control.
TEST_F(HaliteDialog, TheReaderShowsEachValue) {
    struct Case {
        uint32_t value;
        const wchar_t* awb;
        bool locked;
        const wchar_t* ae;
        const wchar_t* flicker;
        int denoiseChecked;  // 0 none
        const wchar_t* burst;
    };
    // The values sit where the controls differ. 4 is a flicker and a burst code but no exposure
    // code, so the exposure list falls back to Center-weighted average. 10 is one past the highest
    // white balance code, so that list falls back to Cloudy, while flicker and burst show no
    // choice.
    const Case cases[] = {
        {0, L"Cloudy", false, L"AE OFF", L"Auto", kDenoiseOff, L"<none>"},
        {1, L"Cloudy", true, L"Center-weighted average", L"50HZ", kDenoiseOn, L"1"},
        {2, L"Daylight", true, L"All block integral", L"60HZ", 0, L"2"},
        {4, L"Cool White Fluorescent", true, L"Center-weighted average", L"Disable", 0, L"4"},
        {6, L"Candlelight", true, L"Large area", L"<none>", 0, L"<none>"},
        {10, L"Cloudy", true, L"Center-weighted average", L"<none>", 0, L"<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ostrel_fakes::Reset();
        // Served before Open(), whose reads fetch the values; "GetAWBLockStatusHalite()" is served
        // as "GetAWBLockStatusHalite".
        for (const std::string& read : kReads) Serve(read.substr(0, read.size() - 2), 1, {c.value});
        HWND d = Open();
        EXPECT_EQ(dialog_test::ListText(d, kAwbList), c.awb);
        EXPECT_EQ(dialog_test::Checked(d, kAwbLock), c.locked);
        EXPECT_EQ(dialog_test::Checked(d, kAeLock), c.locked);
        // A nonzero lock value counts as locked, 10 as much as 1, and a locked setting greys its
        // list.
        EXPECT_EQ(dialog_test::Enabled(d, kAwbList), !c.locked);
        EXPECT_EQ(dialog_test::Enabled(d, kAeList), !c.locked);
        EXPECT_EQ(dialog_test::ListText(d, kAeList), c.ae);
        EXPECT_EQ(dialog_test::ListText(d, kFlickerList), c.flicker);
        EXPECT_EQ(dialog_test::Text(d, kJpegValue), std::to_wstring(c.value));
        EXPECT_EQ(SendDlgItemMessageW(d, kJpegBar, TBM_GETPOS, 0, 0), static_cast<LRESULT>(c.value));
        // denoiseChecked holds a radio's id, so 0 matches neither and both comparisons expect an
        // unchecked button.
        EXPECT_EQ(dialog_test::Checked(d, kDenoiseOn), c.denoiseChecked == kDenoiseOn);
        EXPECT_EQ(dialog_test::Checked(d, kDenoiseOff), c.denoiseChecked == kDenoiseOff);
        EXPECT_EQ(dialog_test::ListText(d, kBurstList), c.burst);
    }
}

TEST_F(HaliteDialog, EachControlSendsItsExportAndCode) {
    enum class Act { Click, Unclick, Choose, Drag };
    struct Case {
        int control;
        Act act;
        int index;
        Lines expected;
    };
    // Positions and codes differ by list: white balance sends the position plus one, so 8 gives 9,
    // while exposure position 3 sends 5 and flicker position 3 sends 4. An empty list of calls
    // means the act must send nothing, as when a radio loses its check.
    const Case cases[] = {
        {kAwbList, Act::Choose, 0, {"SetAWBPresetModeHalite(1)"}},
        {kAwbList, Act::Choose, 8, {"SetAWBPresetModeHalite(9)"}},
        {kAeList, Act::Choose, 0, {"SetAEMModeHalite(0)"}},
        {kAeList, Act::Choose, 3, {"SetAEMModeHalite(5)"}},
        {kAeList, Act::Choose, 4, {"SetAEMModeHalite(6)"}},
        {kFlickerList, Act::Choose, 2, {"SetFlickerModeHalite(2)"}},
        {kFlickerList, Act::Choose, 3, {"SetFlickerModeHalite(4)"}},
        {kBurstList, Act::Choose, 4, {"SetBurstLengthHalite(5)"}},
        {kAwbLock, Act::Click, 0, {"SetAWBLockStatusHalite(1)"}},
        {kAwbLock, Act::Unclick, 0, {"SetAWBLockStatusHalite(0)"}},
        {kAeLock, Act::Click, 0, {"SetAELockStatusHalite(1)"}},
        {kAeLock, Act::Unclick, 0, {"SetAELockStatusHalite(0)"}},
        {kDenoiseOn, Act::Click, 0, {"SetDenoiseValueHalite(1)"}},
        {kDenoiseOff, Act::Click, 0, {"SetDenoiseValueHalite(0)"}},
        {kDenoiseOff, Act::Unclick, 0, {}},
        {kJpegBar, Act::Drag, 0, {"SetJPEGQvalueHalite(90)"}},
        {kIsp, Act::Click, 0, {"ReadISPFirmwareVersionHalite()"}},
    };
    // One opening serves the whole table, so a control keeps what earlier rows did to it.
    HWND d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(d, c.control); break;
        case Act::Unclick: dialog_test::Click(d, c.control, false); break;
        case Act::Choose: dialog_test::Choose(d, c.control, c.index); break;
        case Act::Drag: {
            // The intermediate positions 10 and 55 must send nothing; the one expected call
            // carries the last, 90.
            const int positions[] = {10, 55, 90};
            dialog_test::Drag(d, c.control, positions, 3);
            break;
        }
        }
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(HaliteDialog, LocksGreyTheirLists) {
    HWND d = Open();
    dialog_test::Click(d, kAeLock);
    EXPECT_FALSE(dialog_test::Enabled(d, kAeList));
    // Each lock acts on its own list: the exposure lock leaves white balance enabled.
    EXPECT_TRUE(dialog_test::Enabled(d, kAwbList));
    dialog_test::Click(d, kAwbLock);
    EXPECT_FALSE(dialog_test::Enabled(d, kAwbList));
    dialog_test::Click(d, kAeLock, false);
    EXPECT_TRUE(dialog_test::Enabled(d, kAeList));
}

TEST_F(HaliteDialog, SetDefaultReadsAgainOnlyWhenTheCameraRestored) {
    HWND d = Open();
    ostrel_fakes::ClearLog();
    // With no answer served the fake restore returns 0, so the log must stop after that one call.
    dialog_test::Command(d, kRestore, BN_CLICKED);
    EXPECT_EQ(Log(), Lines{"RestoreDefaultHalite()"});
    Serve("RestoreDefaultHalite", 1);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    Lines expected = {"RestoreDefaultHalite()"};
    expected.insert(expected.end(), kReads.begin(), kReads.end());
    EXPECT_EQ(Log(), expected);
}

// The firmware box shows the camera's unique ID as its serial; a failed ID read keeps the serial.
TEST_F(HaliteDialog, FirmwareShowsTheUniqueIdAsSerial) {
    HWND d = Open();
    Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    Serve("GetCameraUniqueID", 1, {}, L"HAL0042");
    // "00" stands for a missing serial in the box text. It is set again before the second click so
    // that an ID taken over by the first can't show up there.
    m_host.serial = L"00";
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    Serve("GetCameraUniqueID", 0, {}, L"");
    m_host.serial = L"00";
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.4\n      Serial Number = HAL0042");
    EXPECT_NE(m_prompts.messages[1].text.find(L"Serial number not available"), std::wstring::npos);
    EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");

    Serve("ReadISPFirmwareVersionHalite", 1, {5, 6, 7, 8});
    m_prompts.messages.clear();
    // With "00" the ISP box holds the version line alone, without a note about the serial.
    m_host.serial = L"00";
    dialog_test::Command(d, kIsp, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Firmware Version = 5.6.7.8\n");
}

}  // namespace
