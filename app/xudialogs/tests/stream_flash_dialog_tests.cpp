// The stream-mode, flash and flip dialogs (Dolomite, Rhodonite, Fluorite, Diopside, Enstatite) and
// the Realgar brightness dialog, in process on their generated templates with hidctl's generated
// fakes. Every expected call is written from the dialogs' control lists, not from the data files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using dialog_test::Log;
using dialog_test::Then;

// The values are the camera types that Open takes. The enum is unscoped so that they convert to
// int in the tables and loops below.
enum CameraType { kRhodonite = 27, kDolomite = 28, kRealgar = 29, kDiopside = 41, kEnstatite = 43, kFluorite = 45 };

// The reader's requests of each dialog, in its order.
const Log kDolomiteReads = {"GetFlashDolomite()", "GetStreamModeDolomite()", "GetFlipModeDolomite()"};
// This dialog has no flip boxes, so its reader asks for two values where Dolomite's asks for
// three.
const Log kRhodoniteReads = {"GetFlashRhodonite()", "GetStreamModeRhodonite()"};
const Log kFluoriteReads = {"GetFlash_Fluorite()", "GetStreamMode_Fluorite()", "GetFlipMode_Fluorite()"};
const Log kDiopsideReads = {"GetFlashDiopside()", "GetStreamModeDiopside()", "GetFlipModeDiopside()",
                            "GetExpRoiMode_Diopside()"};
// Enstatite has a second ROI, for AF, after the exposure one. Both return four values, and the
// dialog keeps a flag and a window size for each of them.
const Log kEnstatiteReads = {"GetFlashEnstatite()", "GetStreamModeEnstatite()", "GetFlipModeEnstatite()",
                             "GetExpRoiMode_Enstatite()", "GetAFRoiMode_Enstatite()"};
const Log kRealgarReads = {"GetAvgBrightnessRealgar()"};

using dialog_test::Act;

// One action and the complete log it must produce. Restore cases hold the restore call followed by
// the reader's requests, so they also prove that the dialog reads the camera again.
struct Case {
    int type;
    int control;
    Act act;
    int index;  // Choose: the list entry
    Log calls;
};

// The preview click that manual ROIs send: x 10, y 20. Every ROI reads back mode 1, size 3.
const Case kCases[] = {
    {kDolomite, 2084, Act::Click, 0, {"SetStreamModeDolomite(0)"}},
    {kDolomite, 2085, Act::Click, 0, {"SetStreamModeDolomite(1)"}},
    {kDolomite, 2087, Act::Click, 0, {"SetFlashDolomite(1)"}},
    {kDolomite, 2088, Act::Click, 0, {"SetFlashDolomite(2)"}},
    {kDolomite, 2090, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kDolomite, 2091, Act::Button, 0, Then({"RestoreDefaultDolomite()"}, kDolomiteReads)},
    {kRhodonite, 2077, Act::Click, 0, {"SetStreamModeRhodonite(0)"}},
    {kRhodonite, 2078, Act::Click, 0, {"SetStreamModeRhodonite(1)"}},
    {kRhodonite, 2079, Act::Click, 0, {"SetFlashRhodonite(0)"}},
    {kRhodonite, 2080, Act::Click, 0, {"SetFlashRhodonite(1)"}},
    {kRhodonite, 2081, Act::Click, 0, {"SetFlashRhodonite(2)"}},
    {kRhodonite, 2076, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kRhodonite, 2082, Act::Button, 0, Then({"RestoreDefaultRhodonite()"}, kRhodoniteReads)},
    {kFluorite, 1381, Act::Click, 0, {"SetStreamMode_Fluorite(0)"}},
    {kFluorite, 1387, Act::Click, 0, {"SetStreamMode_Fluorite(1)"}},
    {kFluorite, 1952, Act::Click, 0, {"SetFlash_Fluorite(0)"}},
    {kFluorite, 1399, Act::Click, 0, {"SetFlash_Fluorite(1)"}},
    {kFluorite, 2372, Act::Click, 0, {"SetFlash_Fluorite(2)"}},
    {kFluorite, 1213, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kFluorite, 1411, Act::Button, 0, Then({"RestoreDefault_Fluorite()"}, kFluoriteReads)},
    {kDiopside, 2473, Act::Click, 0, {"SetStreamModeDiopside(0)"}},
    {kDiopside, 2474, Act::Click, 0, {"SetStreamModeDiopside(1)"}},
    {kDiopside, 2475, Act::Click, 0, {"SetFlashDiopside(0)"}},
    {kDiopside, 2476, Act::Click, 0, {"SetFlashDiopside(1)"}},
    {kDiopside, 1381, Act::Click, 0, {"SetFlashDiopside(2)"}},
    {kDiopside, 2485, Act::Click, 0, {"SetExpRoiMode_Diopside(1,0,0,3)"}},
    {kDiopside, 2486, Act::Click, 0, {"SetExpRoiMode_Diopside(2,10,20,3)"}},
    {kDiopside, 2488, Act::Choose, 4, {"SetExpRoiMode_Diopside(2,10,20,5)"}},
    {kDiopside, 2481, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kDiopside, 2483, Act::Button, 0, Then({"RestoreDefaultDiopside()"}, kDiopsideReads)},
    {kEnstatite, 2490, Act::Click, 0, {"SetStreamModeEnstatite(0)"}},
    {kEnstatite, 2491, Act::Click, 0, {"SetStreamModeEnstatite(1)"}},
    {kEnstatite, 2493, Act::Click, 0, {"SetFlashEnstatite(0)"}},
    {kEnstatite, 2494, Act::Click, 0, {"SetFlashEnstatite(1)"}},
    {kEnstatite, 2495, Act::Click, 0, {"SetFlashEnstatite(2)"}},
    {kEnstatite, 2500, Act::Click, 0, {"SetExpRoiMode_Enstatite(1,0,0,3)"}},
    {kEnstatite, 2501, Act::Click, 0, {"SetExpRoiMode_Enstatite(2,10,20,3)"}},
    {kEnstatite, 2503, Act::Choose, 6, {"SetExpRoiMode_Enstatite(2,10,20,7)"}},
    {kEnstatite, 2508, Act::Click, 0, {"SetAFRoiMode_Enstatite(1,0,0,3)"}},
    {kEnstatite, 2509, Act::Click, 0, {"SetAFRoiMode_Enstatite(2,10,20,3)"}},
    {kEnstatite, 2511, Act::Choose, 1, {"SetAFRoiMode_Enstatite(2,10,20,2)"}},
    {kEnstatite, 2504, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kEnstatite, 2505, Act::Button, 0, Then({"RestoreDefaultEnstatite()"}, kEnstatiteReads)},
    {kRealgar, 2099, Act::Button, 0, {"ReadFirmwareVersion()"}},
    {kRealgar, 2100, Act::Button, 0, Then({"RestoreDefaultRealgar()"}, kRealgarReads)},
};

class StreamFlashDialogs : public ModelDialogTest {
protected:
    // The firmware box prints this serial as it stands, while "00" would make it show the notice
    // about an upgrade.
    void SetUp() override {
        ModelDialogTest::SetUp();
        m_host.serial = L"A1B2";
    }
};

// Every Set and restore succeeds; the ROIs read back mode 1 with size 3.
void ServeAccepting() {
    for (const char* name : {"SetStreamModeDolomite", "SetFlashDolomite", "SetFlipModeDolomite", "RestoreDefaultDolomite",
                             "SetStreamModeRhodonite", "SetFlashRhodonite", "RestoreDefaultRhodonite",
                             "SetStreamMode_Fluorite", "SetFlash_Fluorite", "SetFlipMode_Fluorite",
                             "RestoreDefault_Fluorite", "SetStreamModeDiopside", "SetFlashDiopside",
                             "SetFlipModeDiopside", "SetExpRoiMode_Diopside", "RestoreDefaultDiopside",
                             "SetStreamModeEnstatite", "SetFlashEnstatite", "SetFlipModeEnstatite",
                             "SetExpRoiMode_Enstatite", "SetAFRoiMode_Enstatite", "RestoreDefaultEnstatite",
                             "SetAvgBrightnessRealgar", "RestoreDefaultRealgar"})
        ostrel_fakes::Serve(name, 1);
    // The values are the mode, two coordinates and the size. The size 3 read here is what the ROI
    // radios send back: Full gives (1,0,0,3) and manual, with the click at 10 and 20, gives
    // (2,10,20,3).
    for (const char* name : {"GetExpRoiMode_Diopside", "GetExpRoiMode_Enstatite", "GetAFRoiMode_Enstatite"})
        ostrel_fakes::Serve(name, 1, {1, 0, 0, 3});
}

// Runs the table with one new dialog per row, so no row depends on the marks or sizes left by
// another.
TEST_F(StreamFlashDialogs, EachControlSendsItsExportAndCodes) {
    ServeAccepting();
    for (const Case& c : kCases) {
        Open(c.type);
        // These globals outlive the dialog, and the Diopside restore row sets them to 0 before the
        // Enstatite rows run. Setting them in each pass keeps 10 and 20 valid for the manual ROIs.
        g_uRoiClickX = 10;
        g_uRoiClickY = 20;
        ostrel_fakes::ClearLog();
        // A size chosen from an ROI list is sent as the index plus 1, so index 4 sends 5. It goes
        // out with mode 2 and the preview click even though mode 1 was read at Open.
        dialog_test::Perform(m_dialog, c.act, c.control, c.index);
        // The type is part of the message because control ids repeat between dialogs: 1381 is a
        // stream-mode radio for Fluorite and a flash radio for Diopside.
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << "type " << c.type << " control " << c.control;
        // A radio that is unchecked after the click sends nothing.
        if (c.act == Act::Click) {
            ostrel_fakes::ClearLog();
            dialog_test::Click(m_dialog, c.control, false);
            EXPECT_TRUE(ostrel_fakes::Log().empty()) << "type " << c.type << " control " << c.control;
        }
    }
}

TEST_F(StreamFlashDialogs, FlipPairsSendTheirModelsCodes) {
    // The models number the four flip states differently. Dolomite counts from 1 and the other
    // three from 0, so code 1 means no flip for one and a horizontal flip for the others.
    struct FlipCase {
        int type, horizontal, vertical;
        const char* set;
        int none, h, v, both;
    };
    const FlipCase cases[] = {
        {kDolomite, 2093, 2094, "SetFlipModeDolomite", 1, 2, 3, 4},
        {kFluorite, 1780, 1982, "SetFlipMode_Fluorite", 0, 1, 2, 3},
        {kDiopside, 2478, 2479, "SetFlipModeDiopside", 0, 1, 2, 3},
        {kEnstatite, 2497, 2498, "SetFlipModeEnstatite", 0, 1, 2, 3},
    };
    for (const FlipCase& c : cases) {
        Open(c.type);
        // The steps walk through the four combinations and change one box at a time, and "changed"
        // names that box. Dolomite must send 2, 4, 3, 1 and the others 1, 3, 2, 0, whichever of
        // the two boxes was clicked.
        const struct {
            bool h, v;
            int code;
            int changed;
        } steps[] = {{true, false, c.h, c.horizontal}, {true, true, c.both, c.vertical},
                     {false, true, c.v, c.horizontal}, {false, false, c.none, c.vertical}};
        for (const auto& s : steps) {
            // CheckDlgButton changes a box without a BN_CLICKED notification, so nothing is sent
            // yet. The Command below supplies the notification once both boxes are in their final
            // state, and the dialog works out one code from the two.
            CheckDlgButton(m_dialog, c.horizontal, s.h ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(m_dialog, c.vertical, s.v ? BST_CHECKED : BST_UNCHECKED);
            ostrel_fakes::ClearLog();
            dialog_test::Command(m_dialog, s.changed, BN_CLICKED);
            EXPECT_EQ(ostrel_fakes::Log(), Log{std::string(c.set) + "(" + std::to_string(s.code) + ")"}) << c.type;
        }
    }
}

// Dolomite, Rhodonite, Diopside and Enstatite show the mode the camera took; Fluorite keeps the click.
TEST_F(StreamFlashDialogs, StreamModeRadiosShowWhatTheCameraTook) {
    struct ModeCase {
        int type, master, trigger;
        const char* set;
        // True when a refusal moves the mark back to the other radio, false when the clicked radio
        // keeps it.
        bool reverts;
    };
    const ModeCase cases[] = {
        {kDolomite, 2084, 2085, "SetStreamModeDolomite", true},
        {kRhodonite, 2077, 2078, "SetStreamModeRhodonite", true},
        {kDiopside, 2473, 2474, "SetStreamModeDiopside", true},
        {kEnstatite, 2490, 2491, "SetStreamModeEnstatite", true},
        {kFluorite, 1381, 1387, "SetStreamMode_Fluorite", false},
    };
    for (const ModeCase& c : cases) {
        Open(c.type);
        // Takes both directions on one dialog. Trigger comes first, and its accepted click leaves
        // the marks from which the Master pass starts.
        for (int chosen : {c.trigger, c.master}) {
            const int other = chosen == c.trigger ? c.master : c.trigger;
            ostrel_fakes::Serve(c.set, 0);
            // Clears the other radio by hand. If it is checked after the refused click, the dialog
            // itself must have put the mark back.
            CheckDlgButton(m_dialog, other, BST_UNCHECKED);
            dialog_test::Click(m_dialog, chosen);
            EXPECT_EQ(Checked(chosen), !c.reverts) << c.type << " refused " << chosen;
            // Without a revert there is nothing to expect of the other radio, since the test
            // itself has just unchecked it.
            if (c.reverts) {
                EXPECT_TRUE(Checked(other)) << c.type << " refused " << chosen;
            }
            ostrel_fakes::Serve(c.set, 1);
            dialog_test::Click(m_dialog, chosen);
            EXPECT_TRUE(Checked(chosen)) << c.type << " took " << chosen;
            EXPECT_FALSE(Checked(other)) << c.type << " took " << chosen;
        }
    }
}

TEST_F(StreamFlashDialogs, FlashRadiosLeaveExactlyOneChecked) {
    Open(kEnstatite);
    dialog_test::Click(m_dialog, 2495);  // TORCH sits in a group of its own
    // Windows clears radios within one group only, so it would leave 2495 checked here. The dialog
    // has to clear that mark itself.
    dialog_test::Click(m_dialog, 2494);
    EXPECT_TRUE(Checked(2494));
    EXPECT_FALSE(Checked(2493));
    EXPECT_FALSE(Checked(2495));
    Open(kDolomite);
    // Dolomite has just two flash radios, for codes 1 and 2, with none for off.
    dialog_test::Click(m_dialog, 2088);
    EXPECT_TRUE(Checked(2088));
    EXPECT_FALSE(Checked(2087));
}

TEST_F(StreamFlashDialogs, ReadersShowTheCamerasValues) {
    ostrel_fakes::Serve("GetFlashDolomite", 1, {2});
    ostrel_fakes::Serve("GetStreamModeDolomite", 1, {1});
    // Code 3 is the vertical flip alone, because Dolomite's codes start at 1. The same 3 would
    // check both boxes in the other dialogs.
    ostrel_fakes::Serve("GetFlipModeDolomite", 1, {3});
    Open(kDolomite);
    EXPECT_EQ(ostrel_fakes::Log(), kDolomiteReads);
    EXPECT_TRUE(Checked(2088));
    EXPECT_FALSE(Checked(2087));
    EXPECT_TRUE(Checked(2085));
    EXPECT_FALSE(Checked(2084));
    EXPECT_FALSE(Checked(2093));
    EXPECT_TRUE(Checked(2094));

    // Flash 0 is no Dolomite code: both radios stay unchecked.
    ostrel_fakes::Serve("GetFlashDolomite", 1, {0});
    Open(kDolomite);
    EXPECT_FALSE(Checked(2087) || Checked(2088));

    ostrel_fakes::Serve("GetFlashRhodonite", 1, {2});
    ostrel_fakes::Serve("GetStreamModeRhodonite", 1, {0});
    // Two Dolomite dialogs have been opened by now, and their requests must not stand before
    // Rhodonite's in the comparison.
    ostrel_fakes::ClearLog();
    Open(kRhodonite);
    EXPECT_EQ(ostrel_fakes::Log(), kRhodoniteReads);
    EXPECT_TRUE(Checked(2081));
    EXPECT_TRUE(Checked(2077));

    ostrel_fakes::Serve("GetFlash_Fluorite", 1, {1});
    ostrel_fakes::Serve("GetStreamMode_Fluorite", 1, {1});
    // Code 1 checks the horizontal box for Fluorite, where Dolomite would show no flip.
    ostrel_fakes::Serve("GetFlipMode_Fluorite", 1, {1});
    ostrel_fakes::ClearLog();
    Open(kFluorite);
    EXPECT_EQ(ostrel_fakes::Log(), kFluoriteReads);
    EXPECT_TRUE(Checked(1399));
    EXPECT_TRUE(Checked(1387));
    EXPECT_TRUE(Checked(1780));
    EXPECT_FALSE(Checked(1982));

    ostrel_fakes::Serve("GetAvgBrightnessRealgar", 1, {7});
    ostrel_fakes::ClearLog();
    Open(kRealgar);
    EXPECT_EQ(ostrel_fakes::Log(), kRealgarReads);
    EXPECT_EQ(dialog_test::Text(m_dialog, 2104), L"7");
    // The label and the trackbar get the value separately, so both are checked. The range starts
    // at 1 and not at the control's usual 0.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 2101, TBM_GETPOS, 0, 0), 7);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 2101, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 2101, TBM_GETRANGEMAX, 0, 0), 10);
}

TEST_F(StreamFlashDialogs, RoiReadersSetTheManualFlagsAndModeThreeDisablesTheGroup) {
    // Mode 3 is neither Full (1) nor manual (2). The dialog switches off both radios, the list and
    // 2502 together, yet still takes over the size 2 that came with it.
    ostrel_fakes::Serve("GetExpRoiMode_Enstatite", 1, {3, 0, 0, 2});
    ostrel_fakes::Serve("GetAFRoiMode_Enstatite", 1, {2, 0, 0, 4});
    // Set to 1 beforehand, so that the 0 expected after Open proves the reader clears the flag and
    // does not merely leave it alone.
    g_bAERoiManual = 1;
    Open(kEnstatite);
    for (int id : {2500, 2501, 2502, 2503}) EXPECT_FALSE(dialog_test::Enabled(m_dialog, id)) << id;
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_EQ(g_uAEWindowSize, 2);
    // The AF group is read on its own: mode 2 with size 4 sets its radio, list, flag and window
    // size while the exposure group is switched off.
    EXPECT_TRUE(Checked(2509));
    EXPECT_EQ(dialog_test::ListText(m_dialog, 2511), L"4");
    EXPECT_EQ(g_bAFRoiManual, 1);
    EXPECT_EQ(g_uAFWindowSize, 4);

    // Diopside uses the same exposure flag as Enstatite, which has just left it at 0. Reading mode
    // 2 must turn it to 1.
    ostrel_fakes::Serve("GetExpRoiMode_Diopside", 1, {2, 0, 0, 6});
    Open(kDiopside);
    EXPECT_TRUE(Checked(2486));
    EXPECT_EQ(dialog_test::ListText(m_dialog, 2488), L"6");
    EXPECT_EQ(g_bAERoiManual, 1);
    // Lets the camera accept the change, since the flag and the list are checked as they stand
    // after a successful Set.
    ostrel_fakes::Serve("SetExpRoiMode_Diopside", 1);
    dialog_test::Click(m_dialog, 2485);  // Full: clicks on the preview stop moving the ROI
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_FALSE(dialog_test::Enabled(m_dialog, 2488));
}

// Restore must wipe state that lives outside the dialog. If the old click or size stayed, the next
// manual ROI would send values from before the restore.
TEST_F(StreamFlashDialogs, RestoreForgetsTheLastClickAndTheExposureWindowSize) {
    ServeAccepting();
    for (int type : {kEnstatite, kDiopside}) {
        Open(type);
        const int manual = type == kEnstatite ? 2501 : 2486;
        const int restore = type == kEnstatite ? 2505 : 2483;
        const int list = type == kEnstatite ? 2503 : 2488;
        const char* set = type == kEnstatite ? "SetExpRoiMode_Enstatite" : "SetExpRoiMode_Diopside";
        // Index 4 selects size 5, so the 1 expected after the restore is a real change.
        dialog_test::Choose(m_dialog, list, 4);
        g_uRoiClickX = 30;
        g_uRoiClickY = 40;
        dialog_test::Command(m_dialog, restore, BN_CLICKED);
        EXPECT_EQ(g_uRoiClickX, 0);
        EXPECT_EQ(g_uRoiClickY, 0);
        // The reader that runs after the restore gets size 3 from the fakes, but the size must end
        // as 1. The reset therefore has to win over the value read back.
        EXPECT_EQ(g_uAEWindowSize, 1);
        EXPECT_EQ(dialog_test::ListText(m_dialog, list), L"1");
        ostrel_fakes::ClearLog();
        // With the click at 0 and 0 and the size at 1, manual must send (2,0,0,1). This shows that
        // the dialog really uses the globals checked above.
        dialog_test::Click(m_dialog, manual);
        EXPECT_EQ(ostrel_fakes::Log(), Log{std::string(set) + "(2,0,0,1)"}) << type;
    }
    // A refused restore reads nothing and keeps the click.
    ostrel_fakes::Serve("RestoreDefaultEnstatite", 0);
    Open(kEnstatite);
    // A nonzero value makes the check below meaningful, because an accepted restore would have set
    // it to 0.
    g_uRoiClickX = 30;
    ostrel_fakes::ClearLog();
    dialog_test::Command(m_dialog, 2505, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"RestoreDefaultEnstatite()"});
    EXPECT_EQ(g_uRoiClickX, 30);
}

TEST_F(StreamFlashDialogs, RealgarDragSendsOnceWithTheFinalValue) {
    ServeAccepting();
    // The starting value 3 goes into the label and differs from all the positions used below, so a
    // label that changes too early is noticed.
    ostrel_fakes::Serve("GetAvgBrightnessRealgar", 1, {3});
    Open(kRealgar);
    ostrel_fakes::ClearLog();
    // The value label keeps the value last sent while the thumb moves.
    HWND bar = GetDlgItem(m_dialog, 2101);
    for (int position : {5, 7}) {
        // TBM_SETPOS moves the thumb but sends the parent no message, so the WM_HSCROLL after it
        // plays the part of the user's drag.
        SendMessageW(bar, TBM_SETPOS, TRUE, position);
        SendMessageW(m_dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(bar));
        EXPECT_EQ(dialog_test::Text(m_dialog, 2104), L"3") << position;
    }
    EXPECT_TRUE(ostrel_fakes::Log().empty());
    // This message carries no position, so the dialog has to ask the trackbar itself, which stands
    // at 7. It is also the only step of the drag that sends anything.
    SendMessageW(m_dialog, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetAvgBrightnessRealgar(7)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, 2104), L"7");
    // A refused value is still shown once it was sent.
    ostrel_fakes::Serve("SetAvgBrightnessRealgar", 0);
    const int positions[] = {9};
    // The label moves to 9 although the camera refuses the value: it shows what was sent last, not
    // what was taken.
    dialog_test::Drag(m_dialog, 2101, positions, 1);
    EXPECT_EQ(dialog_test::Text(m_dialog, 2104), L"9");
}

TEST_F(StreamFlashDialogs, FirmwareBoxesAreOwnedByTheDialogAndFollowTheSerial) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    for (int type : {kDolomite, kRhodonite, kFluorite, kDiopside, kEnstatite, kRealgar}) {
        const struct {
            const wchar_t* serial;
            const wchar_t* text;
        } serials[] = {
            {L"A1B2", L"   Firmware Version = 1.2.3.4\n      Serial Number = A1B2"},
            {L"00", L"\t\tFirmware Version = 1.2.3.4\n  'Serial number not available, please upgrade your firmware "
                    L"to the latest version'\r\n"},
        };
        Open(type);
        // The firmware button has another id in each dialog, and 2099 is the one left over for
        // Realgar.
        const int button = type == kDolomite ? 2090 : type == kRhodonite ? 2076 : type == kFluorite ? 1213
                           : type == kDiopside ? 2481 : type == kEnstatite ? 2504 : 2099;
        for (const auto& s : serials) {
            // Changed while the dialog is open. The text of the box must follow, so the serial is
            // fetched at the click and not kept from Open.
            m_host.serial = s.serial;
            m_prompts.messages.clear();
            dialog_test::Command(m_dialog, button, BN_CLICKED);
            // Stops here if the box is missing, because the next lines index the first message.
            ASSERT_EQ(m_prompts.messages.size(), 1u) << type;
            EXPECT_EQ(m_prompts.messages[0].text, s.text) << type;
            EXPECT_EQ(m_prompts.messages[0].owner, m_dialog) << type;
            EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        }
    }
    // When the version cannot be read, no box appears at all. Realgar was opened last in the loop,
    // so 2099 is still the button of the open dialog.
    ostrel_fakes::Serve("ReadFirmwareVersion", 0);
    m_prompts.messages.clear();
    dialog_test::Command(m_dialog, 2099, BN_CLICKED);
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(StreamFlashDialogs, EachCameraTypeGetsItsToolTips) {
    // Realgar's row expects 0, so a dialog without tips has to open normally too.
    const struct {
        int type, tips;
    } cases[] = {{kDolomite, 7}, {kRhodonite, 6}, {kFluorite, 9}, {kDiopside, 12}, {kEnstatite, 12}, {kRealgar, 0}};
    for (const auto& c : cases) {
        Open(c.type);
        EXPECT_EQ(dialog_test::TipCount(m_dialog), c.tips) << c.type;
        EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    }
}

}  // namespace
