// The Spinel camera's dialog (type 50), in process on its generated template with hidctl's
// generated fakes; expected calls written from the dialog's control list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using dialog_test::Log;
using dialog_test::Then;

// This is the camera type passed to the base fixture's Open. The constants below it are control
// ids inside that dialog, and they mean nothing in another dialog.
constexpr int kSpinel = 50;
// Three camera modes are spread over two radios and one combo box: kMaster stands for mode 1,
// while kTrigger covers modes 2 and 3 and kTriggerList tells those two apart.
constexpr int kMaster = 1381, kTrigger = 2699, kTriggerList = 1987;
constexpr int kNormal = 1399, kRotate = 2372, kHorizontal = 1035, kVertical = 2652;
constexpr int kAuto = 2653, kManual = 2654, kGainBar = 2655, kGainLabel = 2670;
constexpr int kStrobeOff = 2656, kTorch = 2657, kFlash = 2659, kBlackOn = 2663, kBlackOff = 2664;
constexpr int kBurst = 1986, kRestore = 1411, kFirmware = 2569, kSave = 1213;
const int kStrobes[] = {kStrobeOff, kTorch, kFlash};
const int kOrientations[] = {kNormal, kRotate, kHorizontal, kVertical};

// The order matters, because tests compare the whole log with this list. It serves twice: as the
// log of opening the dialog, and as the tail of an accepted restore, which reads all the values
// again.
const Log kReads = {"GetCameraModeSpinel()",   "GetGainModeSpinel()",    "GetStrobeSpinel()",
                    "GetImageCaptureSpinel()", "GetOrientationSpinel()", "GetBlackLevelAdjustmentSpinel()"};
// These are bare export names, as Serve takes them, whereas log entries also carry the arguments
// in parentheses. An export that is left out here would not follow Accept.
const char* const kSets[] = {"SetCameraModeSpinel",  "SetOrientationSpinel", "SetGainModeSpinel",
                             "SetStrobeModeSpinel",  "SetBlackLevelAdjustmentSpinel", "SetImageCaptureSpinel",
                             "SetDefaultSpinel",     "SaveConfigurationSpinel"};

// Binds the shared dialog fixture to the Spinel type and adds one switch for the result of all its
// setters. The getters stay unserved unless a test serves them, so a test states just the camera
// values it depends on.
class SpinelDialog : public ModelDialogTest {
protected:
    // The base SetUp runs first, then the host's serial is overridden. The firmware test expects
    // SP-0042 in its box although the host says "00", which shows that the number comes from the
    // camera's unique-id export.
    void SetUp() override {
        ModelDialogTest::SetUp();
        m_host.serial = L"00";
    }
    void Open() { ModelDialogTest::Open(kSpinel); }
    // Sets the result that the fakes return from now on, 1 for taken and 0 for refused. It works
    // before or after Open, so a test can switch the answer between two clicks on the same dialog.
    void Accept(bool accept) {
        for (const char* set : kSets) ostrel_fakes::Serve(set, accept ? 1 : 0);
    }
    // The only checked radio among ids, or 0.
    int CheckedOf(const int* ids, size_t n) {
        // The result is 0 for no mark, the id for one mark and -1 for several. With 2656 and 2659
        // both checked, found goes from 0 to 2656 to -1, and a third mark keeps it at -1 because
        // -1 counts as true. No control id is 0 or -1, so a comparison with the expected id fails
        // in both cases.
        int found = 0;
        for (size_t i = 0; i < n; ++i)
            if (Checked(ids[i])) found = found ? -1 : ids[i];
        return found;
    }
};

using dialog_test::Act;

TEST_F(SpinelDialog, EachControlSendsItsExportAndCodes) {
    // The index matters to Act::Choose alone. For the trigger list the code is the index plus 2,
    // so entry 1 sends 3, while the burst list sends its index unchanged. The orientation codes
    // follow neither the ids nor the order of kOrientations: vertical is 2, horizontal 3 and
    // rotate 4.
    const struct {
        int control;
        Act act;
        int index;
        Log calls;
    } cases[] = {
        {kMaster, Act::Click, 0, {"SetCameraModeSpinel(1)"}},
        {kTrigger, Act::Click, 0, {"SetCameraModeSpinel(2)"}},
        {kTriggerList, Act::Choose, 0, {"SetCameraModeSpinel(2)"}},
        {kTriggerList, Act::Choose, 1, {"SetCameraModeSpinel(3)"}},
        {kNormal, Act::Click, 0, {"SetOrientationSpinel(1)"}},
        {kVertical, Act::Click, 0, {"SetOrientationSpinel(2)"}},
        {kHorizontal, Act::Click, 0, {"SetOrientationSpinel(3)"}},
        {kRotate, Act::Click, 0, {"SetOrientationSpinel(4)"}},
        {kAuto, Act::Click, 0, {"SetGainModeSpinel(1,0)"}},
        {kManual, Act::Click, 0, {"SetGainModeSpinel(0,17)"}},  // the gain the camera reported
        {kStrobeOff, Act::Click, 0, {"SetStrobeModeSpinel(2)"}},
        {kTorch, Act::Click, 0, {"SetStrobeModeSpinel(1)"}},
        {kFlash, Act::Click, 0, {"SetStrobeModeSpinel(0)"}},
        {kBlackOn, Act::Click, 0, {"SetBlackLevelAdjustmentSpinel(1)"}},
        {kBlackOff, Act::Click, 0, {"SetBlackLevelAdjustmentSpinel(2)"}},
        {kBurst, Act::Choose, 0, {"SetImageCaptureSpinel(0)"}},
        {kBurst, Act::Choose, 5, {"SetImageCaptureSpinel(5)"}},
        {kSave, Act::Button, 0, {"SaveConfigurationSpinel()"}},
        {kFirmware, Act::Button, 0, {"GetCameraUniqueID_Garnet(\"\")", "ReadFirmwareVersion()"}},
        {kRestore, Act::Button, 0, Then({"SetDefaultSpinel()"}, kReads)},
    };
    Accept(true);
    // The camera reports automatic gain with a value of 17. The kManual case can therefore expect
    // 17 only if the dialog keeps the reported gain while in automatic mode.
    ostrel_fakes::Serve("GetGainModeSpinel", 1, {1, 17});
    for (const auto& c : cases) {
        // A new dialog for each case keeps the marks and the gain of one case out of the next.
        // Opening runs the reader, so the log is cleared afterwards and then holds nothing but the
        // calls of the action.
        Open();
        ostrel_fakes::ClearLog();
        dialog_test::Perform(m_dialog, c.act, c.control, c.index);
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.control << " " << c.index;
        if (c.act == Act::Click) {  // a radio left unchecked by the click sends nothing
            ostrel_fakes::ClearLog();
            dialog_test::Click(m_dialog, c.control, false);
            EXPECT_TRUE(ostrel_fakes::Log().empty()) << c.control;
        }
    }
}

// Checks the way from camera to controls, the reverse of the table above. Over the four rows each
// radio is expected checked at least once, and the gains 0 and 48 cover both ends of the trackbar.
TEST_F(SpinelDialog, TheReaderShowsTheCamerasValues) {
    const struct {
        uint32_t mode, gainMode, gain, strobe, burst, orientation, black;
        int modeRadio, gainRadio, strobeRadio, orientationRadio, blackRadio;
        const wchar_t* triggerEntry;
    } cases[] = {
        {1, 1, 30, 2, 0, 1, 1, kMaster, kAuto, kStrobeOff, kNormal, kBlackOn, L"<none>"},
        {2, 0, 48, 1, 5, 4, 2, kTrigger, kManual, kTorch, kRotate, kBlackOff, L"Exposure Control"},
        {3, 0, 0, 0, 2, 3, 1, kTrigger, kManual, kFlash, kHorizontal, kBlackOn, L"Acquisition Control"},
        {2, 1, 5, 0, 1, 2, 2, kTrigger, kAuto, kFlash, kVertical, kBlackOff, L"Exposure Control"},
    };
    for (const auto& c : cases) {
        // Drops the values of the previous row. The log is compared with kReads straight after
        // Open, without a ClearLog, so it has to be empty here as well.
        ostrel_fakes::Reset();
        ostrel_fakes::Serve("GetCameraModeSpinel", 1, {c.mode});
        // One request returns two values, first the mode (1 automatic, 0 manual) and then the
        // gain.
        ostrel_fakes::Serve("GetGainModeSpinel", 1, {c.gainMode, c.gain});
        ostrel_fakes::Serve("GetStrobeSpinel", 1, {c.strobe});
        ostrel_fakes::Serve("GetImageCaptureSpinel", 1, {c.burst});
        ostrel_fakes::Serve("GetOrientationSpinel", 1, {c.orientation});
        ostrel_fakes::Serve("GetBlackLevelAdjustmentSpinel", 1, {c.black});
        Open();
        EXPECT_EQ(ostrel_fakes::Log(), kReads);
        const int modes[] = {kMaster, kTrigger}, gains[] = {kAuto, kManual}, blacks[] = {kBlackOn, kBlackOff};
        // CheckedOf tests the whole group at once, so a second mark left in it fails as surely as
        // a wrong one.
        EXPECT_EQ(CheckedOf(modes, 2), c.modeRadio) << c.mode;
        EXPECT_EQ(CheckedOf(gains, 2), c.gainRadio) << c.mode;
        EXPECT_EQ(CheckedOf(kStrobes, 3), c.strobeRadio) << c.mode;
        EXPECT_EQ(CheckedOf(kOrientations, 4), c.orientationRadio) << c.mode;
        EXPECT_EQ(CheckedOf(blacks, 2), c.blackRadio) << c.mode;
        EXPECT_EQ(dialog_test::ListText(m_dialog, kTriggerList), c.triggerEntry) << c.mode;
        EXPECT_EQ(dialog_test::ListText(m_dialog, kBurst), std::to_wstring(c.burst)) << c.mode;
        // Label and trackbar show the gain in automatic mode too: the first row reads mode 1 with
        // gain 30 and expects 30 in both places.
        EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabel), std::to_wstring(c.gain)) << c.mode;
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, kGainBar, TBM_GETPOS, 0, 0), static_cast<LRESULT>(c.gain));
        // Master mode switches the trigger-mode list and the strobe radios off.
        const bool master = c.mode == 1;
        EXPECT_EQ(Enabled(kTriggerList), !master) << c.mode;
        for (int strobe : kStrobes) EXPECT_EQ(Enabled(strobe), !master) << c.mode << " " << strobe;
    }
}

// Two getters answer with codes that the dialog has no control for, and the other four are not
// served at all. Both situations must leave the controls alone instead of falling back to a
// default radio.
TEST_F(SpinelDialog, ASilentCameraLeavesTheControlsAsCreated) {
    ostrel_fakes::Serve("GetOrientationSpinel", 1, {9});  // no such orientation
    ostrel_fakes::Serve("GetCameraModeSpinel", 1, {7});   // no such mode
    Open();
    for (int id : {kMaster, kTrigger, kNormal, kRotate, kHorizontal, kVertical, kAuto, kManual, kStrobeOff, kTorch,
                   kFlash, kBlackOn, kBlackOff})
        EXPECT_FALSE(Checked(id)) << id;
    // The list is switched off for mode 1 alone, so an unknown mode such as 7 leaves it on.
    EXPECT_TRUE(Enabled(kTriggerList));
    EXPECT_EQ(dialog_test::ListText(m_dialog, kBurst), L"<none>");
    // The trigger modes keep their order in the sorted list: Exposure Control first.
    ASSERT_EQ(SendDlgItemMessageW(m_dialog, kTriggerList, CB_GETCOUNT, 0, 0), 2);
    dialog_test::Choose(m_dialog, kTriggerList, 0);
    EXPECT_EQ(dialog_test::ListText(m_dialog, kTriggerList), L"Exposure Control");
    // The range is set even though no gain was read, so it does not depend on the camera's answer.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kGainBar, TBM_GETRANGEMAX, 0, 0), 48);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kBurst, CB_GETCOUNT, 0, 0), 6);
}

TEST_F(SpinelDialog, StreamModeRadiosFollowTheCamera) {
    // Starts in Master mode, so the trigger list and the strobe radios begin switched off and the
    // next click has something to change.
    ostrel_fakes::Serve("GetCameraModeSpinel", 1, {1});
    Open();
    // Trigger Mode refused: the list and the strobe radios are on, Master is off, the list unchanged.
    Accept(false);
    dialog_test::Click(m_dialog, kTrigger);
    // A refusal does not bring Master back: the click's mark and the enabled controls stay, and
    // only the list's selection waits for the camera to accept.
    EXPECT_FALSE(Checked(kMaster));
    EXPECT_TRUE(Enabled(kTriggerList));
    for (int strobe : kStrobes) EXPECT_TRUE(Enabled(strobe)) << strobe;
    EXPECT_EQ(dialog_test::ListText(m_dialog, kTriggerList), L"<none>");
    // Accepted: the list shows Exposure Control.
    Accept(true);
    // Moves the list to Acquisition Control first. The following click must then bring it back to
    // entry 0, which shows that the radio selects mode 2 anew and does not keep the last choice.
    dialog_test::Choose(m_dialog, kTriggerList, 1);
    dialog_test::Click(m_dialog, kTrigger);
    EXPECT_EQ(dialog_test::ListText(m_dialog, kTriggerList), L"Exposure Control");
    // Master refused: nothing switches off.
    Accept(false);
    // Here the refusal matters more than for Trigger Mode: the old radio keeps its mark and the
    // controls stay on until the camera takes Master.
    dialog_test::Click(m_dialog, kMaster);
    EXPECT_TRUE(Enabled(kTriggerList));
    EXPECT_TRUE(Checked(kTrigger));
    // Master accepted: Trigger Mode unchecked, list and strobe radios off.
    Accept(true);
    dialog_test::Click(m_dialog, kMaster);
    EXPECT_FALSE(Checked(kTrigger));
    EXPECT_FALSE(Enabled(kTriggerList));
    for (int strobe : kStrobes) EXPECT_FALSE(Enabled(strobe)) << strobe;
}

TEST_F(SpinelDialog, OrientationStrobeAndBlackLevelShowWhatTheCameraTook) {
    ostrel_fakes::Serve("GetOrientationSpinel", 1, {1});
    ostrel_fakes::Serve("GetStrobeSpinel", 1, {2});
    ostrel_fakes::Serve("GetBlackLevelAdjustmentSpinel", 1, {1});
    Open();
    // In each group "before" is the radio the camera reported at Open and "chosen" the one clicked
    // next, so the refused click starts from a known mark.
    const struct {
        const int* group;
        size_t size;
        int before, chosen;
    } groups[] = {{kOrientations, 4, kNormal, kRotate}, {kStrobes, 3, kStrobeOff, kFlash}};
    for (const auto& g : groups) {
        // Refused: the click's own mark stays (the radio checked alone in its group); the dialog
        // puts no earlier mark back, unlike black level below.
        Accept(false);
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, g.chosen);
        // Only the number of calls is checked, since the table test covers names and codes. It
        // shows that the export was called and that the mark below is the state after a refusal.
        EXPECT_EQ(ostrel_fakes::Log().size(), 1u) << g.chosen;
        EXPECT_EQ(CheckedOf(g.group, g.size), g.chosen);
        // Taken: exactly the clicked radio is checked.
        Accept(true);
        // After the refusal "chosen" already has the mark. Clicking "before" first moves it away,
        // so the second click has to move it back.
        dialog_test::Click(m_dialog, g.before);
        EXPECT_EQ(CheckedOf(g.group, g.size), g.before);
        dialog_test::Click(m_dialog, g.chosen);
        EXPECT_EQ(CheckedOf(g.group, g.size), g.chosen);
    }
    // A refused black-level change shows the previous choice again.
    Accept(false);
    // The camera reported 1 at Open, so kBlackOn is the choice to return to. The dialog itself has
    // to undo the click's mark on kBlackOff.
    dialog_test::Click(m_dialog, kBlackOff);
    EXPECT_TRUE(Checked(kBlackOn));
    EXPECT_FALSE(Checked(kBlackOff));
    Accept(true);
    dialog_test::Click(m_dialog, kBlackOff);
    EXPECT_FALSE(Checked(kBlackOn));
    EXPECT_TRUE(Checked(kBlackOff));
}

TEST_F(SpinelDialog, GainTrackbarSendsTheManualGainAtTheEndOfADrag) {
    Accept(true);
    // Mode 0 opens the dialog in manual gain. The reported 12 differs from all the drag positions,
    // so a value sent later cannot be mistaken for it.
    ostrel_fakes::Serve("GetGainModeSpinel", 1, {0, 12});
    Open();
    ostrel_fakes::ClearLog();
    const int positions[] = {13, 30, 41};
    dialog_test::Drag(m_dialog, kGainBar, positions, 3);
    // The whole log is compared, so a call for 13 or 30 during the drag would fail here just as a
    // missing last call would.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetGainModeSpinel(0,41)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabel), L"41");
    // Auto turns the trackbar off; Manual turns it on and sends what it shows.
    dialog_test::Click(m_dialog, kAuto);
    EXPECT_FALSE(Enabled(kGainBar));
    EXPECT_FALSE(Checked(kManual));
    // Removes the call that the click on kAuto made. What remains is the manual call, which must
    // carry 41 from the trackbar and not the 12 read at Open.
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kManual);
    EXPECT_TRUE(Enabled(kGainBar));
    EXPECT_FALSE(Checked(kAuto));
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetGainModeSpinel(0,41)"});
}

TEST_F(SpinelDialog, SaveConfigurationReportsInABox) {
    for (int result : {1, 0}) {
        Accept(result == 1);
        Open();
        // The recorded boxes outlive a dialog, so without this the second pass would find the
        // first pass's message at index 0.
        m_prompts.messages.clear();
        dialog_test::Command(m_dialog, kSave, BN_CLICKED);
        // Stops the test when there is no box, because the lines below index the first message.
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, result ? L"Save Configuration Success." : L"Save Configuration Failed.");
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
        EXPECT_EQ(m_prompts.messages[0].type, static_cast<UINT>(MB_OK));
    }
}

// Covers the refused side only: one call, no new reads and no message. The accepted side, with
// kReads after the call, is the kRestore row of the first test.
TEST_F(SpinelDialog, RestoreReadsAgainOnlyWhenTheCameraTookIt) {
    Accept(false);
    Open();
    ostrel_fakes::ClearLog();
    dialog_test::Command(m_dialog, kRestore, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetDefaultSpinel()"});
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(SpinelDialog, FirmwareShowsTheUniqueIdAsTheSerialAndTipsAreCreated) {
    ostrel_fakes::Serve("GetCameraUniqueID_Garnet", 1, {}, L"SP-0042");
    // The four values become the version text in order, joined by dots: 2, 0, 1, 7 gives 2.0.1.7.
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {2, 0, 1, 7});
    Open();
    EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 17);
    dialog_test::Command(m_dialog, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 2.0.1.7\n      Serial Number = SP-0042");
    EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
}

}  // namespace
