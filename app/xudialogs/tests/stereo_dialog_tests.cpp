// The stereo cameras' dialog (types 9 and 22), in process on its generated template with hidctl's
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
using Log = std::vector<std::string>;

// Some numbers also occur in other dialogs with another meaning, as 1381 does, which is an HDR
// radio here. An id is valid only together with the dialog type that was opened.
constexpr int kEdit = 1061, kPrompt = 1420, kSet = 1222, kFirmware = 1413, kAuto = 1384, kManual = 1391;
constexpr int kTrigger = 1395, kMaster = 1401, kUnit = 1427, kHdrOn = 1381, kHdrOff = 1387;
// The reader's requests in order. Only the reader test compares them, since the fixture's own Open
// clears the log.
const Log kReads = {"GetExposureValueStereo()", "GetStreamModeStereo()", "GetHDRModeStereo()"};

// All three setters succeed unless a test serves them again with 0, so tests of refusals override
// SetUp's answer after opening.
class StereoDialog : public ModelDialogTest {
protected:
    void SetUp() override {
        ModelDialogTest::SetUp();
        for (const char* set : {"SetExposureValueStereo", "SetStreamModeStereo", "SetHDRModeStereo"})
            ostrel_fakes::Serve(set, 1);
    }
    // Clears the reader's requests, so a test sees just the calls of its own actions. A test that
    // wants those requests has to call ModelDialogTest::Open directly.
    void Open(int type = 9) {
        ModelDialogTest::Open(type);
        ostrel_fakes::ClearLog();
    }
    // True only when all four controls are in the asked state. ManualControlsEnabled(false)
    // therefore means that all are off, which is stricter than !ManualControlsEnabled(true), where
    // a single disabled control would be enough.
    bool ManualControlsEnabled(bool enabled) {
        for (int id : {kPrompt, kUnit, kEdit, kSet})
            if (Enabled(id) != enabled) return false;
        return true;
    }
};

// First in the file: the kept manual value starts at 8000 in a run.
TEST_F(StereoDialog, ManualExposureBeforeAnySetSends8000) {
    Open();
    // The kept value lives longer than one dialog. SetBringsTheManualValueIntoRange ends with 20
    // kept, so this test would meet 20 and not 8000 if it ran after that one.
    dialog_test::Click(m_dialog, kManual);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExposureValueStereo(8000)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"8000");
}

TEST_F(StereoDialog, EachControlSendsItsExportAndCodes) {
    // Exposure has no separate mode export: automatic is sent as the exposure value 1, and the
    // reader takes a 1 back as automatic.
    const struct {
        int control;
        bool radio;
        std::string call;
    } cases[] = {
        {kAuto, true, "SetExposureValueStereo(1)"},  {kTrigger, true, "SetStreamModeStereo(0)"},
        {kMaster, true, "SetStreamModeStereo(1)"},   {kHdrOn, true, "SetHDRModeStereo(1)"},
        {kHdrOff, true, "SetHDRModeStereo(0)"},      {kFirmware, false, "ReadFirmwareVersion()"},
    };
    Open();
    for (const auto& c : cases) {
        ostrel_fakes::ClearLog();
        if (c.radio) dialog_test::Click(m_dialog, c.control);
        else dialog_test::Command(m_dialog, c.control, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), Log{c.call}) << c.control;
        // The firmware control is a push button without a checked state, so the unchecked click
        // below applies to the radios only.
        if (!c.radio) continue;
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, c.control, false);
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << c.control;
    }
}

TEST_F(StereoDialog, SetBringsTheManualValueIntoRange) {
    // The accepted range is 10 to 1000000, both ends included. A value outside it is replaced by
    // 8000 and not by the nearest end: 9 does not become 10, and 1000001 does not become 1000000.
    // The edit box is rewritten to show what was sent.
    const struct {
        const wchar_t* typed;
        const char* sent;
        const wchar_t* shown;
    } cases[] = {
        {L"5", "8000", L"8000"},       {L"10", "10", L"10"},        {L"1000000", "1000000", L"1000000"},
        {L"1000001", "8000", L"8000"}, {L"", "8000", L"8000"},      {L"9", "8000", L"8000"},
    };
    Open();
    for (const auto& c : cases) {
        SetDlgItemTextW(m_dialog, kEdit, c.typed);
        ostrel_fakes::ClearLog();
        dialog_test::Command(m_dialog, kSet, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), Log{std::string("SetExposureValueStereo(") + c.sent + ")"});
        EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), c.shown);
    }
    // Manual sends the kept value again.
    SetDlgItemTextW(m_dialog, kEdit, L"20");
    dialog_test::Command(m_dialog, kSet, BN_CLICKED);
    SetDlgItemTextW(m_dialog, kEdit, L"");
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kManual);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExposureValueStereo(20)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"20");
}

TEST_F(StereoDialog, AutoExposureAndTriggerModeExcludeEachOther) {
    Open();
    dialog_test::Click(m_dialog, kAuto);
    EXPECT_TRUE(ManualControlsEnabled(false));
    EXPECT_FALSE(Enabled(kTrigger));
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"");
    // This step is needed before the trigger part: automatic exposure has switched the trigger
    // radio off, and going back to manual switches it on again. The second half mirrors this, with
    // Trigger switching Auto off until Master is chosen.
    dialog_test::Click(m_dialog, kManual);
    EXPECT_TRUE(ManualControlsEnabled(true));
    EXPECT_TRUE(Enabled(kTrigger));
    dialog_test::Click(m_dialog, kTrigger);
    EXPECT_FALSE(Enabled(kAuto));
    EXPECT_FALSE(Checked(kMaster));
    dialog_test::Click(m_dialog, kMaster);
    EXPECT_TRUE(Enabled(kAuto));
    EXPECT_FALSE(Checked(kTrigger));
}

TEST_F(StereoDialog, RefusedChangesShowThePreviousState) {
    Open();
    // Nothing was read at Open, so neither exposure radio was checked before the click. The
    // refusal still checks kManual: the dialog falls back to the other radio of the pair.
    ostrel_fakes::Serve("SetExposureValueStereo", 0);
    dialog_test::Click(m_dialog, kAuto);
    EXPECT_FALSE(Checked(kAuto));
    EXPECT_TRUE(Checked(kManual));
    EXPECT_TRUE(Enabled(kTrigger));
    ostrel_fakes::Serve("SetStreamModeStereo", 0);
    dialog_test::Click(m_dialog, kTrigger);
    EXPECT_TRUE(Checked(kMaster));
    EXPECT_FALSE(Checked(kTrigger));
    EXPECT_TRUE(Enabled(kAuto));
    // Master is refused after Trigger was refused too, and the marks swap again. Auto goes off
    // with it, so the enabled state follows the radio shown and not what the camera took.
    dialog_test::Click(m_dialog, kMaster);
    EXPECT_FALSE(Checked(kMaster));
    EXPECT_TRUE(Checked(kTrigger));
    EXPECT_FALSE(Enabled(kAuto));
}

TEST_F(StereoDialog, TheReaderShowsTheCamerasModes) {
    ostrel_fakes::Serve("GetExposureValueStereo", 1, {1});
    ostrel_fakes::Serve("GetStreamModeStereo", 1, {1});
    ostrel_fakes::Serve("GetHDRModeStereo", 1, {1});
    // Calls the base Open to keep the reader's requests in the log for the comparison.
    ModelDialogTest::Open(9);
    EXPECT_EQ(ostrel_fakes::Log(), kReads);
    EXPECT_TRUE(Checked(kAuto));
    EXPECT_TRUE(ManualControlsEnabled(false));
    EXPECT_FALSE(Enabled(kTrigger));
    EXPECT_TRUE(Checked(kMaster));
    EXPECT_TRUE(Checked(kHdrOn));
    // Seven characters are just enough for 1000000, the largest value that Set accepts.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kEdit, EM_GETLIMITTEXT, 0, 0), 7);

    // An exposure other than 1 is a manual value and goes into the edit box. Opening type 22 also
    // shows that both camera types use the same exports.
    ostrel_fakes::Serve("GetExposureValueStereo", 1, {5000});
    ostrel_fakes::Serve("GetStreamModeStereo", 1, {0});
    ostrel_fakes::Serve("GetHDRModeStereo", 1, {0});
    Open(22);
    EXPECT_TRUE(Checked(kManual));
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"5000");
    EXPECT_TRUE(ManualControlsEnabled(true));
    EXPECT_TRUE(Checked(kTrigger));
    EXPECT_FALSE(Enabled(kAuto));
    EXPECT_TRUE(Checked(kHdrOff));

    // A camera that answers nothing leaves the template as it is.
    ostrel_fakes::Reset();
    Open(9);
    // The manual controls are on in the template, and only a reading or a click switches them off.
    for (int id : {kAuto, kManual, kTrigger, kMaster, kHdrOn, kHdrOff}) EXPECT_FALSE(Checked(id)) << id;
    EXPECT_TRUE(ManualControlsEnabled(true));
}

// Both camera types get the tips of type 9.
TEST_F(StereoDialog, BothCameraTypesGetTheStereoTips) {
    for (int type : {9, 22}) {
        Open(type);
        // The expected 9 is the number of tips and does not follow the type, which is why type 22
        // expects it too.
        EXPECT_EQ(dialog_test::TipCount(m_dialog), 9) << type;
        EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    }
}

}  // namespace
