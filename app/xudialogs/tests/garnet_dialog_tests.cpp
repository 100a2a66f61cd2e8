// The Garnet RGB-IR camera's dialog (type 48), in process on its generated template with hidctl's
// generated fakes; expected calls written from the dialog's control list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/barcode_garnet_dialogs.h"

namespace {

using namespace xudialogs;
using Log = std::vector<std::string>;

constexpr int kIr = 1381, kRgb = 1387, kIrRgb = 1952, kMaster = 1035, kTrigger = 2626, kStrobeOff = 1399;
constexpr int kStrobeOn = 2372, kHorizontal = 1780, kVertical = 1982, kRestore = 1213, kFirmware = 1411;
constexpr int kMinEdit = 1062, kMinSet = 2569, kMinStatus = 2648, kMaxEdit = 1040, kMaxSet = 2649, kMaxStatus = 2650;
// Holds the three sliders 2629, 2633 and 2637 and their value texts 2630, 2634 and 2641 among
// others. These 15 are disabled in camera mode 2 (kRgb) and enabled in modes 1 and 3.
const int kIrFrameControls[] = {2635, 2636, 2640, 2629, 2630, 2631, 2632, 2633, 2634, 2638, 2639, 2637, 2641, 2642, 2643};
// Both edits and both set buttons are among these 7. They follow the exposure mode at opening, not
// the camera mode.
const int kExposureLimitControls[] = {1062, 1040, 2569, 2649, 2644, 2645, 2647};
// The reader's calls in order. The same sequence runs when the dialog opens and again after a
// restore, so a new read in the dialog has to be added here once for both.
const Log kReads = {"GetStreamMode_Garnet()", "GetOrientation_Garnet()", "GetStrobeMode_Garnet()",
                    "GetCameraMode_Garnet()", "GetBrightness_Garnet()", "GetContrast_Garnet()",
                    "GetGain_Garnet()", "GetMinExposureCompensation_Garnet()", "GetMaxExposureCompensation_Garnet()"};

class GarnetDialog : public ModelDialogTest {
protected:
    void SetUp() override {
        ModelDialogTest::SetUp();
        m_host.serial = L"A1";
        for (const char* set : {"SetStreamMode_Garnet", "SetOrientation_Garnet", "SetStrobeMode_Garnet",
                                "SetCameraMode_Garnet", "SetBrightness_Garnet", "SetContrast_Garnet", "SetGain_Garnet",
                                "SetMinExposureCompensation_Garnet", "SetMaxExposureCompensation_Garnet",
                                "RestoreDefaultGarnet"})
            ostrel_fakes::Serve(set, 1);
    }
    void TearDown() override {
        // Despite its name this call also stores the mode passed in. The value outlives the
        // dialog, so it is put back to 1 here; otherwise a test that set 0 would leave the
        // exposure limits disabled for the next one.
        GetExposureMode(1);
        ModelDialogTest::TearDown();
    }
    void Open() { ModelDialogTest::Open(48); }
    // True when all n controls are in the wanted state. With enabled false it therefore means that
    // all are disabled, which is stricter than expecting the enabled check to fail.
    bool AllEnabled(const int* ids, size_t n, bool enabled) {
        for (size_t i = 0; i < n; ++i)
            if (Enabled(ids[i]) != enabled) return false;
        return true;
    }
};

TEST_F(GarnetDialog, EachControlSendsItsExportAndCodes) {
    // The camera modes do not follow the order of the radios: kIrRgb is 1, kRgb 2 and kIr 3.
    const struct {
        int control;
        std::string call;
    } radios[] = {{kMaster, "SetStreamMode_Garnet(1)"}, {kTrigger, "SetStreamMode_Garnet(2)"},
                  {kStrobeOff, "SetStrobeMode_Garnet(1)"}, {kStrobeOn, "SetStrobeMode_Garnet(2)"},
                  {kIr, "SetCameraMode_Garnet(3)"},        {kRgb, "SetCameraMode_Garnet(2)"},
                  {kIrRgb, "SetCameraMode_Garnet(1)"}};
    Open();
    for (const auto& r : radios) {
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, r.control);
        EXPECT_EQ(ostrel_fakes::Log(), Log{r.call}) << r.control;
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, r.control, false);
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << r.control;
    }
    // The code is 1, plus 2 for horizontal, plus 1 for vertical: both checked give 4, horizontal
    // alone gives 3. Either box sends the combined code, so the handler has to read both.
    const struct {
        bool h, v;
        int changed;
        int code;
    } flips[] = {{true, true, kHorizontal, 4}, {false, false, kVertical, 1}, {false, true, kVertical, 2},
                 {true, false, kHorizontal, 3}};
    for (const auto& f : flips) {
        // CheckDlgButton sends no notification, so both boxes can be put in their final state
        // first. The command that follows then looks like the click that led there.
        CheckDlgButton(m_dialog, kHorizontal, f.h ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_dialog, kVertical, f.v ? BST_CHECKED : BST_UNCHECKED);
        ostrel_fakes::ClearLog();
        dialog_test::Command(m_dialog, f.changed, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), Log{"SetOrientation_Garnet(" + std::to_string(f.code) + ")"});
    }
    const struct {
        int bar;
        const char* set;
        int end;
    } bars[] = {{2629, "SetBrightness_Garnet", 8}, {2633, "SetContrast_Garnet", 31}, {2637, "SetGain_Garnet", 100}};
    for (const auto& b : bars) {
        // The drag passes through 1 before it ends. One call with the end value is expected, such
        // as SetBrightness_Garnet(8), so positions on the way are not sent to the camera.
        const int positions[] = {1, b.end};
        ostrel_fakes::ClearLog();
        dialog_test::Drag(m_dialog, b.bar, positions, 2);
        EXPECT_EQ(ostrel_fakes::Log(), Log{std::string(b.set) + "(" + std::to_string(b.end) + ")"});
    }
    ostrel_fakes::ClearLog();
    dialog_test::Command(m_dialog, kRestore, BN_CLICKED);
    // A restore changes values on the camera that the dialog is still showing, so the full reader
    // has to follow it.
    Log restore{"RestoreDefaultGarnet()"};
    restore.insert(restore.end(), kReads.begin(), kReads.end());
    EXPECT_EQ(ostrel_fakes::Log(), restore);
}

TEST_F(GarnetDialog, ExposureLimitsCheckTheirRangeAndReportInTheirOwnLabels) {
    // The accepted range runs from 100 to 1000000. A refused value sends no setter: the camera's
    // value is read again and replaces the typed text, so 1000001 turns back into 5000, and 99
    // into 100 because the camera reports 0.
    const struct {
        int edit, set, status;
        const wchar_t* typed;
        Log calls;
        const wchar_t* shown;
        const wchar_t* edited;
    } cases[] = {
        {kMinEdit, kMinSet, kMinStatus, L"99", {"GetMinExposureCompensation_Garnet()"}, L"Invalid Input", L"100"},
        {kMinEdit, kMinSet, kMinStatus, L"100", {"SetMinExposureCompensation_Garnet(100)"}, L"Success", L"100"},
        {kMaxEdit, kMaxSet, kMaxStatus, L"1000000", {"SetMaxExposureCompensation_Garnet(1000000)"}, L"Success", L"1000000"},
        {kMaxEdit, kMaxSet, kMaxStatus, L"1000001", {"GetMaxExposureCompensation_Garnet()"}, L"Invalid Input", L"5000"},
        {kMaxEdit, kMaxSet, kMaxStatus, L"", {"GetMaxExposureCompensation_Garnet()"}, L"Invalid Input", L"5000"},
    };
    ostrel_fakes::Serve("GetMinExposureCompensation_Garnet", 1, {0});  // reported 0 shows as 100
    ostrel_fakes::Serve("GetMaxExposureCompensation_Garnet", 1, {5000});
    Open();
    EXPECT_EQ(dialog_test::Text(m_dialog, kMinEdit), L"100");
    for (const auto& c : cases) {
        SetDlgItemTextW(m_dialog, c.edit, c.typed);
        ostrel_fakes::ClearLog();
        dialog_test::Command(m_dialog, c.set, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.typed;
        EXPECT_EQ(dialog_test::Text(m_dialog, c.status), c.shown) << c.typed;
        EXPECT_EQ(dialog_test::Text(m_dialog, c.edit), c.edited) << c.typed;
    }
    // 2000 is in range, so the setter is called and its result of 0 is what the label reports.
    // This keeps a camera failure apart from "Invalid Input".
    ostrel_fakes::Serve("SetMaxExposureCompensation_Garnet", 0);
    SetDlgItemTextW(m_dialog, kMaxEdit, L"2000");
    dialog_test::Command(m_dialog, kMaxSet, BN_CLICKED);
    EXPECT_EQ(dialog_test::Text(m_dialog, kMaxStatus), L"Failed");
    // Default text colour: the procedure leaves the colouring to the dialog manager.
    HDC dc = GetDC(m_dialog);
    // The procedure is called directly because through SendMessage the dialog manager would answer
    // with its own default brush, hiding the 0 that means "not handled".
    EXPECT_EQ(FindDialogProcedure(48)->procedure(m_dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, kMaxStatus))),
              0);
    ReleaseDC(m_dialog, dc);
}

TEST_F(GarnetDialog, CameraModeSwitchesTheIrFrameControls) {
    Open();
    ostrel_fakes::Serve("SetCameraMode_Garnet", 0);  // whatever the camera answers
    // The setter fails from here on, and the frame controls still switch: they follow the clicked
    // radio and not the camera's answer.
    dialog_test::Click(m_dialog, kRgb);
    EXPECT_TRUE(AllEnabled(kIrFrameControls, 15, false));
    dialog_test::Click(m_dialog, kIr);
    EXPECT_TRUE(AllEnabled(kIrFrameControls, 15, true));
    // Disables the controls again first; otherwise they would already be enabled from kIr and the
    // next click would prove nothing.
    dialog_test::Click(m_dialog, kRgb);
    dialog_test::Click(m_dialog, kIrRgb);
    EXPECT_TRUE(AllEnabled(kIrFrameControls, 15, true));
}

TEST_F(GarnetDialog, TheReaderShowsTheCamerasValues) {
    ostrel_fakes::Serve("GetStreamMode_Garnet", 1, {2});
    // 3 is horizontal without vertical, the same code that the boxes send for that state.
    ostrel_fakes::Serve("GetOrientation_Garnet", 1, {3});
    ostrel_fakes::Serve("GetStrobeMode_Garnet", 1, {2});
    ostrel_fakes::Serve("GetCameraMode_Garnet", 1, {2});
    ostrel_fakes::Serve("GetBrightness_Garnet", 1, {5});
    ostrel_fakes::Serve("GetContrast_Garnet", 1, {20});
    ostrel_fakes::Serve("GetGain_Garnet", 1, {70});
    ostrel_fakes::Serve("GetMinExposureCompensation_Garnet", 1, {300});
    ostrel_fakes::Serve("GetMaxExposureCompensation_Garnet", 1, {90000});
    ostrel_fakes::ClearLog();
    Open();
    // The reader, then the camera mode once more for the shell once the dialog is open.
    Log opening = kReads;
    opening.push_back("GetCameraMode_Garnet()");
    EXPECT_EQ(ostrel_fakes::Log(), opening);
    EXPECT_TRUE(Checked(kTrigger) && !Checked(kMaster));
    EXPECT_TRUE(Checked(kHorizontal) && !Checked(kVertical));
    EXPECT_TRUE(Checked(kStrobeOn) && !Checked(kStrobeOff));
    EXPECT_TRUE(Checked(kRgb) && !Checked(kIr) && !Checked(kIrRgb));
    // Mode 2 read at opening must disable the frame controls just as a click on kRgb does.
    EXPECT_TRUE(AllEnabled(kIrFrameControls, 15, false));
    EXPECT_EQ(dialog_test::Text(m_dialog, 2630), L"5");
    EXPECT_EQ(dialog_test::Text(m_dialog, 2634), L"20");
    EXPECT_EQ(dialog_test::Text(m_dialog, 2641), L"70");
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 2637, TBM_GETPOS, 0, 0), 70);
    EXPECT_EQ(dialog_test::Text(m_dialog, kMinEdit), L"300");
    EXPECT_EQ(dialog_test::Text(m_dialog, kMaxEdit), L"90000");
    // Seven characters are enough for the largest accepted value, 1000000.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kMinEdit, EM_GETLIMITTEXT, 0, 0), 7);
    EXPECT_EQ(GetCurrentCameraMode(), 2);
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 18);
    // The exposure limits stay usable although the frame controls are disabled: the two groups are
    // switched independently.
    EXPECT_TRUE(AllEnabled(kExposureLimitControls, 7, true));
}

TEST_F(GarnetDialog, ManualExposureAtOpeningDisablesTheExposureLimits) {
    // Passing 0 stores manual exposure and returns the stored mode. It has to come before Open, as
    // the limits are enabled or disabled while the dialog opens.
    EXPECT_EQ(GetExposureMode(0), 0);
    Open();
    EXPECT_TRUE(AllEnabled(kExposureLimitControls, 7, false));
    GetExposureMode(1);
    // Opened anew so that the dialog picks up mode 1.
    Open();
    EXPECT_TRUE(AllEnabled(kExposureLimitControls, 7, true));
}

TEST_F(GarnetDialog, FirmwareShowsTheUniqueIdAsTheSerial) {
    ostrel_fakes::Serve("GetCameraUniqueID_Garnet", 1, {}, L"GX123");
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    Open();
    ostrel_fakes::ClearLog();
    dialog_test::Command(m_dialog, kFirmware, BN_CLICKED);
    // The unique ID is read before the version, so the serial is already replaced when the message
    // is built.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"GetCameraUniqueID_Garnet(\"\")", "ReadFirmwareVersion()"}));
    // The ID overwrites the host's own serial, "A1" from SetUp, and does not just appear in the
    // message.
    EXPECT_EQ(m_host.serial, L"GX123");
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.4\n      Serial Number = GX123");
}

}  // namespace
