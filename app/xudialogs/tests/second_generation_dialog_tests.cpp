// The second-generation dialogs (Andesite, Jadeite, Iolite) on the engine, in-process with hidctl's
// generated fakes: the reader, each control's export and codes (written from each dialog's control
// table), the controls that follow a choice, restore, firmware and the tool tips. Also which of the
// preset-style and second-generation dialogs leave the initial focus unset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using Lines = std::vector<std::string>;
using ostrel_fakes::Log;
using ostrel_fakes::Serve;

// One user action on one control.
enum class Act { Click, Unclick, Choose, Drag };
// One step of a scripted session: an action on a control and the exact list of exports it must
// call. Rows are plain data, so that a dialog's whole control table can be read in one place.
struct ActionRow {
    int control;
    Act act;
    // An index of -1 stands for a list change with no entry chosen. Clicks ignore this field.
    int arg;  // Choose: list index; Drag: the position the drag ends on
    // An empty list is a check too: the action must call no export at all.
    Lines expected;
};

// Turns a row into window messages for the dialog. It checks nothing itself; ExpectActions
// compares the log afterwards.
void Perform(HWND d, const ActionRow& row) {
    switch (row.act) {
    case Act::Click: dialog_test::Click(d, row.control); break;
    case Act::Unclick: dialog_test::Click(d, row.control, false); break;
    case Act::Choose: dialog_test::Choose(d, row.control, row.arg); break;
    case Act::Drag: {
        // The positions on the way differ from the last one, so a dialog that sent an earlier
        // position, or sent more than once, would fail. For arg 3 the drag goes 1, 4, 3 and only 3
        // may be sent.
        const int positions[] = {row.arg / 2, row.arg + 1, row.arg};
        dialog_test::Drag(d, row.control, positions, 3);
        break;
    }
    }
}

// Runs the rows in order on one open dialog: each row's calls alone.
void ExpectActions(HWND d, const std::vector<ActionRow>& rows) {
    // The dialog keeps its state between rows, so their order is part of the test: flip codes
    // depend on both boxes, and a manual region sends the size chosen earlier. Moving or removing
    // a row can change what later rows must expect. The trace shows the control id, which does not
    // tell repeated rows for the same control apart.
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.control);
        ostrel_fakes::ClearLog();
        Perform(d, row);
        EXPECT_EQ(Log(), row.expected);
    }
}

// Builds the log of a successful restore: the restore call, then the same reads as at opening. The
// first list is taken by value because it is extended and returned.
Lines WithReads(Lines first, const Lines& reads) {
    first.insert(first.end(), reads.begin(), reads.end());
    return first;
}

std::wstring Number(HWND d, int label) { return dialog_test::Text(d, label); }
LRESULT Position(HWND d, int bar) { return SendDlgItemMessageW(d, bar, TBM_GETPOS, 0, 0); }

// --- Andesite (camera type 47, dialog 216) -----------------------------------------------------

namespace andesite {
// Camera type by which Open and FindDialogProcedure select the dialog. Each model has its own
// namespace because the constants share names but not values: kNormal is 2575 here, 2108 for
// Jadeite and 1899 for Iolite. Each test therefore opens one namespace inside its own body.
constexpr int kType = 47;
constexpr int kNormal = 2575, kGrayscale = 2576, kStandard = 2571, kHdr = 2572, kMaster = 2573, kTrigger = 2574;
constexpr int kFlashVideo = 2577, kFlashStill = 2578, kTorch = 2579, kStrobeOff = 2580;
constexpr int kSizeCaption = 2612, kSizeList = 2613, kCentered = 2611, kManual = 2614;
constexpr int kVertical = 2581, kHorizontal = 2582, kRestore = 2602, kFirmware = 2601;
constexpr int kKillBar = 2590, kKillValue = 2620, kBurstList = 2605;
constexpr int kFrequencyCaption = 2617, kFrequencyList = 2618, kFlickerAuto = 2615, kFlickerManual = 2616;
constexpr int kLscAuto = 2607, kLscManual = 2608, kLightCaption = 2609, kLightList = 2610;
constexpr int kDenoiseOn = 2587, kDenoiseOff = 2588;
constexpr int kCompBar = 2593, kCompValue = 2596, kCompMin = 2594, kCompMax = 2595;
// The slider, its value and its two end labels are enabled and greyed as one. HDR greys them and
// the standard mode brings them back.
const int kCompControls[] = {kCompBar, kCompValue, kCompMin, kCompMax};
// In the order of their codes, 1 to 4. The dialog has to clear the siblings of a chosen strobe
// itself, so the tests check all four after a choice.
const int kStrobes[] = {kFlashVideo, kFlashStill, kTorch, kStrobeOff};

// The order in which the reader asks the camera. The same list is expected at opening and after a
// successful restore, so a new setting has to be added here once for both.
const Lines kReads = {"GetSensorModeAndesite()",      "GetCameraModeAndesite()",  "GetSpecialEffectsAndesite()",
                      "GetDenoiseValueAndesite()",    "GetFlickerModeAndesite()", "GetStrobeAndesite()",
                      "GetExpRoiModeAndesite()",      "GetColorKillValueAndesite()", "GetBurstLengthAndesite()",
                      "GetFlipModeAndesite()",        "GetLSCModeAndesite()",     "GetExposureCompensationAndesite()"};
}  // namespace andesite

// Adds nothing to the shared fixture, which provides Open, the dialog handle, the state helpers
// and the captured prompts. The separate type gives the Andesite cases their own suite name.
class AndesiteDialog : public ModelDialogTest {};

TEST_F(AndesiteDialog, OpeningFillsTheListsReadsEverySettingAndLeavesControlsWhenNothingAnswers) {
    using namespace andesite;
    // No getter has an answer here, so this case shows the dialog's own defaults: filled lists,
    // slider ranges and no radio checked.
    Open(kType);
    HWND d = m_dialog;
    EXPECT_EQ(Log(), kReads);
    // The global handle has to be the open dialog, because code outside the dialog procedure can
    // reach the window only through it.
    EXPECT_EQ(g_hExtensionUnitDlg, d);
    const struct {
        int list;
        std::vector<std::wstring> entries;
    } lists[] = {{kLightList, {L"Day Light", L"CWF Light", L"A Light"}},
                 {kFrequencyList, {L"50 Hz", L"60 Hz"}},
                 {kSizeList, {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}},
                 {kBurstList, {L"1", L"2", L"3", L"4", L"5"}}};
    for (const auto& l : lists) {
        // Stops the test on a wrong count, since the loop below would otherwise ask for entries
        // that do not exist.
        ASSERT_EQ(SendDlgItemMessageW(d, l.list, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(l.entries.size()));
        for (size_t i = 0; i < l.entries.size(); ++i) {
            // CB_GETLBTEXT copies without knowing the size of the buffer, so it must hold the
            // longest entry and its terminator. "CWF Light" needs 10 of the 32 characters.
            wchar_t text[32] = {};
            SendDlgItemMessageW(d, l.list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(text, l.entries[i]) << l.list;
        }
    }
    EXPECT_EQ(SendDlgItemMessageW(d, kKillBar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageW(d, kKillBar, TBM_GETRANGEMAX, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessageW(d, kCompBar, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageW(d, kCompBar, TBM_GETRANGEMAX, 0, 0), 60);
    for (int radio : {kNormal, kGrayscale, kStandard, kHdr, kMaster, kTrigger, kFlashVideo, kTorch, kCentered, kManual,
                      kFlickerAuto, kFlickerManual, kLscAuto, kLscManual, kDenoiseOn, kVertical, kHorizontal})
        EXPECT_FALSE(Checked(radio)) << radio;
    // A failed read leaves these lists without a selection. The window-size list is not among
    // them, because it has a starting size: the first Manual click of a fresh dialog sends size 1.
    for (int list : {kFrequencyList, kLightList, kBurstList}) EXPECT_EQ(dialog_test::ListText(d, list), L"<none>");
    // An unknown sensor mode does not grey the exposure compensation; an answer of HDR is needed
    // for that.
    for (int control : kCompControls) EXPECT_TRUE(Enabled(control));
    EXPECT_EQ(dialog_test::TipsOf(d).size(), 27u);
}

TEST_F(AndesiteDialog, TheReaderShowsTheCamerasAnswers) {
    using namespace andesite;
    // A camera in HDR, trigger, grey, no de-noise, manual 60 Hz, torch, manual ROI of size 6 ...
    Serve("GetSensorModeAndesite", 1, {2});
    Serve("GetCameraModeAndesite", 1, {2});
    Serve("GetSpecialEffectsAndesite", 1, {2});
    Serve("GetDenoiseValueAndesite", 1, {2});
    // One code carries both the mode and the frequency: 1 is auto, 2 is manual at 50 Hz and 3 is
    // manual at 60 Hz. The answer 3 therefore checks Manual and also selects the second list
    // entry.
    Serve("GetFlickerModeAndesite", 1, {3});
    Serve("GetStrobeAndesite", 1, {3});
    // The four values are the region mode, the x and y position and the window size. Mode 1 is
    // centred, 2 is manual and 3 means that there is no region.
    Serve("GetExpRoiModeAndesite", 1, {2, 40, 50, 6});
    Serve("GetColorKillValueAndesite", 1, {4});
    Serve("GetBurstLengthAndesite", 1, {3});
    // Flip codes are 1 for none, 2 for vertical, 3 for horizontal and 4 for both. They are not a
    // bit mask, so they cannot be combined with an OR.
    Serve("GetFlipModeAndesite", 1, {3});
    // LSC code 1 is auto and codes 2 to 4 are manual with a light source, so the list index is the
    // code minus 2. Here 4 - 2 = 2 selects "A Light".
    Serve("GetLSCModeAndesite", 1, {4});
    Serve("GetExposureCompensationAndesite", 1, {17});
    Open(kType);
    HWND d = m_dialog;
    EXPECT_TRUE(Checked(kHdr));
    EXPECT_FALSE(Checked(kStandard));
    // Greyed by HDR although the camera answers a compensation value. That value, 17, is still
    // shown in the greyed controls below.
    for (int control : kCompControls) EXPECT_FALSE(Enabled(control)) << control;
    EXPECT_TRUE(Checked(kTrigger));
    EXPECT_TRUE(Checked(kGrayscale));
    EXPECT_TRUE(Checked(kDenoiseOff));
    EXPECT_TRUE(Checked(kFlickerManual));
    EXPECT_FALSE(Checked(kFlickerAuto));
    EXPECT_TRUE(Enabled(kFrequencyList) && Enabled(kFrequencyCaption));
    EXPECT_EQ(dialog_test::ListText(d, kFrequencyList), L"60 Hz");
    for (int strobe : kStrobes) EXPECT_EQ(Checked(strobe), strobe == kTorch) << strobe;
    EXPECT_TRUE(Checked(kManual));
    EXPECT_FALSE(Checked(kCentered));
    EXPECT_TRUE(Enabled(kSizeList) && Enabled(kSizeCaption));
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"6");
    // The manual flag and the window size are globals shared with the preview, so the reader has
    // to update them together with the controls.
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 6);
    EXPECT_EQ(Number(d, kKillValue), L"4");
    EXPECT_EQ(Position(d, kKillBar), 4);
    EXPECT_EQ(dialog_test::ListText(d, kBurstList), L"3");
    EXPECT_TRUE(Checked(kHorizontal));
    EXPECT_FALSE(Checked(kVertical));
    EXPECT_TRUE(Checked(kLscManual));
    EXPECT_TRUE(Enabled(kLightList) && Enabled(kLightCaption));
    EXPECT_EQ(dialog_test::ListText(d, kLightList), L"A Light");
    EXPECT_EQ(Number(d, kCompValue), L"17");
    EXPECT_EQ(Position(d, kCompBar), 17);

    // ... and one in standard mode, auto flicker and LSC, no exposure region at all.
    Serve("GetSensorModeAndesite", 1, {1});
    // Only the answers that change are served again. The other getters keep those from the first
    // half, and the new Open reads all of them afresh.
    Serve("GetFlickerModeAndesite", 1, {1});
    Serve("GetStrobeAndesite", 1, {1});
    // Mode 3 greys both radios, the list and its caption, and the manual flag has to fall back to
    // 0 from the 1 set by the first opening.
    Serve("GetExpRoiModeAndesite", 1, {3, 0, 0, 1});
    Serve("GetFlipModeAndesite", 1, {4});
    Serve("GetLSCModeAndesite", 1, {1});
    Open(kType);
    d = m_dialog;
    EXPECT_TRUE(Checked(kStandard));
    for (int control : kCompControls) EXPECT_TRUE(Enabled(control)) << control;
    EXPECT_TRUE(Checked(kFlickerAuto));
    EXPECT_FALSE(Enabled(kFrequencyList) || Enabled(kFrequencyCaption));
    for (int strobe : kStrobes) EXPECT_EQ(Checked(strobe), strobe == kFlashVideo) << strobe;
    for (int control : {kCentered, kManual, kSizeCaption, kSizeList}) EXPECT_FALSE(Enabled(control)) << control;
    EXPECT_EQ(g_bAERoiManual, 0);
    // Code 4 checks both boxes, while code 3 in the first half checked the horizontal one alone.
    EXPECT_TRUE(Checked(kHorizontal) && Checked(kVertical));
    EXPECT_TRUE(Checked(kLscAuto));
    EXPECT_FALSE(Checked(kLscManual));
    EXPECT_FALSE(Enabled(kLightList) || Enabled(kLightCaption));
}

TEST_F(AndesiteDialog, EachControlSendsItsExportAndCode) {
    using namespace andesite;
    // None of the setters has an answer, so every call below is refused. The rows still expect the
    // later codes to follow the earlier choices, which shows that the dialog keeps its choices
    // without the camera's agreement.
    Open(kType);
    // Several codes depend on earlier rows. The flip rows go through vertical 2, both 4,
    // horizontal 3 and none 1. Size index 4 sends 5, yet the centred region after it sends 1,
    // because Andesite does not pass the chosen size there. Choosing 60 Hz sends 3, but the later
    // Manual click sends 2, since Manual starts again at the first frequency. LSC works the same
    // way: "A Light" sends 4 and Manual then sends 2.
    ExpectActions(m_dialog, {
        {kNormal, Act::Click, 0, {"SetSpecialEffectsAndesite(1)"}},
        {kGrayscale, Act::Click, 0, {"SetSpecialEffectsAndesite(2)"}},
        {kStandard, Act::Click, 0, {"SetSensorModeAndesite(1)"}},
        {kHdr, Act::Click, 0, {"SetSensorModeAndesite(2)"}},
        {kMaster, Act::Click, 0, {"SetCameraModeAndesite(1)"}},
        {kTrigger, Act::Click, 0, {"SetCameraModeAndesite(2)"}},
        {kTrigger, Act::Unclick, 0, {}},
        {kFlashVideo, Act::Click, 0, {"SetStrobeAndesite(1)"}},
        {kFlashStill, Act::Click, 0, {"SetStrobeAndesite(2)"}},
        {kTorch, Act::Click, 0, {"SetStrobeAndesite(3)"}},
        {kStrobeOff, Act::Click, 0, {"SetStrobeAndesite(4)"}},
        // No preview click yet: the manual region goes to 0, 0.
        {kManual, Act::Click, 0, {"SetExpRoiModeAndesite(2,0,0,1)"}},
        {kSizeList, Act::Choose, 4, {"SetExpRoiModeAndesite(2,0,0,5)"}},
        {kCentered, Act::Click, 0, {"SetExpRoiModeAndesite(1,0,0,1)"}},
        {kVertical, Act::Click, 0, {"SetFlipModeAndesite(2)"}},
        {kHorizontal, Act::Click, 0, {"SetFlipModeAndesite(4)"}},
        {kVertical, Act::Unclick, 0, {"SetFlipModeAndesite(3)"}},
        {kHorizontal, Act::Unclick, 0, {"SetFlipModeAndesite(1)"}},
        {kKillBar, Act::Drag, 3, {"SetColorKillValueAndesite(3)"}},
        {kBurstList, Act::Choose, 2, {"SetBurstLengthAndesite(3)"}},
        {kFrequencyList, Act::Choose, 1, {"SetFlickerModeAndesite(3)"}},
        {kFlickerAuto, Act::Click, 0, {"SetFlickerModeAndesite(1)"}},
        {kFlickerManual, Act::Click, 0, {"SetFlickerModeAndesite(2)"}},
        {kFrequencyList, Act::Choose, 0, {"SetFlickerModeAndesite(2)"}},
        {kLscAuto, Act::Click, 0, {"SetLSCModeAndesite(1)"}},
        {kLightList, Act::Choose, 2, {"SetLSCModeAndesite(4)"}},
        {kLscManual, Act::Click, 0, {"SetLSCModeAndesite(2)"}},
        {kLightList, Act::Choose, 1, {"SetLSCModeAndesite(3)"}},
        {kDenoiseOn, Act::Click, 0, {"SetDenoiseValueAndesite(1)"}},
        {kDenoiseOff, Act::Click, 0, {"SetDenoiseValueAndesite(2)"}},
        {kCompBar, Act::Drag, 42, {"SetExposureCompensationAndesite(42)"}},
    });
}

TEST_F(AndesiteDialog, ChoicesEnableTheControlsThatFollowThem) {
    using namespace andesite;
    Open(kType);
    HWND d = m_dialog;
    // The setter has no answer, so the greying follows the click itself and not the camera's
    // reply. Rutile differs: there a refused HDR switch changes nothing.
    dialog_test::Click(d, kHdr);
    for (int control : kCompControls) EXPECT_FALSE(Enabled(control)) << control;
    dialog_test::Click(d, kStandard);
    for (int control : kCompControls) EXPECT_TRUE(Enabled(control)) << control;

    // Manual shows the first frequency and light source again, whatever was chosen before.
    dialog_test::Choose(d, kFrequencyList, 1);
    // Auto comes in between so that the list is greyed first and the return to Manual has to
    // enable it again. The list must then show "50 Hz" although 60 Hz was the last choice.
    dialog_test::Click(d, kFlickerAuto);
    EXPECT_FALSE(Enabled(kFrequencyList) || Enabled(kFrequencyCaption));
    dialog_test::Click(d, kFlickerManual);
    EXPECT_TRUE(Enabled(kFrequencyList) && Enabled(kFrequencyCaption));
    EXPECT_EQ(dialog_test::ListText(d, kFrequencyList), L"50 Hz");
    dialog_test::Choose(d, kLightList, 2);
    dialog_test::Click(d, kLscAuto);
    EXPECT_FALSE(Enabled(kLightList) || Enabled(kLightCaption));
    dialog_test::Click(d, kLscManual);
    EXPECT_EQ(dialog_test::ListText(d, kLightList), L"Day Light");

    // Only the checked strobe stays checked; its siblings sit in no group with it.
    dialog_test::Click(d, kFlashVideo);
    // Both clicks are needed: the second must clear the first, which Windows would not do for
    // radios outside a common group.
    dialog_test::Click(d, kStrobeOff);
    for (int strobe : kStrobes) EXPECT_EQ(Checked(strobe), strobe == kStrobeOff) << strobe;

    // The manual region sends the last preview click with the kept window size.
    dialog_test::Choose(d, kSizeList, 3);
    dialog_test::Click(d, kCentered);
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_FALSE(Enabled(kSizeList));
    // Takes the place of a click in the preview. Andesite reads these globals when Manual is
    // clicked, so setting them after the dialog has opened is early enough.
    g_uRoiClickX = 30;
    g_uRoiClickY = 200;
    ostrel_fakes::ClearLog();
    dialog_test::Click(d, kManual);
    EXPECT_EQ(Log(), Lines{"SetExpRoiModeAndesite(2,30,200,4)"});
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"4");
    EXPECT_EQ(g_uAEWindowSize, 4);
}

TEST_F(AndesiteDialog, HdrStaysWithoutExposureCompensationAtTheNextOpening) {
    using namespace andesite;
    Open(kType);
    dialog_test::Click(m_dialog, kHdr);
    // The click above only calls the setter, so the getter's answer has to be served separately,
    // as from a camera that kept HDR. The second opening must grey the controls from that read
    // alone.
    Serve("GetSensorModeAndesite", 1, {2});
    Open(kType);
    EXPECT_TRUE(Checked(kHdr));
    for (int control : kCompControls) EXPECT_FALSE(Enabled(control)) << control;
}

TEST_F(AndesiteDialog, RestoreReadsAgainOnSuccessAndStartsTheWindowSizeOverAndFirmwareShowsTheBox) {
    using namespace andesite;
    Open(kType);
    HWND d = m_dialog;
    // Index 5 shows "6", a size other than the starting one, so that keeping it and resetting it
    // can be told apart.
    dialog_test::Choose(d, kSizeList, 5);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    // A refused restore stops after its one call. No setting is read again and the list keeps "6".
    EXPECT_EQ(Log(), Lines{"SetDefaultAndesite()"});
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"6");

    Serve("SetDefaultAndesite", 1);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    // The full list of reads must follow the restore call, because the camera's settings may all
    // have changed.
    EXPECT_EQ(Log(), WithReads({"SetDefaultAndesite()"}, kReads));
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"1");
    ostrel_fakes::ClearLog();
    // Shows that the size kept inside the dialog was reset along with the list. A reset of the
    // visible entry alone would still send 6 here.
    dialog_test::Click(d, kManual);
    EXPECT_EQ(Log(), Lines{"SetExpRoiModeAndesite(2,0,0,1)"});

    Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    // The count covers both restores above as well, so neither the refused nor the successful one
    // may open a box.
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    // Looks for the dotted number only, which leaves the wording around it free.
    EXPECT_NE(m_prompts.messages[0].text.find(L"1.2.3.4"), std::wstring::npos);
}

// --- Jadeite (camera type 30, dialog 1936) -----------------------------------------------------

namespace jadeite {
// Jadeite's table has no strobe and no exposure compensation controls, and its LSC is a set of
// three radios with the codes 1 to 3 in place of an auto and manual pair with a list.
constexpr int kType = 30;
constexpr int kNormal = 2108, kGrayscale = 2109, kMaster = 2111, kTrigger = 2112;
constexpr int kSizeCaption = 2131, kSizeList = 2132, kCentered = 2129, kManual = 2130;
constexpr int kVertical = 2118, kHorizontal = 2119, kFirmware = 2149, kRestore = 2148;
constexpr int kKillBar = 2125, kKillValue = 2151, kBurstList = 2147;
constexpr int kFrequencyCaption = 2145, kFrequencyList = 2146, kFlickerAuto = 2143, kFlickerManual = 2144;
constexpr int kDenoiseOn = 2122, kDenoiseOff = 2123;
constexpr int kWarmWhite = 1382, kBrightWhite = 1383, kDaylight = 1381, kStandard = 2105, kHdr = 2902;

// Ten reads in Jadeite's own order. The export names differ from Andesite's as well, for example
// GetCAMModeJadeite and GetAntiFlickerModeJadeite.
const Lines kReads = {"GetSensorModeJadeite()",   "GetSpecialEffectsJadeite()", "GetCAMModeJadeite()",
                      "GetExpRoiModeJadeite()",   "GetColorKillValueJadeite()", "GetFlipModeJadeite()",
                      "GetBurstLengthJadeite()",  "GetAntiFlickerModeJadeite()", "GetDenoiseValueJadeite()",
                      "GetLSCModeJadeite()"};
}  // namespace jadeite

class JadeiteDialog : public ModelDialogTest {};

TEST_F(JadeiteDialog, OpeningReadsEverySettingAndShowsTheAnswers) {
    using namespace jadeite;
    // The first opening has no answers and shows the unset state. The second, after the answers
    // are served, shows how each code is displayed.
    Open(kType);
    EXPECT_EQ(Log(), kReads);
    EXPECT_EQ(dialog_test::TipsOf(m_dialog).size(), 21u);
    for (int radio : {kStandard, kHdr, kNormal, kMaster, kCentered, kManual, kFlickerAuto, kFlickerManual, kWarmWhite})
        EXPECT_FALSE(Checked(radio)) << radio;

    // HDR is code 3 in this dialog, not 2 as in Andesite and Iolite.
    Serve("GetSensorModeJadeite", 1, {3});
    Serve("GetSpecialEffectsJadeite", 1, {2});
    Serve("GetCAMModeJadeite", 1, {1});
    // A centred region with a position and a size. The size 7 reaches the shared window size even
    // though the list is greyed, because a later centred click has to send it back.
    Serve("GetExpRoiModeJadeite", 1, {1, 10, 20, 7});
    Serve("GetColorKillValueJadeite", 1, {5});
    Serve("GetFlipModeJadeite", 1, {2});
    Serve("GetBurstLengthJadeite", 1, {5});
    Serve("GetAntiFlickerModeJadeite", 1, {3});
    Serve("GetDenoiseValueJadeite", 1, {1});
    Serve("GetLSCModeJadeite", 1, {2});
    Open(kType);
    HWND d = m_dialog;
    EXPECT_TRUE(Checked(kHdr) && !Checked(kStandard));
    EXPECT_TRUE(Enabled(kHdr) && Enabled(kStandard));
    EXPECT_TRUE(Checked(kGrayscale) && Checked(kMaster));
    EXPECT_TRUE(Checked(kCentered) && !Checked(kManual));
    EXPECT_FALSE(Enabled(kSizeList) || Enabled(kSizeCaption));
    EXPECT_EQ(g_uAEWindowSize, 7);
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_EQ(Number(d, kKillValue), L"5");
    EXPECT_EQ(Position(d, kKillBar), 5);
    EXPECT_TRUE(Checked(kVertical) && !Checked(kHorizontal));
    EXPECT_EQ(dialog_test::ListText(d, kBurstList), L"5");
    // The list shows the frequency the camera reported.
    EXPECT_TRUE(Checked(kFlickerManual) && !Checked(kFlickerAuto));
    EXPECT_TRUE(Enabled(kFrequencyList) && Enabled(kFrequencyCaption));
    EXPECT_EQ(dialog_test::ListText(d, kFrequencyList), L"60 Hz");
    EXPECT_TRUE(Checked(kDenoiseOn));
    EXPECT_TRUE(Checked(kBrightWhite) && !Checked(kWarmWhite) && !Checked(kDaylight));
    // The centred region keeps the size the camera reported.
    ostrel_fakes::ClearLog();
    dialog_test::Click(d, kCentered);
    // The size 7 comes from the camera, but the position is sent as 0, 0 and not as the reported
    // 10, 20.
    EXPECT_EQ(Log(), Lines{"SetExpRoiModeJadeite(1,0,0,7)"});
}

// A sensor-mode read with status 2: a camera with the standard mode only.
TEST_F(JadeiteDialog, ASensorThatReportsStandardOnlyGreysHdr) {
    using namespace jadeite;
    // The value is HDR's code on purpose: with status 2 it must not be used, so Standard is
    // checked and HDR is greyed. Status 1 with the same value checks HDR in the case above.
    Serve("GetSensorModeJadeite", 2, {3});
    Open(kType);
    EXPECT_TRUE(Checked(kStandard));
    EXPECT_FALSE(Checked(kHdr));
    EXPECT_FALSE(Enabled(kHdr));
    EXPECT_TRUE(Enabled(kStandard));
    ostrel_fakes::ClearLog();
    // Standard stays usable on such a camera and sends its normal code.
    dialog_test::Click(m_dialog, kStandard);
    EXPECT_EQ(Log(), Lines{"SetSensorModeJadeite(1)"});
}

TEST_F(JadeiteDialog, EachControlSendsItsExportAndCode) {
    using namespace jadeite;
    // The region position is the one the shell read when the camera was selected, not the last click.
    SetRoiPosition(kType, 12, 34);
    // Values that appear in no expected row, so a Manual region built from the preview click would
    // fail with 99, 98.
    g_uRoiClickX = 99;
    g_uRoiClickY = 98;
    Open(kType);
    // The manual region sends 12, 34 with the kept size, first 1 and then 6 after list index 5.
    // Unlike Andesite, the centred region passes that 6 on too. Unchecking a region radio sends
    // nothing, while unchecking a flip box sends the code of the box that remains. For the
    // flicker, Manual sends 2, the second frequency 3, Auto 1, and Manual again 3, because Jadeite
    // keeps the frequency across Auto.
    ExpectActions(m_dialog, {
        {kStandard, Act::Click, 0, {"SetSensorModeJadeite(1)"}},
        {kHdr, Act::Click, 0, {"SetSensorModeJadeite(3)"}},
        {kNormal, Act::Click, 0, {"SetSpecialEffectsJadeite(1)"}},
        {kGrayscale, Act::Click, 0, {"SetSpecialEffectsJadeite(2)"}},
        {kMaster, Act::Click, 0, {"SetCAMModeJadeite(1)"}},
        {kTrigger, Act::Click, 0, {"SetCAMModeJadeite(2)"}},
        {kCentered, Act::Click, 0, {"SetExpRoiModeJadeite(1,0,0,1)"}},
        {kManual, Act::Click, 0, {"SetExpRoiModeJadeite(2,12,34,1)"}},
        {kSizeList, Act::Choose, 5, {"SetExpRoiModeJadeite(2,12,34,6)"}},
        {kCentered, Act::Click, 0, {"SetExpRoiModeJadeite(1,0,0,6)"}},
        {kCentered, Act::Unclick, 0, {}},
        {kVertical, Act::Click, 0, {"SetFlipModeJadeite(2)"}},
        {kHorizontal, Act::Click, 0, {"SetFlipModeJadeite(4)"}},
        {kVertical, Act::Unclick, 0, {"SetFlipModeJadeite(3)"}},
        {kHorizontal, Act::Unclick, 0, {"SetFlipModeJadeite(1)"}},
        {kKillBar, Act::Drag, 2, {"SetColorKillValueJadeite(2)"}},
        {kBurstList, Act::Choose, 3, {"SetBurstLengthJadeite(4)"}},
        {kFlickerManual, Act::Click, 0, {"SetAntiFlickerModeJadeite(2)"}},
        {kFrequencyList, Act::Choose, 1, {"SetAntiFlickerModeJadeite(3)"}},
        {kFlickerAuto, Act::Click, 0, {"SetAntiFlickerModeJadeite(1)"}},
        // Manual again: the kept frequency.
        {kFlickerManual, Act::Click, 0, {"SetAntiFlickerModeJadeite(3)"}},
        {kDenoiseOn, Act::Click, 0, {"SetDenoiseValueJadeite(1)"}},
        {kDenoiseOff, Act::Click, 0, {"SetDenoiseValueJadeite(2)"}},
        {kWarmWhite, Act::Click, 0, {"SetLSCModeJadeite(1)"}},
        {kBrightWhite, Act::Click, 0, {"SetLSCModeJadeite(2)"}},
        {kDaylight, Act::Click, 0, {"SetLSCModeJadeite(3)"}},
    });
    // The list agrees with the last code sent for Manual. In Andesite the same sequence would show
    // "50 Hz".
    EXPECT_EQ(dialog_test::ListText(m_dialog, kFrequencyList), L"60 Hz");
    // The window-size list moves the shared size that preview clicks send; Manual leaves it.
    EXPECT_EQ(g_uAEWindowSize, 6);
}

TEST_F(JadeiteDialog, RestoreAndFirmware) {
    using namespace jadeite;
    Open(kType);
    HWND d = m_dialog;
    // Index 2 shows "3", so the "1" expected at the end can only come from the successful restore.
    dialog_test::Choose(d, kSizeList, 2);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    // Without an answer the restore is refused and no reads follow it.
    EXPECT_EQ(Log(), Lines{"RestoreDefaultJadeite()"});
    Serve("RestoreDefaultJadeite", 1);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    EXPECT_EQ(Log(), WithReads({"RestoreDefaultJadeite()"}, kReads));
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"1");

    Serve("ReadFirmwareVersion", 1, {5, 6, 7, 8});
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_NE(m_prompts.messages[0].text.find(L"5.6.7.8"), std::wstring::npos);
}

// --- Iolite (camera type 15, dialog 151) -------------------------------------------------------

namespace iolite {
// Iolite has the same groups of controls as Andesite, with codes that match it in HDR, strobe and
// LSC. Its region and flicker handling follows Jadeite: the chosen size and frequency are kept.
constexpr int kType = 15;
constexpr int kNormal = 1899, kGrayscale = 1931, kStandard = 1900, kHdr = 1897, kMaster = 1903, kTrigger = 1905;
constexpr int kFlashVideo = 1930, kFlashStill = 1927, kTorch = 1928, kStrobeOff = 1929;
constexpr int kSizeCaption = 1911, kSizeList = 1912, kCentered = 1901, kManual = 1910;
constexpr int kVertical = 1914, kHorizontal = 1915, kRestore = 1898, kFirmware = 1904;
constexpr int kKillBar = 1921, kKillValue = 1924, kBurstList = 1925;
constexpr int kFrequencyCaption = 1919, kFrequencyList = 1920, kFlickerAuto = 1902, kFlickerManual = 1926;
// Control ids are unique only within one dialog. 1381 is the LSC auto radio here and the daylight
// radio in Jadeite.
constexpr int kLscAuto = 1381, kLscManual = 1387, kLightCaption = 1932, kLightList = 1986;
constexpr int kDenoiseOn = 1952, kDenoiseOff = 1399;
constexpr int kCompBar = 1937, kCompValue = 1940, kCompMin = 1938, kCompMax = 1939;
const int kCompControls[] = {kCompBar, kCompValue, kCompMin, kCompMax};
const int kStrobes[] = {kFlashVideo, kFlashStill, kTorch, kStrobeOff};

// Iolite asks for the region before the strobe and the flicker mode, unlike Andesite, so the two
// lists cannot be shared even with the model name replaced.
const Lines kReads = {"GetSensorModeIolite()",    "GetSpecialEffectsIolite()", "GetCAMModeIolite()",
                      "GetExpRoiModeIolite()",    "GetColorKillValueIolite()", "GetFlipModeIolite()",
                      "GetStrobeIolite()",        "GetBurstLengthIolite()",    "GetAntiFlickerModeIolite()",
                      "GetDenoiseValueIolite()",  "GetLSCModeIolite()",        "GetExposureCompensationIolite()"};
}  // namespace iolite

class IoliteDialog : public ModelDialogTest {};

TEST_F(IoliteDialog, OpeningReadsEverySettingAndShowsTheAnswers) {
    using namespace iolite;
    Open(kType);
    EXPECT_EQ(Log(), kReads);
    EXPECT_EQ(dialog_test::TipsOf(m_dialog).size(), 26u);
    wchar_t last[32] = {};
    // The last entry is enough to show that the list has been filled up to index 2. The caption
    // and the other lists are covered by their values further down.
    SendDlgItemMessageW(m_dialog, kLightList, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(last, L"A Light");
    for (int radio : {kStandard, kHdr, kTorch, kCentered, kManual, kFlickerAuto, kLscAuto, kLscManual})
        EXPECT_FALSE(Checked(radio)) << radio;

    Serve("GetSensorModeIolite", 1, {2});
    Serve("GetSpecialEffectsIolite", 1, {1});
    Serve("GetCAMModeIolite", 1, {2});
    // Manual mode at position 1, 2 with size 3. The list has to show "3" and both shared globals
    // have to follow.
    Serve("GetExpRoiModeIolite", 1, {2, 1, 2, 3});
    Serve("GetColorKillValueIolite", 1, {1});
    Serve("GetFlipModeIolite", 1, {2});
    Serve("GetStrobeIolite", 1, {2});
    Serve("GetBurstLengthIolite", 1, {2});
    // Code 3 is manual with the second frequency, so it checks Manual, enables the list and
    // selects "60 Hz".
    Serve("GetAntiFlickerModeIolite", 1, {3});
    Serve("GetDenoiseValueIolite", 1, {2});
    // Code 3 is the second light source, index 3 - 2 = 1, which is "CWF Light".
    Serve("GetLSCModeIolite", 1, {3});
    Serve("GetExposureCompensationIolite", 1, {60});
    Open(kType);
    HWND d = m_dialog;
    EXPECT_TRUE(Checked(kHdr) && !Checked(kStandard));
    for (int control : kCompControls) EXPECT_FALSE(Enabled(control)) << control;
    EXPECT_TRUE(Checked(kNormal) && Checked(kTrigger));
    EXPECT_TRUE(Checked(kManual) && Enabled(kSizeList) && Enabled(kSizeCaption));
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"3");
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 3);
    EXPECT_EQ(Number(d, kKillValue), L"1");
    EXPECT_TRUE(Checked(kVertical) && !Checked(kHorizontal));
    for (int strobe : kStrobes) EXPECT_EQ(Checked(strobe), strobe == kFlashStill) << strobe;
    EXPECT_EQ(dialog_test::ListText(d, kBurstList), L"2");
    EXPECT_TRUE(Checked(kFlickerManual) && !Checked(kFlickerAuto));
    EXPECT_TRUE(Enabled(kFrequencyList) && Enabled(kFrequencyCaption));
    EXPECT_EQ(dialog_test::ListText(d, kFrequencyList), L"60 Hz");
    EXPECT_TRUE(Checked(kDenoiseOff));
    EXPECT_TRUE(Checked(kLscManual) && !Checked(kLscAuto));
    EXPECT_EQ(dialog_test::ListText(d, kLightList), L"CWF Light");
    EXPECT_EQ(Number(d, kCompValue), L"60");
    EXPECT_EQ(Position(d, kCompBar), 60);

    // Standard gives the exposure compensation back; the reader's auto modes grey the lists.
    dialog_test::Click(d, kStandard);
    for (int control : kCompControls) EXPECT_TRUE(Enabled(control)) << control;
    // These three answers replace the manual ones above; all other getters keep answering as
    // before. The new opening has to grey the lists that the previous one had enabled.
    Serve("GetAntiFlickerModeIolite", 1, {1});
    Serve("GetLSCModeIolite", 1, {1});
    Serve("GetExpRoiModeIolite", 1, {3, 0, 0, 1});
    Open(kType);
    EXPECT_TRUE(Checked(kFlickerAuto) && Checked(kLscAuto));
    EXPECT_FALSE(Enabled(kFrequencyList) || Enabled(kLightList) || Enabled(kLightCaption));
    for (int control : {kCentered, kManual, kSizeCaption, kSizeList}) EXPECT_FALSE(Enabled(control)) << control;
}

TEST_F(IoliteDialog, EachControlSendsItsExportAndCode) {
    using namespace iolite;
    // Set before Open, as in Jadeite: the manual region uses this stored position and not the last
    // preview click.
    SetRoiPosition(kType, 7, 9);
    Open(kType);
    // The flip rows take the other way round from the Jadeite ones: vertical 2, none 1, horizontal
    // 3, both 4. Size index 7 sends 8, and the centred region keeps the 8. An index of -1 in the
    // light list sends nothing at first, because no LSC code has been sent yet; after "A Light"
    // has sent 4, it repeats the 4. LSC Manual after Auto also sends 4, where Andesite would go
    // back to 2.
    ExpectActions(m_dialog, {
        {kNormal, Act::Click, 0, {"SetSpecialEffectsIolite(1)"}},
        {kGrayscale, Act::Click, 0, {"SetSpecialEffectsIolite(2)"}},
        {kStandard, Act::Click, 0, {"SetSensorModeIolite(1)"}},
        {kHdr, Act::Click, 0, {"SetSensorModeIolite(2)"}},
        {kMaster, Act::Click, 0, {"SetCAMModeIolite(1)"}},
        {kTrigger, Act::Click, 0, {"SetCAMModeIolite(2)"}},
        {kFlashVideo, Act::Click, 0, {"SetStrobeIolite(1)"}},
        {kFlashStill, Act::Click, 0, {"SetStrobeIolite(2)"}},
        {kTorch, Act::Click, 0, {"SetStrobeIolite(3)"}},
        {kTorch, Act::Unclick, 0, {}},
        {kStrobeOff, Act::Click, 0, {"SetStrobeIolite(4)"}},
        {kCentered, Act::Click, 0, {"SetExpRoiModeIolite(1,0,0,1)"}},
        {kManual, Act::Click, 0, {"SetExpRoiModeIolite(2,7,9,1)"}},
        {kSizeList, Act::Choose, 7, {"SetExpRoiModeIolite(2,7,9,8)"}},
        {kCentered, Act::Click, 0, {"SetExpRoiModeIolite(1,0,0,8)"}},
        {kVertical, Act::Click, 0, {"SetFlipModeIolite(2)"}},
        {kVertical, Act::Unclick, 0, {"SetFlipModeIolite(1)"}},
        {kHorizontal, Act::Click, 0, {"SetFlipModeIolite(3)"}},
        {kVertical, Act::Click, 0, {"SetFlipModeIolite(4)"}},
        {kKillBar, Act::Drag, 5, {"SetColorKillValueIolite(5)"}},
        {kBurstList, Act::Choose, 0, {"SetBurstLengthIolite(1)"}},
        {kFlickerAuto, Act::Click, 0, {"SetAntiFlickerModeIolite(1)"}},
        {kFlickerManual, Act::Click, 0, {"SetAntiFlickerModeIolite(2)"}},
        {kFrequencyList, Act::Choose, 1, {"SetAntiFlickerModeIolite(3)"}},
        {kFlickerManual, Act::Click, 0, {"SetAntiFlickerModeIolite(3)"}},
        // A list change with no entry chosen sends the code sent last, and nothing before any.
        {kLightList, Act::Choose, -1, {}},
        // The first LSC Manual of a run: Day Light.
        {kLscManual, Act::Click, 0, {"SetLSCModeIolite(2)"}},
        {kLightList, Act::Choose, 2, {"SetLSCModeIolite(4)"}},
        {kLightList, Act::Choose, -1, {"SetLSCModeIolite(4)"}},
        {kLscAuto, Act::Click, 0, {"SetLSCModeIolite(1)"}},
        {kLscManual, Act::Click, 0, {"SetLSCModeIolite(4)"}},
        {kDenoiseOn, Act::Click, 0, {"SetDenoiseValueIolite(1)"}},
        {kDenoiseOff, Act::Click, 0, {"SetDenoiseValueIolite(2)"}},
        {kCompBar, Act::Drag, 33, {"SetExposureCompensationIolite(33)"}},
    });
    // The display has to match the kept code 4, even after the change without a selection and the
    // click on Auto.
    EXPECT_EQ(dialog_test::ListText(m_dialog, kLightList), L"A Light");
    for (int strobe : kStrobes) EXPECT_EQ(Checked(strobe), strobe == kStrobeOff) << strobe;
}

TEST_F(IoliteDialog, ManualMovesTheSharedWindowSizeAndRestoreStartsTheListOver) {
    using namespace iolite;
    Open(kType);
    HWND d = m_dialog;
    // Index 4 stands for size 5, which the list keeps while the centred region is active.
    dialog_test::Choose(d, kSizeList, 4);
    dialog_test::Click(d, kCentered);
    // Sets the shared size apart from the list by hand. Manual then has to write the list's 5
    // back; without this line the check would pass even if Manual left the global alone.
    g_uAEWindowSize = 1;
    dialog_test::Click(d, kManual);
    EXPECT_EQ(g_uAEWindowSize, 5);
    EXPECT_EQ(g_bAERoiManual, 1);

    Serve("RestoreDefaultIolite", 1);
    ostrel_fakes::ClearLog();
    dialog_test::Command(d, kRestore, BN_CLICKED);
    EXPECT_EQ(Log(), WithReads({"RestoreDefaultIolite()"}, kReads));
    // The region getter has no answer, so the "1" comes from the restore itself and not from the
    // camera.
    EXPECT_EQ(dialog_test::ListText(d, kSizeList), L"1");

    Serve("ReadFirmwareVersion", 1, {9, 8, 7, 6});
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_NE(m_prompts.messages[0].text.find(L"9.8.7.6"), std::wstring::npos);
}

// Manual makes the size its list shows the shared window size, as in Kyanite and Epidote, whose
// words are the same: a preview click afterwards sends the size Manual sent. After a restore the
// list starts over at "1" while the camera last reported another size.
TEST_F(ModelDialogTest, ManualRegionAndPreviewClickAgreeOnTheWindowSize) {
    // Each row holds the names and control ids that differ between the models, and the export
    // names are built from the model name. The ids are written as numbers because the two
    // namespaces use the same constant names.
    const struct {
        int type;
        std::string model, restoreExport;
        int manual, list, restore;
    } cases[] = {{47, "Andesite", "SetDefaultAndesite", 2614, 2613, 2602},
                 {30, "Jadeite", "RestoreDefaultJadeite", 2130, 2132, 2148}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The camera keeps reporting size 5, at opening and again in the reads after the restore.
        // That is what separates the shared size from the list.
        Serve("GetExpRoiMode" + c.model, 1, {2, 0, 0, 5});
        Serve("SetExpRoiMode" + c.model, 1);
        Serve(c.restoreExport, 1);
        Open(c.type);
        // The button is pressed without any earlier change, since these restores do not wait for
        // one as Rutile's does.
        dialog_test::Command(m_dialog, c.restore, BN_CLICKED);
        // The starting point of the check: the shared size is 5 from the reader while the list
        // already shows "1".
        EXPECT_EQ(g_uAEWindowSize, 5);
        EXPECT_EQ(dialog_test::ListText(m_dialog, c.list), L"1");
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, c.manual);
        // Manual sends what the list shows, not the 5 the camera reported. The position is 0, 0
        // because this test sets neither a preview click nor a stored position.
        EXPECT_EQ(Log(), Lines{"SetExpRoiMode" + c.model + "(2,0,0,1)"});
        // A preview click after this would send 1 as well, which is the agreement the test is
        // about.
        EXPECT_EQ(g_uAEWindowSize, 1);
    }
}

// --- WM_INITDIALOG's result --------------------------------------------------------------------

// Andesite, Hematite and Halite leave the initial focus unset (FALSE); Jadeite and Iolite let the
// system set it (TRUE).
TEST_F(ModelDialogTest, InitDialogLeavesTheFocusUnsetWhereTheDialogDoesSo) {
    const struct {
        int type;
        INT_PTR result;
    } cases[] = {{47, FALSE}, {38, FALSE}, {39, FALSE}, {30, TRUE}, {15, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Open(c.type);
        const DialogProcedureEntry* entry = FindDialogProcedure(c.type);
        // Stops before the pointer is used if a type has no registered procedure.
        ASSERT_NE(entry, nullptr);
        // Calls the procedure directly on the open window, because creating a dialog does not hand
        // the result of WM_INITDIALOG back to the caller. The message therefore reaches each
        // dialog a second time, which the procedures have to tolerate.
        EXPECT_EQ(entry->procedure(m_dialog, WM_INITDIALOG, 0, 0), c.result);
    }
}

}  // namespace
