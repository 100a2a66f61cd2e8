// The frame-storage camera's dialog (173), in-process on the program's template with the fakes of
// hidctl's exports: the reader, each control's command as the product's control table gives it
// (the expected calls are written from that table, not from the data file that drives the
// dialog), the stream-mode reports, Grab, exposure compensation, the confirmed restore and tips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;
using namespace dialog_test;

// Control IDs of dialog 173.
enum : int {
    // The values must match the control IDs of the dialog template, because the tests reach each
    // control by number through calls such as GetDlgItem. They follow no single sequence
    // (kSmileEmbed is 1780 beside 1999 and 2000), so a new entry needs its own explicit value.
    kSceneNormal = 1955, kSceneDocument = 1954,
    kMaster = 1970, kSoftwareTrigger = 1994, kHardwareTrigger = 1387, kGrab = 1213,
    kEffectNormal = 1986, kBlackWhite = 1987, kGrayScale = 1988, kNegative = 1989, kSketch = 1990,
    kRoiFull = 1958, kRoiManual = 1959, kRoiSizeLabel = 1960, kRoiSize = 1961,
    kHdrOff = 1966, kHdrAuto = 1967, kHdrManual = 1968, kHdrValueLabel = 1992, kHdrValue = 1969,
    kFlipH = 1979, kFlipV = 1980,
    kFaceOn = 1974, kFaceOff = 1975, kFaceEmbed = 1976, kFaceOverlay = 1977,
    kSmileOn = 1999, kSmileOff = 2000, kSmileEmbed = 1780,
    kDenoise = 1963, kDenoiseValue = 2014, kQFactor = 1964, kQFactorValue = 2008,
    kFrameRate = 1982, kFrameRateValue = 2009,
    kExposureCaption = 2002, kExposureEdit = 2003, kExposureSet = 2004, kStatus = 2012,
    kFirmware = 2006, kRestore = 2005,
};

// SetUp makes each of these exports succeed. A test that needs a refusal serves the same name
// again with 0 after SetUp, and the later answer wins. ReadFirmwareVersion is not in the list, so
// a test that needs version numbers serves it itself.
const char* const kSets[] = {
    "SetSceneModeMagnetite", "SetStreamModeMagnetite", "SetSpecialEffectsMagnetite", "SetDenoiseValueMagnetite",
    "SetExpRoiModeMagnetite", "SetHDRModeMagnetite", "SetQFactorMagnetite", "SetFlipModeMagnetite",
    "SetFaceDetectionRectMagnetite", "SetSmileDetectionStateMagnetite", "SetExposureCompensationMagnetite",
    "SetFrameRateCtrlMagnetite", "StoreFrameMagnetite", "GrabPreviewFrameMagnetite", "RestoreDefaultMagnetite",
};

// Compared in full with the text of the message box, so the line break and the space before
// "Refer" count as much as the words.
const wchar_t kFaceNotice[] =
    L"The last part of the frame will be replaced by face data.\r\n Refer "
    L"Magnetite_Face_and_Smile_Detection_Application_Note document for more information.";
// Differs from the face notice in one word, "smile" for "face", so comparing the full text also
// catches a dialog that shows the wrong one of the two.
const wchar_t kSmileNotice[] =
    L"The last part of the frame will be replaced by smile data.\r\n Refer "
    L"Magnetite_Face_and_Smile_Detection_Application_Note document for more information.";
const wchar_t kRestoreQuestion[] =
    L"All the controls will be updated to their default values except Stream Mode.The Stream Mode "
    L"control can be changed manually.";

// Every Get of the reader answered, in the reader's order.
void ServeCamera() {
    // The 1 is the export's return value, success, and the braces hold the values it hands back.
    // They use the same codes as the setters: 12 is Document here and also what a click on
    // Document sends.
    ostrel_fakes::Serve("GetSceneModeMagnetite", 1, {12});
    ostrel_fakes::Serve("GetStreamModeMagnetite", 1, {2});
    ostrel_fakes::Serve("GetSpecialEffectsMagnetite", 1, {8});
    ostrel_fakes::Serve("GetDenoiseValueMagnetite", 1, {5});
    // Mode 2 is Manual and the last value is the window size, in the argument order of
    // SetExpRoiModeMagnetite. The reader must therefore show 5 in the size list and store 5 in
    // g_uAEWindowSize. The 40 and 50 differ from it, so picking the wrong element would show.
    ostrel_fakes::Serve("GetExpRoiModeMagnetite", 1, {2, 40, 50, 5});
    // Mode 3 is Manual and 4 is the HDR value itself, not a list index, so the list must show the
    // text "4".
    ostrel_fakes::Serve("GetHDRModeMagnetite", 1, {3, 4});
    ostrel_fakes::Serve("GetQFactorMagnetite", 1, {80});
    // Horizontal is 1 and vertical is 2, so 3 must check both flip boxes.
    ostrel_fakes::Serve("GetFlipModeMagnetite", 1, {3});
    // The order is detection on, embed data, overlay. Embed and overlay differ on purpose, so
    // swapping them in the reader would fail the test.
    ostrel_fakes::Serve("GetFaceDetectionRectMagnetite", 1, {1, 1, 0});
    ostrel_fakes::Serve("GetSmileDetectionStateMagnetite", 1, {1, 1});
    ostrel_fakes::Serve("GetExposureCompensationMagnetite", 1, {20000});
    ostrel_fakes::Serve("GetFrameRateCtrlMagnetite", 1, {60});
}

// The log shows empty parentheses for reads because the values come back from the camera and are
// not arguments. The same list serves the answered camera, the silent camera and the reading after
// a restore, so a change in the reader's order is made here once.
const Log kReads = {
    "GetSceneModeMagnetite()", "GetStreamModeMagnetite()", "GetSpecialEffectsMagnetite()",
    "GetDenoiseValueMagnetite()", "GetExpRoiModeMagnetite()", "GetHDRModeMagnetite()", "GetQFactorMagnetite()",
    "GetFlipModeMagnetite()", "GetFaceDetectionRectMagnetite()", "GetSmileDetectionStateMagnetite()",
    "GetExposureCompensationMagnetite()", "GetFrameRateCtrlMagnetite()",
};

// Each test starts with every setter in kSets accepting and no getter answered. A test that wants
// values read at opening must serve them before OpenDialog, because the reader runs while the
// dialog opens.
class MagnetiteDialog : public ModelDialogTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it prepares can override the answers added next.
        ModelDialogTest::SetUp();
        for (const char* name : kSets) ostrel_fakes::Serve(name, 1);
    }
    // 21 is the camera type, which selects the dialog's template and procedure.
    HWND OpenDialog() { return OpenType(21); }
    // The new handle is not returned, so a caller must take it from m_dialog before touching
    // controls again. Handles obtained before the call belong to the earlier window.
    void Reopen() { OpenDialog(); }
    // Gets the label's colour without painting anything: the dialog is asked to prepare a device
    // context for the label, as Windows asks before drawing a static control, and the text colour
    // it set is read back.
    COLORREF StatusColour() {
        // A new memory context starts with black text, so a dialog that sets no colour yields
        // black here.
        HDC dc = CreateCompatibleDC(nullptr);
        // The message carries the context in WPARAM and the control's window in LPARAM. The handle
        // lets the dialog tell the status label from its other static texts.
        SendMessageW(m_dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, kStatus)));
        // The colour lives in the context, so it must be read before DeleteDC.
        const COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }
};

TEST_F(MagnetiteDialog, ReaderFillsEveryControlInOrderAndReportsTheStreamMode) {
    ServeCamera();
    HWND d = OpenDialog();
    ASSERT_TRUE(d);
    // The whole log is compared, so this also proves that checking radios and moving sliders while
    // the dialog is filled sends no setter back to the camera.
    EXPECT_EQ(ostrel_fakes::Log(), kReads);
    EXPECT_EQ(g_hExtensionUnitDlg, d);
    EXPECT_TRUE(Checked(d, kSceneDocument));
    EXPECT_FALSE(Checked(d, kSceneNormal));
    EXPECT_TRUE(Checked(d, kSoftwareTrigger));
    EXPECT_TRUE(Enabled(d, kGrab));
    // The mode read at opening reaches the host exactly once, just as a click on a stream-mode
    // radio would report it.
    EXPECT_EQ(m_host.streamModes, std::vector<int>{2});
    EXPECT_TRUE(Checked(d, kNegative));
    EXPECT_EQ(Text(d, kDenoiseValue), L"5");
    EXPECT_EQ(SendDlgItemMessageW(d, kDenoise, TBM_GETPOS, 0, 0), 5);
    EXPECT_TRUE(Checked(d, kRoiManual));
    EXPECT_EQ(ListText(d, kRoiSize), L"5");
    // The size and the manual flag are also kept in globals outside the dialog, so the reader has
    // to update them together with the controls.
    EXPECT_EQ(g_uAEWindowSize, 5);
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_TRUE(Checked(d, kHdrManual));
    EXPECT_EQ(ListText(d, kHdrValue), L"4");
    EXPECT_TRUE(Enabled(d, kHdrValue));
    EXPECT_EQ(Text(d, kQFactorValue), L"80");
    EXPECT_TRUE(Checked(d, kFlipH));
    EXPECT_TRUE(Checked(d, kFlipV));
    EXPECT_TRUE(Checked(d, kFaceOn));
    EXPECT_TRUE(Checked(d, kFaceEmbed));
    EXPECT_FALSE(Checked(d, kFaceOverlay));
    EXPECT_TRUE(Checked(d, kSmileOn));
    // Embed Data can be used only while smile detection is on, so the first value read decides
    // whether the box is enabled and the second whether it is checked.
    EXPECT_TRUE(Enabled(d, kSmileEmbed));
    EXPECT_TRUE(Checked(d, kSmileEmbed));
    EXPECT_EQ(Text(d, kExposureEdit), L"20000");
    EXPECT_EQ(Text(d, kFrameRateValue), L"60");
    EXPECT_EQ(SendDlgItemMessageW(d, kFrameRate, TBM_GETPOS, 0, 0), 60);
}

TEST_F(MagnetiteDialog, SilentCameraLeavesControlsAsCreatedAndReportsNoMode) {
    HWND d = OpenDialog();
    ASSERT_TRUE(d);
    // A failed read does not end the sequence: all twelve getters are still called, in the usual
    // order.
    EXPECT_EQ(ostrel_fakes::Log(), kReads);
    // With no value read, the dialog must not invent a choice, so even the radios named Normal,
    // Full and Off stay clear.
    for (int id : {kSceneNormal, kSceneDocument, kMaster, kSoftwareTrigger, kHardwareTrigger, kEffectNormal, kRoiFull,
                   kRoiManual, kHdrOff, kFlipH, kFaceOn, kFaceOff, kSmileOn, kSmileOff})
        EXPECT_FALSE(Checked(d, id)) << id;
    EXPECT_FALSE(Enabled(d, kGrab));
    EXPECT_FALSE(Enabled(d, kSmileEmbed));
    EXPECT_EQ(Text(d, kDenoiseValue), L"");
    EXPECT_EQ(Text(d, kExposureEdit), L"");
    // The slider stands at 10 although the camera gave no value, so this position comes from the
    // dialog's own set-up. The label beside a slider stays empty until a value is known.
    EXPECT_EQ(SendDlgItemMessageW(d, kQFactor, TBM_GETPOS, 0, 0), 10);
    EXPECT_TRUE(m_host.streamModes.empty());
}

TEST_F(MagnetiteDialog, ReportedModesSetGrabAndRoiModeThreeDisablesExposureControls) {
    // Only mode 2, Software Trigger, allows Grab. Modes 1 and 3 lie on either side of it, which
    // rules out a simple "at least 2" or "at most 2" check.
    const struct {
        uint32_t stream;
        bool grab;
    } modes[] = {{1, false}, {2, true}, {3, false}};
    for (const auto& m : modes) {
        ostrel_fakes::Serve("GetStreamModeMagnetite", 1, {m.stream});
        HWND d = OpenDialog();
        EXPECT_EQ(Enabled(d, kGrab), m.grab) << m.stream;
        DestroyWindow(d);
        // The window is already destroyed, so the fixture must not keep its stale handle for the
        // next opening or for clean-up.
        m_dialog = nullptr;
    }
    // The host outlives the three dialogs, so its list gathers one report per opening, in order.
    EXPECT_EQ(m_host.streamModes, (std::vector<int>{1, 2, 3}));

    // Mode 3 is neither Full nor Manual. It disables the exposure controls along with the ROI ones
    // and leaves the manual flag at 0, yet the window size 4 is still stored.
    ostrel_fakes::Serve("GetExpRoiModeMagnetite", 1, {3, 0, 0, 4});
    HWND d = OpenDialog();
    for (int id : {kRoiFull, kRoiManual, kRoiSizeLabel, kRoiSize, kExposureCaption, kExposureEdit, kExposureSet})
        EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_EQ(g_uAEWindowSize, 4);
}

// Each control's action, from the product's control table: exactly these exports and codes.
const ActionCase kActions[] = {
    {"scene Normal", [](HWND d) { Click(d, kSceneNormal); }, {"SetSceneModeMagnetite(1)"}},
    {"scene Document", [](HWND d) { Click(d, kSceneDocument); }, {"SetSceneModeMagnetite(12)"}},
    {"Master", [](HWND d) { Click(d, kMaster); }, {"SetStreamModeMagnetite(1)"}},
    {"Software Trigger", [](HWND d) { Click(d, kSoftwareTrigger); }, {"SetStreamModeMagnetite(2)"}},
    {"Hardware Trigger", [](HWND d) { Click(d, kHardwareTrigger); }, {"SetStreamModeMagnetite(3)"}},
    {"effect Normal", [](HWND d) { Click(d, kEffectNormal); }, {"SetSpecialEffectsMagnetite(1)"}},
    {"Black and White", [](HWND d) { Click(d, kBlackWhite); }, {"SetSpecialEffectsMagnetite(4)"}},
    {"GrayScale", [](HWND d) { Click(d, kGrayScale); }, {"SetSpecialEffectsMagnetite(7)"}},
    {"Negative", [](HWND d) { Click(d, kNegative); }, {"SetSpecialEffectsMagnetite(8)"}},
    {"Sketch", [](HWND d) { Click(d, kSketch); }, {"SetSpecialEffectsMagnetite(16)"}},
    {"unchecked radio", [](HWND d) { Click(d, kSketch, false); }, {}},
    {"ROI Full sends size 0", [](HWND d) { Click(d, kRoiFull); }, {"SetExpRoiModeMagnetite(1,0,0,0)"}},
    {"ROI Manual", [](HWND d) { Click(d, kRoiManual); }, {"SetExpRoiModeMagnetite(2,0,0,1)"}},
    {"window size 6", [](HWND d) { Choose(d, kRoiSize, 5); }, {"SetExpRoiModeMagnetite(2,0,0,6)"}},
    {"HDR Off", [](HWND d) { Click(d, kHdrOff); }, {"SetHDRModeMagnetite(1,0)"}},
    {"HDR Auto", [](HWND d) { Click(d, kHdrAuto); }, {"SetHDRModeMagnetite(2,0)"}},
    {"HDR Manual", [](HWND d) { Click(d, kHdrManual); }, {"SetHDRModeMagnetite(3,1)"}},
    {"HDR value 8", [](HWND d) { Choose(d, kHdrValue, 3); }, {"SetHDRModeMagnetite(3,8)"}},
    {"flip horizontal", [](HWND d) { Click(d, kFlipH); }, {"SetFlipModeMagnetite(1)"}},
    {"flip vertical", [](HWND d) { Click(d, kFlipV); }, {"SetFlipModeMagnetite(2)"}},
    {"flip both", [](HWND d) { CheckDlgButton(d, kFlipH, BST_CHECKED); Click(d, kFlipV); }, {"SetFlipModeMagnetite(3)"}},
    {"face Enable", [](HWND d) { Click(d, kFaceOn); }, {"SetFaceDetectionRectMagnetite(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, kFaceOff); }, {"SetFaceDetectionRectMagnetite(0,0,0)"}},
    {"face overlay", [](HWND d) { Click(d, kFaceOverlay); }, {"SetFaceDetectionRectMagnetite(1,0,1)"}},
    {"face embed", [](HWND d) { Click(d, kFaceEmbed); }, {"SetFaceDetectionRectMagnetite(1,1,0)"}},
    {"smile Enable", [](HWND d) { Click(d, kSmileOn); }, {"SetSmileDetectionStateMagnetite(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, kSmileOff); }, {"SetSmileDetectionStateMagnetite(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, kSmileEmbed); }, {"SetSmileDetectionStateMagnetite(1,1)"}},
    {"de-noise", [](HWND d) { const int p[] = {3, 9, 12}; Drag(d, kDenoise, p, 3); }, {"SetDenoiseValueMagnetite(12)"}},
    {"Q-factor", [](HWND d) { const int p[] = {50}; Drag(d, kQFactor, p, 1); }, {"SetQFactorMagnetite(50)"}},
    {"frame rate", [](HWND d) { const int p[] = {1, 120}; Drag(d, kFrameRate, p, 2); }, {"SetFrameRateCtrlMagnetite(120)"}},
    {"exposure 8000", [](HWND d) { SetDlgItemTextW(d, kExposureEdit, L"8000"); Command(d, kExposureSet, BN_CLICKED); },
     {"SetExposureCompensationMagnetite(8000)"}},
    {"exposure 1000000", [](HWND d) { SetDlgItemTextW(d, kExposureEdit, L"1000000"); Command(d, kExposureSet, BN_CLICKED); },
     {"SetExposureCompensationMagnetite(1000000)"}},
    {"Grab", [](HWND d) { Command(d, kGrab, BN_CLICKED); }, {"StoreFrameMagnetite(1,0,0)", "GrabPreviewFrameMagnetite(1)"}},
    {"firmware", [](HWND d) { Command(d, kFirmware, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

TEST_F(MagnetiteDialog, EachControlSendsItsExportAndCodes) {
    // One opening; the rows keep the order in which the kept values they send arise, and the
    // boxes start unchecked.
    HWND d = OpenDialog();
    // An example of the order that matters: "ROI Manual" expects size 1 because no size has been
    // picked yet; after the "window size 6" row the same click would send 6. New rows must respect
    // such kept values.
    for (const ActionCase& c : kActions) {
        // A box left checked by one row would change the next one's codes: with horizontal still
        // checked, "flip vertical" would send 3 instead of 2. CheckDlgButton raises no click
        // notification, so this resets only what the boxes show.
        for (int box : {kFlipH, kFlipV, kFaceEmbed, kFaceOverlay, kSmileEmbed}) CheckDlgButton(d, box, BST_UNCHECKED);
        ostrel_fakes::ClearLog();
        c.act(d);
        // Comparing the complete log catches extra calls too. The de-noise drag passes 3, 9 and 12
        // but may send only 12, and the unchecked radio must send nothing.
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.what;
    }
}

TEST_F(MagnetiteDialog, StreamModeReportsAndGrabFollowTheChoice) {
    HWND d = OpenDialog();
    Click(d, kSoftwareTrigger);
    EXPECT_TRUE(Enabled(d, kGrab));
    Click(d, kHardwareTrigger);
    EXPECT_FALSE(Enabled(d, kGrab));
    Click(d, kMaster);
    // No stream mode was served for the opening, so the list holds only the three clicks.
    EXPECT_EQ(m_host.streamModes, (std::vector<int>{2, 3, 1}));

    // The camera refuses: Master is not reported, the trigger modes are.
    ostrel_fakes::Serve("SetStreamModeMagnetite", 0);
    m_host.streamModes.clear();
    Click(d, kMaster);
    Click(d, kSoftwareTrigger);
    // Grab follows the radio that was chosen and not the camera's answer, so it is enabled even
    // though the setter was refused.
    EXPECT_TRUE(Enabled(d, kGrab));
    Click(d, kHardwareTrigger);
    EXPECT_EQ(m_host.streamModes, (std::vector<int>{2, 3}));

    // Without a registered callback the choice still reaches the camera.
    SetDialogHost(nullptr);
    ostrel_fakes::ClearLog();
    // The setter still answers 0 at this point, so the log proves that the call was made, not that
    // it was accepted.
    Click(d, kMaster);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetStreamModeMagnetite(1)"});
}

TEST_F(MagnetiteDialog, FailedStoreRequestsNoGrab) {
    // Grab takes two calls, storing the frame and then requesting it. Replacing the success from
    // SetUp with 0 stops the sequence after the first.
    ostrel_fakes::Serve("StoreFrameMagnetite", 0);
    HWND d = OpenDialog();
    ostrel_fakes::ClearLog();
    Command(d, kGrab, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"StoreFrameMagnetite(1,0,0)"});
}

TEST_F(MagnetiteDialog, ExposureCompensationChecksItsRangeAndColoursTheStatus) {
    // The value read at opening becomes the last good one, which the edit box returns to after
    // invalid input.
    ostrel_fakes::Serve("GetExposureCompensationMagnetite", 1, {30000});
    HWND d = OpenDialog();
    // 7999 and 1000001 each lie one step outside the accepted range of 8000 to 1000000, and 8000
    // shows that the lower limit itself is allowed. Rejected rows come first, so all of them fall
    // back to 30000; after the accepted row the last good value would be 8000.
    const struct {
        const wchar_t* typed;
        const wchar_t* status;
        COLORREF colour;
        const wchar_t* editAfter;
    } cases[] = {
        {L"7999", L"Invalid Input", kStatusRed, L"30000"},
        {L"1000001", L"Invalid Input", kStatusRed, L"30000"},
        {L"", L"Invalid Input", kStatusRed, L"30000"},
        {L"8000", L"Success", kStatusGreen, L"8000"},
    };
    for (const auto& c : cases) {
        SetDlgItemTextW(d, kExposureEdit, c.typed);
        Command(d, kExposureSet, BN_CLICKED);
        EXPECT_EQ(Text(d, kStatus), c.status) << c.typed;
        EXPECT_EQ(StatusColour(), c.colour) << c.typed;
        EXPECT_EQ(Text(d, kExposureEdit), c.editAfter) << c.typed;
    }
    // One call for four attempts: the three rejected inputs never reached the camera.
    EXPECT_EQ(ostrel_fakes::Calls("SetExposureCompensationMagnetite"), Log{"SetExposureCompensationMagnetite(8000)"});

    ostrel_fakes::Serve("SetExposureCompensationMagnetite", 0);
    // The edit box still holds 8000, which passes the range check, so "Failed" can only come from
    // the camera's refusal and not from the input.
    Command(d, kExposureSet, BN_CLICKED);
    EXPECT_EQ(Text(d, kStatus), L"Failed");
    EXPECT_EQ(StatusColour(), kStatusRed);

    // Any later action clears the label; so does the firmware button.
    SetDlgItemTextW(d, kStatus, L"Success");
    Click(d, kBlackWhite);
    EXPECT_EQ(Text(d, kStatus), L"");
    SetDlgItemTextW(d, kStatus, L"Success");
    Command(d, kFirmware, BN_CLICKED);
    EXPECT_EQ(Text(d, kStatus), L"");
}

TEST_F(MagnetiteDialog, EmbedDataNoticesFaceAlwaysSmileOnlyWhenAccepted) {
    HWND d = OpenDialog();
    Click(d, kFaceEmbed);
    // ASSERT ends the test here if the box is missing, before messages[0] would index an empty
    // list.
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, kFaceNotice);
    EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
    Click(d, kSmileEmbed);
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    EXPECT_EQ(m_prompts.messages[1].text, kSmileNotice);

    ostrel_fakes::Serve("SetFaceDetectionRectMagnetite", 0);
    ostrel_fakes::Serve("SetSmileDetectionStateMagnetite", 0);
    Click(d, kFaceEmbed);
    Click(d, kSmileEmbed);
    // Two messages were there before; the refused face click adds one and the refused smile click
    // adds none.
    EXPECT_EQ(m_prompts.messages.size(), 3u);
    // Unchecking the box embeds nothing, so no notice appears.
    Click(d, kFaceEmbed, false);
    EXPECT_EQ(m_prompts.messages.size(), 3u);
}

TEST_F(MagnetiteDialog, ManualRoiKeepsTheClickWindowSizeAndReopeningKeepsTheIndex) {
    HWND d = OpenDialog();
    // Choose takes a zero-based index, so entry 4 is window size 5.
    Choose(d, kRoiSize, 4);
    EXPECT_EQ(g_uAEWindowSize, 5);
    Click(d, kRoiFull);
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_FALSE(Enabled(d, kRoiSize));
    // Sets the global apart from the list, 2 against 5, so the checks below can tell which of the
    // two the Manual button uses.
    g_uAEWindowSize = 2;
    Reopen();
    d = m_dialog;
    ostrel_fakes::ClearLog();
    Click(d, kRoiManual);
    EXPECT_EQ(ListText(d, kRoiSize), L"5");
    // The size sent comes from the kept index 4, that is 5, although the global says 2 and the
    // reopened dialog read nothing from the camera.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExpRoiModeMagnetite(2,0,0,5)"});
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 2);  // Manual leaves the click's window size alone
}

TEST_F(MagnetiteDialog, RestoreAsksFirstAndReadsAgainOnlyAfterAChange) {
    HWND d = OpenDialog();
    // Cancel: nothing sent, the button enabled again.
    m_prompts.answer = IDCANCEL;
    ostrel_fakes::ClearLog();
    Command(d, kRestore, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, kRestoreQuestion);
    // The exact flags matter because the OK and Cancel buttons are what give the user a way to
    // stop the restore.
    EXPECT_EQ(m_prompts.messages[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_TRUE(ostrel_fakes::Log().empty());
    EXPECT_TRUE(Enabled(d, kRestore));

    // No change yet (de-noise, overlay and stream modes do not count): restored, nothing re-read.
    m_prompts.answer = IDOK;
    const int p[] = {4};
    Drag(d, kDenoise, p, 1);
    Click(d, kFaceOverlay);
    Click(d, kMaster);
    ostrel_fakes::ClearLog();
    Command(d, kRestore, BN_CLICKED);
    // Only the restore itself is logged. The dialog re-reads when its change mark is set, and none
    // of the three actions above sets it.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"RestoreDefaultMagnetite()"});
    EXPECT_TRUE(Enabled(d, kRestore));

    // A change, kept across reopening: restore reads every control again, once.
    Choose(d, kHdrValue, 2);
    // Index 6 is window size 7. Both lists are moved off their first entry so that the checks
    // after the restore have something to see go back.
    Choose(d, kRoiSize, 6);
    SetDlgItemTextW(d, kStatus, L"Success");
    Reopen();
    d = m_dialog;
    ostrel_fakes::ClearLog();
    Command(d, kRestore, BN_CLICKED);
    Log expected{"RestoreDefaultMagnetite()"};
    // The reads must follow the restore, since reading first would show the values from before it.
    expected.insert(expected.end(), kReads.begin(), kReads.end());
    EXPECT_EQ(ostrel_fakes::Log(), expected);
    // No getter is answered in this test, so the "1" in both lists cannot come from the camera:
    // the restore also drops the indices that survived the reopening.
    EXPECT_EQ(ListText(d, kRoiSize), L"1");
    EXPECT_EQ(ListText(d, kHdrValue), L"1");
    EXPECT_EQ(Text(d, kStatus), L"");
    ostrel_fakes::ClearLog();
    // The first restore cleared the change mark, so a second one straight after it reads nothing.
    Command(d, kRestore, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"RestoreDefaultMagnetite()"});

    // A disabled button does nothing; a refused restore keeps the change for the next one.
    EnableWindow(GetDlgItem(d, kRestore), FALSE);
    ostrel_fakes::ClearLog();
    Command(d, kRestore, BN_CLICKED);
    EXPECT_TRUE(ostrel_fakes::Log().empty());
}

TEST_F(MagnetiteDialog, FirmwareBoxAndTipsOfCameraType21) {
    // The box joins two sources: the serial number comes from the host and the four version
    // numbers from the camera's export.
    m_host.serial = L"AB12";
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    HWND d = OpenDialog();
    EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), 33);
    Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    // The dialog must own the box, which keeps the box in front of it.
    EXPECT_EQ(m_prompts.messages[0].owner, d);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.4\n      Serial Number = AB12");
}

// Smile Enable puts Embed Data back as the dialog keeps it and sends that state: a reopened dialog
// whose read failed shows the box empty, and Enable restores the kept mark.
TEST_F(MagnetiteDialog, SmileEnableRestoresTheKeptEmbedState) {
    // Detection on and embed on: this successful read is what sets the kept mark used after the
    // second opening.
    ostrel_fakes::Serve("GetSmileDetectionStateMagnetite", 1, {1, 1});
    HWND d = OpenDialog();
    EXPECT_TRUE(Checked(d, kSmileEmbed));
    ostrel_fakes::Serve("GetSmileDetectionStateMagnetite", 0);
    d = OpenDialog();
    EXPECT_FALSE(Checked(d, kSmileEmbed));
    Click(d, kSmileOff);
    EXPECT_FALSE(Enabled(d, kSmileEmbed));
    // Clears the reads and the call made by Disable, so only the call from Enable is compared.
    ostrel_fakes::ClearLog();
    Click(d, kSmileOn);
    // The second argument is 1 although the box was empty at the click, so it comes from the kept
    // mark and not from the control. With nothing kept, the same click sends (1,0), as in the
    // action table.
    EXPECT_EQ(ostrel_fakes::Log(), std::vector<std::string>{"SetSmileDetectionStateMagnetite(1,1)"});
    EXPECT_TRUE(Checked(d, kSmileEmbed));
    EXPECT_TRUE(Enabled(d, kSmileEmbed));
}

}  // namespace
