// The Unakite camera's dialog (type 16), in process on its generated template with hidctl's
// generated fakes. Every expected call is written from the dialog's control list.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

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

// Drives the dialog through its own controls and compares the camera calls it makes, which the
// fakes record as text such as "SetStrobe_Unakite(3)", with the calls expected. A test first
// serves the answers of the getters, because opening the dialog already reads the camera, then
// opens it, clears the log and operates a control. What the user would see is checked on the
// windows themselves and on the messages collected in m_prompts. Pin choices outlive a dialog, so
// tests that reopen it either reset that state or rely on it.
constexpr int kUnakite = 16;
// These ids must match the controls of the dialog template, since each test finds its control by
// number.
constexpr int kFocusBar = 1523, kFocusValue = 1539, kFocusStatus = 1525, kFocusPosition = 1526, kFirmware = 1553;
constexpr int kTrigger = 1524, kAuto = 1540, kManual = 1541, kSingle = 1542, kContinuous = 1544, kDefault = 1213;
constexpr int kFlashVideo = 1386, kFlashStill = 1392, kTorch = 1182, kStrobeOff = 1404, kNormal = 1522;
constexpr int kGrayscale = 1038, kVerticalFlip = 1531, kHorizontalMirror = 1532, kOutputList = 1535, kHigh = 1398;
constexpr int kLow = 1536, kInputList = 1537, kGpiStatus = 1225, kInputLevel = 1538;
constexpr int kRedBar = 1620, kGreenBar = 1621, kBlueBar = 1622, kRedValue = 1626, kGreenValue = 1627;
constexpr int kBlueValue = 1628, kRedCaption = 1635, kGreenCaption = 1624, kBlueCaption = 1625;
constexpr int kSizeCaption = 1633, kSizeList = 1634, kCentered = 1381, kRoiManual = 1387;

// The order counts, because whole logs are compared. The gain codes read here are each one below a
// code the sliders send: 17, 15 and 13 against 18, 16 and 14. Opening adds a GetGpioLevel call at
// the end, while a restore of the defaults makes just these nine.
const Log kReaderWithoutPins = {
    "GetManualWhiteBalanceGainUnakite(17)", "GetManualWhiteBalanceGainUnakite(15)",
    "GetManualWhiteBalanceGainUnakite(13)", "GetFocusPosition_Unakite()", "GetFocusMode_Unakite()",
    "GetFocusWindowSizeUnakite()", "GetStrobe_Unakite()", "GetSpecialEffect_Unakite()",
    "GetFlipMirrorStatus_Unakite()"};

// Adds the camera type and its answers to the common dialog fixture. Setters succeed unless a test
// says otherwise; getters have answers only after ServeCamera or a Serve in the test.
class UnakiteDialog : public ModelDialogTest {
protected:
    // The base set-up runs first, then the serial number for the firmware box and a result of 1
    // for each setter. That result matters where one call depends on another: manual focus sends
    // its mode only after the position was accepted.
    void SetUp() override {
        ModelDialogTest::SetUp();
        m_host.serial = L"A1B2";
        for (const char* set : {"SetFocusMode_Unakite", "SetFocusPosition_Unakite", "SetFocusWindowSizeUnakite",
                                "SetManualWhiteBalanceGainUnakite", "SetStrobe_Unakite", "SetSpecialEffect_Unakite",
                                "SetFlipMirrorStatus_Unakite", "SetGpioLevel", "RestoreDefault_Unakite"})
            ostrel_fakes::Serve(set, 1);
    }
    // Several tests call this more than once, to run the reader again with changed answers or to
    // see what a new opening keeps.
    void Open() { ModelDialogTest::Open(kUnakite); }
    // Meant for push buttons. Radio buttons and check boxes go through dialog_test::Click, which
    // also takes the check state.
    void Press(int id) { dialog_test::Command(m_dialog, id, BN_CLICKED); }
    void DragTo(int trackbar, int position) { dialog_test::DragTo(m_dialog, trackbar, position); }
    // A camera in single-trigger auto focus at position 300, manual focus region of size 2.
    void ServeCamera() {
        // One answer serves all three gain codes, so the red, green and blue bars all come up at
        // 400.
        ostrel_fakes::Serve("GetManualWhiteBalanceGainUnakite", 1, {400});
        ostrel_fakes::Serve("GetFocusPosition_Unakite", 1, {300});
        // The numbers are the codes the setters send: focus mode 3 is single trigger, strobe 3 is
        // torch, effect 2 is grayscale and flip 3 is both directions. The focus window answer is
        // the mode, 2 for manual, followed by the size.
        ostrel_fakes::Serve("GetFocusMode_Unakite", 1, {3});
        ostrel_fakes::Serve("GetFocusWindowSizeUnakite", 1, {2, 2});
        ostrel_fakes::Serve("GetStrobe_Unakite", 1, {3});
        ostrel_fakes::Serve("GetSpecialEffect_Unakite", 1, {2});
        ostrel_fakes::Serve("GetFlipMirrorStatus_Unakite", 1, {3});
        ostrel_fakes::Serve("GetGpioLevel", 1, {1});
    }
};

TEST_F(UnakiteDialog, EachControlSendsItsExportAndCodes) {
    enum class Act { Click, Button, Choose, Drag };
    // Some expected arguments come from ServeCamera and not from the row: kManual sends the
    // position 300 read at opening, and kRoiManual sends the size 2. List rows give an index, so
    // index 2 of the size list sends size 3, and index 1 of the output list reads pin 9.
    const struct {
        int control;
        Act act;
        int value;  // Choose: list index; Drag: final position
        // The complete log in order, so an extra call fails the row as well. An empty list means
        // the control must not reach the camera.
        Log calls;
    } cases[] = {
        {kRedBar, Act::Drag, 100, {"SetManualWhiteBalanceGainUnakite(18,100)"}},
        {kGreenBar, Act::Drag, 200, {"SetManualWhiteBalanceGainUnakite(16,200)"}},
        {kBlueBar, Act::Drag, 895, {"SetManualWhiteBalanceGainUnakite(14,895)"}},
        {kFocusBar, Act::Drag, 1022, {"SetFocusPosition_Unakite(1022)", "SetFocusMode_Unakite(2)"}},
        {kAuto, Act::Click, 0, {"SetFocusMode_Unakite(1)", "GetFocusWindowSizeUnakite()"}},
        {kManual, Act::Click, 0, {"SetFocusPosition_Unakite(300)", "SetFocusMode_Unakite(2)"}},
        {kSingle, Act::Click, 0, {"SetFocusMode_Unakite(3)"}},
        {kContinuous, Act::Click, 0, {"SetFocusMode_Unakite(1)"}},
        {kTrigger, Act::Button, 0, {"SetFocusMode_Unakite(3)"}},
        {kFocusStatus, Act::Button, 0, {"GetFocusStatus_Unakite()"}},
        {kFocusPosition, Act::Button, 0, {"GetFocusPosition_Unakite()"}},
        {kCentered, Act::Click, 0, {"SetFocusWindowSizeUnakite(1,0)"}},
        {kRoiManual, Act::Click, 0, {"SetFocusWindowSizeUnakite(2,2)"}},
        {kSizeList, Act::Choose, 2, {"SetFocusWindowSizeUnakite(2,3)"}},
        {kFlashVideo, Act::Click, 0, {"SetStrobe_Unakite(1)"}},
        {kFlashStill, Act::Click, 0, {"SetStrobe_Unakite(2)"}},
        {kTorch, Act::Click, 0, {"SetStrobe_Unakite(3)"}},
        {kStrobeOff, Act::Click, 0, {"SetStrobe_Unakite(0)"}},
        {kNormal, Act::Click, 0, {"SetSpecialEffect_Unakite(1)"}},
        {kGrayscale, Act::Click, 0, {"SetSpecialEffect_Unakite(2)"}},
        {kHigh, Act::Click, 0, {"SetGpioLevel(8,1)"}},
        {kLow, Act::Click, 0, {"SetGpioLevel(8,0)"}},
        {kOutputList, Act::Choose, 1, {"GetGpioLevel(9)"}},
        {kInputList, Act::Choose, 1, {}},
        {kGpiStatus, Act::Button, 0, {"GetInputGpioLevel(10)"}},
        {kDefault, Act::Button, 0, Then({"RestoreDefault_Unakite()"}, kReaderWithoutPins)},
        {kFirmware, Act::Button, 0, {"ReadFirmwareVersion()"}},
    };
    ServeCamera();
    for (const auto& c : cases) {
        // Each row starts from fresh state, as a pin chosen in one dialog is still chosen in the
        // next. The kHigh and kLow rows count on output pin 8, the kGpiStatus row on input 10.
        ResetModelDialogStates();
        Open();
        // Drops the calls the reader made during opening, leaving those of the one action.
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(m_dialog, c.control); break;
        case Act::Button: Press(c.control); break;
        case Act::Choose: dialog_test::Choose(m_dialog, c.control, c.value); break;
        case Act::Drag: DragTo(c.control, c.value); break;
        }
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << "control " << c.control;
        // The rows that click with a check state are run a second time unchecked. A radio button
        // losing its check must send nothing, or a change of choice would send the old code too.
        if (c.act != Act::Click) continue;
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, c.control, false);
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << "unchecked " << c.control;
    }
}

TEST_F(UnakiteDialog, FlipPairSendsVerticalOneMirrorTwoBothThree) {
    Open();
    // The code is a sum, 1 for vertical and 2 for mirror, so both give 3 and neither gives 0. The
    // rows run on one open dialog, each setting both boxes anew.
    const struct {
        bool vertical, mirror;
        const char* call;
    } cases[] = {{true, false, "SetFlipMirrorStatus_Unakite(1)"}, {true, true, "SetFlipMirrorStatus_Unakite(3)"},
                 {false, true, "SetFlipMirrorStatus_Unakite(2)"}, {false, false, "SetFlipMirrorStatus_Unakite(0)"}};
    for (const auto& c : cases) {
        // CheckDlgButton changes the box without a click notification, so the mirror click below
        // is what sends, and it has to take the vertical state from the box.
        CheckDlgButton(m_dialog, kVerticalFlip, c.vertical ? BST_CHECKED : BST_UNCHECKED);
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, kHorizontalMirror, c.mirror);
        EXPECT_EQ(ostrel_fakes::Log(), Log{c.call});
    }
}

TEST_F(UnakiteDialog, TheReaderShowsTheCamerasValuesAndThePinsComeLast) {
    // Must come before Open, which reads the camera while the dialog starts up.
    ServeCamera();
    ostrel_fakes::ClearLog();
    Open();
    // The tenth call reads the level of output pin 8, the first entry of the output list, and its
    // answer 1 checks kHigh further down.
    EXPECT_EQ(ostrel_fakes::Log(), Then(kReaderWithoutPins, {"GetGpioLevel(8)"}));
    for (int label : {kRedValue, kGreenValue, kBlueValue}) EXPECT_EQ(dialog_test::Text(m_dialog, label), L"400");
    for (int bar : {kRedBar, kGreenBar, kBlueBar}) EXPECT_EQ(SendDlgItemMessageW(m_dialog, bar, TBM_GETPOS, 0, 0), 400);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kRedBar, TBM_GETRANGEMAX, 0, 0), 895);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kFocusBar, TBM_GETRANGEMAX, 0, 0), 1022);
    EXPECT_EQ(dialog_test::Text(m_dialog, kFocusValue), L"300");
    // Single-trigger auto focus: Auto and its single-trigger radio, Trigger on, no manual position.
    EXPECT_TRUE(Checked(kAuto));
    EXPECT_TRUE(Checked(kSingle));
    EXPECT_FALSE(Checked(kManual));
    EXPECT_TRUE(Enabled(kTrigger));
    EXPECT_FALSE(Enabled(kFocusBar));
    EXPECT_FALSE(Enabled(kFocusValue));
    // A manual focus region of size 2.
    EXPECT_TRUE(Checked(kRoiManual));
    EXPECT_FALSE(Checked(kCentered));
    // The size is shown as the list's text, 2, which is the second value served for the focus
    // window.
    EXPECT_EQ(dialog_test::ListText(m_dialog, kSizeList), L"2");
    EXPECT_EQ(g_bAFRoiManual, 1);
    EXPECT_TRUE(Checked(kTorch));
    for (int id : {kFlashVideo, kFlashStill, kStrobeOff}) EXPECT_FALSE(Checked(id)) << id;
    EXPECT_TRUE(Checked(kGrayscale));
    EXPECT_FALSE(Checked(kNormal));
    EXPECT_TRUE(Checked(kVerticalFlip));
    EXPECT_TRUE(Checked(kHorizontalMirror));
    EXPECT_EQ(dialog_test::ListText(m_dialog, kOutputList), L"8");
    EXPECT_EQ(dialog_test::ListText(m_dialog, kInputList), L"3");
    EXPECT_TRUE(Checked(kHigh));
    // The input level stays empty at opening, for it is read only when kGpiStatus is pressed. The
    // log above has no GetInputGpioLevel call either.
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");
    // Opening also records which dialog handles the pins, as an index and as a window handle under
    // that index.
    EXPECT_EQ(g_eGpioDialog, kGpioUnakite);
    EXPECT_EQ(g_hGpioDialogs[kGpioUnakite], m_dialog);

    // Manual focus: the position and its value label on, Trigger, the auto radios and the region off.
    ostrel_fakes::Serve("GetFocusMode_Unakite", 1, {2});
    // Only the focus mode was served anew; the other getters keep their earlier answers.
    Open();
    EXPECT_TRUE(Checked(kManual));
    EXPECT_FALSE(Checked(kAuto));
    EXPECT_TRUE(Enabled(kFocusBar));
    for (int id : {kTrigger, kSingle, kContinuous}) EXPECT_FALSE(Enabled(id)) << id;
    // A focus region in no mode the dialog offers turns the region off.
    ostrel_fakes::Serve("GetFocusWindowSizeUnakite", 1, {4, 0});
    Open();
    for (int id : {kCentered, kRoiManual, kSizeCaption, kSizeList}) EXPECT_FALSE(Enabled(id)) << id;
    // The flag was 1 after the first opening with a manual region, so this shows that it is
    // cleared again.
    EXPECT_EQ(g_bAFRoiManual, 0);
}

// A camera that cannot report its gains (automatic white balance on) leaves them disabled.
TEST_F(UnakiteDialog, UnreadableGainsAreDisabledWithTheirCaptions) {
    // ServeCamera is left out on purpose, so the gain getters have no answer to give.
    Open();
    for (int id : {kRedBar, kGreenBar, kBlueBar, kRedCaption, kGreenCaption, kBlueCaption})
        EXPECT_FALSE(Enabled(id)) << id;
    // Controls of the focus, pin and default groups stay enabled, so unreadable gains do not lock
    // the rest of the dialog.
    for (int id : {kFocusBar, kAuto, kHigh, kDefault}) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(UnakiteDialog, ManualFocusSendsTheModeOnlyAfterThePositionWasAccepted) {
    ServeCamera();
    Open();
    // Replaces the success set in SetUp, so the camera now refuses each position.
    ostrel_fakes::Serve("SetFocusPosition_Unakite", 0);
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kManual);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetFocusPosition_Unakite(300)"});
    // The controls change to manual focus although the position was refused: the bar is on and the
    // focus region is off. The user can thus try another position.
    EXPECT_TRUE(Enabled(kFocusBar));
    for (int id : {kCentered, kRoiManual, kSizeCaption, kSizeList}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(g_bAFRoiManual, 0);
    ostrel_fakes::ClearLog();
    DragTo(kFocusBar, 700);
    // The drag follows the same rule as the radio button, so the refused 700 is not followed by
    // SetFocusMode_Unakite(2). The label still shows where the bar stands.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetFocusPosition_Unakite(700)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kFocusValue), L"700");
}

TEST_F(UnakiteDialog, PinEntriesDriveAndReadTheirGpios) {
    ostrel_fakes::Serve("GetInputGpioLevel", 1, {1});
    Open();
    // Index 1 is the second entry: output pin 9, and input 11, where the first entry reads 10. The
    // text of an input entry is not the number sent, for the first one shows "3".
    dialog_test::Choose(m_dialog, kOutputList, 1);
    dialog_test::Choose(m_dialog, kInputList, 1);
    // Cleared after the choices, because choosing an output pin reads its level and would put
    // GetGpioLevel(9) in the log.
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kHigh);
    Press(kGpiStatus);
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"SetGpioLevel(9,1)", "GetInputGpioLevel(11)"}));
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"HIGH");
    // Choosing another input pin empties the level.
    dialog_test::Choose(m_dialog, kInputList, 0);
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");

    // The output list is editable: a typed pin that is not an output drives nothing.
    SetDlgItemTextW(m_dialog, kOutputList, L"5");
    ostrel_fakes::ClearLog();
    // The click takes the pin from the text of the list and not from a selected entry. The typed 5
    // is therefore refused, while a typed 9 works as if it had been chosen.
    dialog_test::Click(m_dialog, kLow);
    EXPECT_TRUE(ostrel_fakes::Log().empty());
    SetDlgItemTextW(m_dialog, kOutputList, L"9");
    dialog_test::Click(m_dialog, kLow);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetGpioLevel(9,0)"});

    // The chosen pins are kept for the next opening.
    Open();
    // The 9 was typed, not picked, just before this opening, and it is still kept. The input list
    // is back at "3" because its first entry was chosen again above.
    EXPECT_EQ(dialog_test::ListText(m_dialog, kOutputList), L"9");
    EXPECT_EQ(dialog_test::ListText(m_dialog, kInputList), L"3");
}

TEST_F(UnakiteDialog, DefaultLeavesThePinListsAndAFailedOneCanBePressedAgain) {
    ServeCamera();
    Open();
    dialog_test::Choose(m_dialog, kOutputList, 1);
    // With a failed restore the log holds only the restore calls: the camera is not read again.
    // Two presses giving two calls show that the button still works after a failure.
    ostrel_fakes::Serve("RestoreDefault_Unakite", 0);
    ostrel_fakes::ClearLog();
    Press(kDefault);
    Press(kDefault);
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefault_Unakite()", "RestoreDefault_Unakite()"}));
    ostrel_fakes::Serve("RestoreDefault_Unakite", 1);
    ostrel_fakes::ClearLog();
    Press(kDefault);
    // A successful restore reads the camera again but leaves out the pin level, and the output
    // list keeps the 9 chosen before.
    EXPECT_EQ(ostrel_fakes::Log(), Then({"RestoreDefault_Unakite()"}, kReaderWithoutPins));
    EXPECT_EQ(dialog_test::ListText(m_dialog, kOutputList), L"9");
}

TEST_F(UnakiteDialog, FocusBoxesTellTheStatusAndThePosition) {
    Open();
    // Status 5 has no text and stands for a code the dialog does not know, which must bring up no
    // box.
    const struct {
        uint32_t status;
        const wchar_t* text;
    } statuses[] = {{0, L"Focus failed"}, {1, L"Focus Succeeded"}, {2, L"Focus Busy"}, {5, nullptr}};
    for (const auto& s : statuses) {
        ostrel_fakes::Serve("GetFocusStatus_Unakite", 1, {s.status});
        // Emptied for each status, so that the count of one below belongs to this press alone.
        m_prompts.messages.clear();
        Press(kFocusStatus);
        if (!s.text) {
            EXPECT_TRUE(m_prompts.messages.empty());
            continue;
        }
        // An assertion that ends the test, because the lines after it index the first message.
        ASSERT_EQ(m_prompts.messages.size(), 1u) << s.status;
        EXPECT_EQ(m_prompts.messages[0].text, s.text);
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
    }
    // Here the call itself fails, unlike status 0, which is a successful read reporting that
    // focusing failed. Only the latter shows a box.
    ostrel_fakes::Serve("GetFocusStatus_Unakite", 0);
    m_prompts.messages.clear();
    Press(kFocusStatus);
    EXPECT_TRUE(m_prompts.messages.empty());

    ostrel_fakes::Serve("GetFocusPosition_Unakite", 1, {321});
    Press(kFocusPosition);
    // The failed status read left the list empty, so the one message is that of the position
    // button.
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Focus Postion = 321\r\n");
}

TEST_F(UnakiteDialog, FirmwareBoxAndToolTips) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    Open();
    // Tips are made while the dialog opens, with no further call from the test.
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 27);
    Press(kFirmware);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    // The four values served are joined with dots, and the serial number is the one SetUp gave the
    // host.
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.4\n      Serial Number = A1B2");
}

}  // namespace
