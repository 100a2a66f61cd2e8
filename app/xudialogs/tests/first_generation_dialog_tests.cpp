// The first camera generation's small dialogs: Azurite (types 2 and 3, master and trigger mode
// buttons), Zoisite (type 18, firmware only), Topaz (type 0, focus, flash, torch and GPIO), Barite
// (type 4, VGA modes and white balance) and Galena (type 7, VGA modes, GPIO output and flash), in
// process on their generated templates with hidctl's generated fakes; expected calls written from
// the dialogs' control lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using Log = std::vector<std::string>;

using FirstGenerationDialogs = ModelDialogTest;

// Runs the whole table once with the mode exports succeeding and once with them refusing. The call
// sent is the same both times, and no box appears in either.
TEST_F(FirstGenerationDialogs, EachButtonSendsItsExport) {
    const struct {
        int type, control;
        const char* call;
    } cases[] = {
        {2, 1083, "EnableMasterMode()"}, {2, 1084, "EnableTriggerMode()"}, {2, 1085, "ReadFirmwareVersion()"},
        {3, 1083, "EnableMasterMode()"}, {3, 1084, "EnableTriggerMode()"}, {18, 1223, "ReadFirmwareVersion()"},
    };
    for (int result : {1, 0}) {
        ostrel_fakes::Serve("EnableMasterMode", result);
        ostrel_fakes::Serve("EnableTriggerMode", result);
        for (const auto& c : cases) {
            Open(c.type);
            // Holds only because the log is emptied at the end of each pass; the call of the
            // previous case would otherwise still be there.
            EXPECT_TRUE(ostrel_fakes::Log().empty()) << "no reader: type " << c.type;
            dialog_test::Command(m_dialog, c.control, BN_CLICKED);
            EXPECT_EQ(ostrel_fakes::Log(), Log{c.call}) << c.type << " " << c.control;
            EXPECT_TRUE(m_prompts.messages.empty());  // failures are only logged
            ostrel_fakes::ClearLog();
        }
    }
}

TEST_F(FirstGenerationDialogs, FirmwareBoxesAndTips) {
    // The four values become the dotted version in order, so 3, 1, 0, 9 must read 3.1.0.9.
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {3, 1, 0, 9});
    m_host.serial = L"S9";
    const struct {
        int type, button, tips;
    } cases[] = {{2, 1085, 3}, {3, 1085, 3}, {18, 1223, 0}};
    for (const auto& c : cases) {
        Open(c.type);
        EXPECT_EQ(dialog_test::TipCount(m_dialog), c.tips) << c.type;
        EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
        // Emptied before the click, so the count of one below belongs to this dialog's button.
        m_prompts.messages.clear();
        dialog_test::Command(m_dialog, c.button, BN_CLICKED);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 3.1.0.9\n      Serial Number = S9");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
    }
}

}  // namespace

// --- Topaz (type 0): focus, flash, torch and GPIO on the exports without a model name -------------------

namespace {

// Type numbers that Open takes to pick the dialog. The constants below are control ids of its
// template.
constexpr int kTopaz = 0, kBarite = 4, kGalena = 7;
constexpr int kAutoFocus = 1125, kSingleTrigger = 1127, kTriggerFocus = 1124, kFocusBar = 1121, kFocusLabel = 1122;
constexpr int kFocusStatus = 1145, kFocusPositionButton = 1146, kTopazFirmware = 1047;
constexpr int kFlashOn = 1226, kFlashOff = 1227, kTorchOn = 1229, kTorchOff = 1230;
constexpr int kGpoOn = 1184, kGpoOff = 1185, kInputPins = 1189, kGpiStatus = 1191, kInputLevel = 1192;

// Opening reads focus position and mode, flash, the firmware version (the flash gate) and torch,
// and only then the output level of pin 0.
const Log kTopazReads = {"GetFocusPosition()", "GetFocusMode()", "GetFlash()", "ReadFirmwareVersion()",
                         "GetTorch()", "GetGpioLevel(0)"};

// Makes the Topaz setters succeed and gives the focus position a known 500, the value that the
// bar, its label and the manual focus call are checked against. Tests override single answers,
// before Open for what is read at opening and after it for what a click meets.
class TopazDialog : public ModelDialogTest {
protected:
    void SetUp() override {
        ModelDialogTest::SetUp();
        for (const char* set : {"SetFocusMode", "SetFocusPosition", "SetFlash", "SetTorch", "SetGpioLevel"})
            ostrel_fakes::Serve(set, 1);
        ostrel_fakes::Serve("GetFocusPosition", 1, {500});
    }
};

TEST_F(TopazDialog, EachControlSendsItsExportAndCodes) {
    // Says how a case drives its control: Click and Unclick set the mark on or off and notify,
    // Button only notifies, and Choose selects a line of a list.
    enum class Act { Click, Unclick, Button, Choose };
    // Clearing either focus box returns to manual focus, which takes two calls: first the
    // position, 500 as read at opening, then mode 2. The trigger button sends the same code 3 as
    // checking the single trigger box.
    const struct {
        int control;
        Act act;
        Log calls;
    } cases[] = {
        {kAutoFocus, Act::Click, {"SetFocusMode(1)"}},
        {kAutoFocus, Act::Unclick, {"SetFocusPosition(500)", "SetFocusMode(2)"}},
        {kSingleTrigger, Act::Click, {"SetFocusMode(3)"}},
        {kSingleTrigger, Act::Unclick, {"SetFocusPosition(500)", "SetFocusMode(2)"}},
        {kTriggerFocus, Act::Button, {"SetFocusMode(3)"}},
        {kFlashOn, Act::Click, {"SetFlash(1)"}},
        {kFlashOff, Act::Click, {"SetFlash(0)"}},
        {kTorchOn, Act::Click, {"SetTorch(1)"}},
        {kTorchOff, Act::Click, {"SetTorch(0)"}},
        {kGpoOn, Act::Click, {"SetGpioLevel(0,1)"}},
        {kGpoOff, Act::Click, {"SetGpioLevel(0,0)"}},
        {kGpiStatus, Act::Button, {"GetInputGpioLevel(1)"}},
        {kInputPins, Act::Choose, {}},  // the pin shown is never sent
        {kFocusStatus, Act::Button, {"GetFocusStatus()"}},
        {kFocusPositionButton, Act::Button, {"GetFocusPosition()"}},
        {kTopazFirmware, Act::Button, {"ReadFirmwareVersion()"}},
    };
    for (const auto& c : cases) {
        // Emptied twice per case: here so that the opening's reads can be compared alone, and
        // again after Open so that only the control's own calls remain.
        ostrel_fakes::ClearLog();
        Open(kTopaz);
        EXPECT_EQ(ostrel_fakes::Log(), kTopazReads);
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(m_dialog, c.control); break;
        case Act::Unclick: dialog_test::Click(m_dialog, c.control, false); break;
        case Act::Button: dialog_test::Command(m_dialog, c.control, BN_CLICKED); break;
        case Act::Choose: dialog_test::Choose(m_dialog, c.control, 1); break;
        }
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.control;
    }
}

TEST_F(TopazDialog, FocusModeSetsTheBoxesTrackbarAndTriggerButton) {
    // Mode 1 is auto focus, 2 manual and 3 single trigger. The bar is usable in mode 2 alone and
    // the trigger button in mode 3 alone, so no row enables both.
    const struct {
        uint32_t mode;
        bool autoFocus, single, trigger, bar;
    } cases[] = {{1, true, false, false, false}, {2, false, false, false, true}, {3, false, true, true, false}};
    for (const auto& c : cases) {
        ostrel_fakes::Serve("GetFocusMode", 1, {c.mode});
        Open(kTopaz);
        EXPECT_EQ(Checked(kAutoFocus), c.autoFocus) << c.mode;
        EXPECT_EQ(Checked(kSingleTrigger), c.single) << c.mode;
        EXPECT_EQ(Enabled(kTriggerFocus), c.trigger) << c.mode;
        EXPECT_EQ(Enabled(kFocusBar), c.bar) << c.mode;
        EXPECT_EQ(dialog_test::Text(m_dialog, kFocusLabel), L"500");
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, kFocusBar, TBM_GETPOS, 0, 0), 500);
    }
    // The boxes switch each other off: single trigger after auto.
    dialog_test::Click(m_dialog, kAutoFocus);
    // The loop ended with mode 3, so single trigger was checked and its button enabled until this
    // click on auto focus.
    EXPECT_FALSE(Checked(kSingleTrigger));
    EXPECT_FALSE(Enabled(kTriggerFocus));
    EXPECT_FALSE(Enabled(kFocusBar));
    dialog_test::Click(m_dialog, kSingleTrigger);
    EXPECT_FALSE(Checked(kAutoFocus));
    EXPECT_TRUE(Enabled(kTriggerFocus));
    // Clearing the last checked box leaves neither on, which is manual focus, so the bar comes
    // back.
    dialog_test::Click(m_dialog, kSingleTrigger, false);
    EXPECT_FALSE(Enabled(kTriggerFocus));
    EXPECT_TRUE(Enabled(kFocusBar));
}

TEST_F(TopazDialog, DraggingTheFocusEndsSingleTriggerAndSendsPositionThenManualMode) {
    ostrel_fakes::Serve("GetFocusMode", 1, {3});
    Open(kTopaz);
    // Mode 3 opens with the bar disabled. It is enabled by hand so that a drag can be tried while
    // single trigger is still checked.
    EnableWindow(GetDlgItem(m_dialog, kFocusBar), TRUE);
    ostrel_fakes::ClearLog();
    HWND bar = GetDlgItem(m_dialog, kFocusBar);
    SendMessageW(bar, TBM_SETPOS, TRUE, 700);
    // A single tracking step without the end of the drag. It must already clear the box and
    // disable the trigger button, but send nothing to the camera.
    SendMessageW(m_dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 700), reinterpret_cast<LPARAM>(bar));
    EXPECT_FALSE(Checked(kSingleTrigger));  // at once, before the drag ends
    EXPECT_FALSE(Enabled(kTriggerFocus));
    EXPECT_TRUE(ostrel_fakes::Log().empty());
    const int positions[] = {800, 1022};
    dialog_test::Drag(m_dialog, kFocusBar, positions, 2);
    // The position goes before the mode, and just the final 1022 is sent although the drag passed
    // 800.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"SetFocusPosition(1022)", "SetFocusMode(2)"}));
    EXPECT_EQ(dialog_test::Text(m_dialog, kFocusLabel), L"1022");
    // A refused position sends no mode.
    ostrel_fakes::Serve("SetFocusPosition", 0);
    ostrel_fakes::ClearLog();
    // Uses only the first entry of positions, so the drag ends at 800.
    dialog_test::Drag(m_dialog, kFocusBar, positions, 1);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetFocusPosition(800)"});
}

TEST_F(TopazDialog, FlashAndTorchNeedFirmwareBuild232) {
    // The last of the four version numbers is the build. 232 is the first that passes, 231 lies
    // just below it, and 0 covers the lowest value.
    for (uint32_t build : {231u, 232u, 0u}) {
        ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, build});
        Open(kTopaz);
        for (int id : {kFlashOn, kFlashOff, kTorchOn, kTorchOff}) EXPECT_EQ(Enabled(id), build >= 232) << build << " " << id;
    }
    ostrel_fakes::Serve("ReadFirmwareVersion", 0);  // no version read: the radios stay
    Open(kTopaz);
    // The opening before this one had build 0 and disabled the radios, so this also shows that the
    // disabling does not carry over.
    EXPECT_TRUE(Enabled(kFlashOn));
}

TEST_F(TopazDialog, FlashTorchAndGpioShowTheCamerasLevels) {
    ostrel_fakes::Serve("GetFlash", 1, {1});
    // The call succeeds and the level it reports is 0, which must check the OFF radio; a zero
    // value is not a failed read.
    ostrel_fakes::Serve("GetTorch", 1, {0});
    ostrel_fakes::Serve("GetGpioLevel", 1, {1});
    Open(kTopaz);
    EXPECT_TRUE(Checked(kFlashOn));
    EXPECT_FALSE(Checked(kFlashOff));
    EXPECT_TRUE(Checked(kTorchOff));
    EXPECT_TRUE(Checked(kGpoOn));
    EXPECT_FALSE(Checked(kGpoOff));
    EXPECT_EQ(g_eGpioDialog, kGpioTopaz);
    // The radios set their own marks: ON unchecks OFF.
    dialog_test::Click(m_dialog, kTorchOn);
    // OFF was checked by the torch level read at opening, so it has a mark to lose here.
    EXPECT_FALSE(Checked(kTorchOff));
}

TEST_F(TopazDialog, ARefusedGpioOutputSwitchesBothRadiosOff) {
    Open(kTopaz);
    // Served after Open so that the refusal meets the click. Opening only reads the level, which
    // is why the second Open can enable the radios again while this refusal is still in force.
    ostrel_fakes::Serve("SetGpioLevel", 0);
    dialog_test::Click(m_dialog, kGpoOn);
    EXPECT_FALSE(Enabled(kGpoOn));
    EXPECT_FALSE(Enabled(kGpoOff));
    Open(kTopaz);  // until the next opening
    EXPECT_TRUE(Enabled(kGpoOn));
}

TEST_F(TopazDialog, GpiStatusShowsTheInputLevelOfPinOne) {
    Open(kTopaz);
    // The list shows "3", yet the status button reads pin 1 and leaves 1 in g_uGpioPin: the
    // selection does not choose the pin that is read.
    EXPECT_EQ(dialog_test::ListText(m_dialog, kInputPins), L"3");
    ostrel_fakes::Serve("GetInputGpioLevel", 1, {1});
    dialog_test::Command(m_dialog, kGpiStatus, BN_CLICKED);
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"HIGH");
    EXPECT_EQ(g_uGpioPin, 1);
    dialog_test::Choose(m_dialog, kInputPins, 1);  // another pin empties the level
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");
    ostrel_fakes::Serve("GetInputGpioLevel", 1, {0});
    dialog_test::Command(m_dialog, kGpiStatus, BN_CLICKED);
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"LOW");
    // "LOW" is on display at this point, so the empty label shows that a failed read removes the
    // old text instead of keeping it.
    ostrel_fakes::Serve("GetInputGpioLevel", 0);  // a failed read leaves it empty
    dialog_test::Command(m_dialog, kGpiStatus, BN_CLICKED);
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");
}

TEST_F(TopazDialog, FocusStatusAndPositionBoxes) {
    // Statuses 0 to 2 each have a text. A status of 3 shows nothing, and with result 0 the status
    // is not used, although 0 would otherwise read "Focus failed".
    const struct {
        int result;
        uint32_t status;
        const wchar_t* text;  // null: no box
    } cases[] = {{1, 0, L"Focus failed"}, {1, 1, L"Focus Succeeded"}, {1, 2, L"Focus Busy"}, {1, 3, nullptr},
                 {0, 0, nullptr}};
    Open(kTopaz);
    for (const auto& c : cases) {
        ostrel_fakes::Serve("GetFocusStatus", c.result, {c.status});
        m_prompts.messages.clear();
        dialog_test::Command(m_dialog, kFocusStatus, BN_CLICKED);
        ASSERT_EQ(m_prompts.messages.size(), c.text ? 1u : 0u) << c.result << " " << c.status;
        if (c.text) {
            EXPECT_EQ(m_prompts.messages[0].text, c.text);
            EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
            EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
        }
    }
    // The fixture served 500 before opening; a different number now proves that the button asks
    // the camera again rather than showing the value read earlier.
    ostrel_fakes::Serve("GetFocusPosition", 1, {321});
    m_prompts.messages.clear();
    dialog_test::Command(m_dialog, kFocusPositionButton, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Focus Postion = 321\r\n");
    ostrel_fakes::Serve("GetFocusPosition", 0);
    m_prompts.messages.clear();
    dialog_test::Command(m_dialog, kFocusPositionButton, BN_CLICKED);
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(TopazDialog, TipsAreCreatedAtEveryOpening) {
    // Two openings catch both ways to go wrong: tips made only the first time, or a second set
    // added to the first.
    for (int opening = 0; opening < 2; ++opening) {
        Open(kTopaz);
        EXPECT_EQ(dialog_test::TipCount(m_dialog), 14) << opening;
        EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    }
}

// --- Barite (type 4) and Galena (type 7): VGA modes, white balance, GPIO and flash ---------------------

constexpr int kBariteMaster = 1194, kBariteTrigger = 1193, kBariteFirmware = 1195, kBariteCropped = 1211;
constexpr int kBariteBinned = 1212, kWhiteBalanceAuto = 1205, kWhiteBalanceDefault = 1214;
// Runs parallel to kGainLabels. Index i belongs to gain channel i + 1 in the export calls, so bar
// 1199 with label 1202 is channel 2.
const int kGainBars[] = {1198, 1199, 1200};
const int kGainLabels[] = {1201, 1202, 1203};
constexpr int kGalenaMaster = 1289, kGalenaTrigger = 1288, kGalenaCropped = 1290, kGalenaBinned = 1291;
constexpr int kGalenaFirmware = 1218, kGalenaGpioOn = 1293, kGalenaGpioOff = 1294, kGalenaGpioStatus = 1320;
constexpr int kGalenaFlashOn = 1297, kGalenaFlashOff = 1298, kGalenaFlashStatus = 1321;

// Opening reads the three gains before the mode. The log is compared as a whole, so the order
// matters as much as the calls.
const Log kBariteReads = {"GetManualWhiteBalanceGain(1)", "GetManualWhiteBalanceGain(2)",
                          "GetManualWhiteBalanceGain(3)", "GetWhiteBalanceMode()"};
// Galena reads the flash first, then the output level of pin 7.
const Log kGalenaReads = {"GetFlashGalena()", "GetGpioLevel(7)"};

// Lets the setters of both dialogs succeed. For the two VGA exports the served 1 is also the
// result that shows no box, which the test of the single controls relies on.
class BariteGalenaDialogs : public ModelDialogTest {
protected:
    void SetUp() override {
        ModelDialogTest::SetUp();
        for (const char* set : {"EnableMasterMode", "EnableTriggerMode", "SetWhiteBalanceMode",
                                "SetManualWhiteBalanceGain", "SetFlashGalena", "SetGpioLevel"})
            ostrel_fakes::Serve(set, 1);
        ostrel_fakes::Serve("EnableCroppedVGAMode", 1);
        ostrel_fakes::Serve("EnableBinnedVGAMode", 1);
    }
};

TEST_F(BariteGalenaDialogs, EachControlSendsItsExport) {
    // The default button of Barite only asks the camera, so its row holds a Get and no Set. Both
    // dialogs share the mode, VGA and firmware exports, while flash and GPIO rows belong to Galena
    // alone.
    const struct {
        int type, control;
        bool check;  // a check box or radio now checked (else a button)
        Log calls;
    } cases[] = {
        {kBarite, kBariteMaster, false, {"EnableMasterMode()"}},
        {kBarite, kBariteTrigger, false, {"EnableTriggerMode()"}},
        {kBarite, kBariteFirmware, false, {"ReadFirmwareVersion()"}},
        {kBarite, kBariteCropped, false, {"EnableCroppedVGAMode()"}},
        {kBarite, kBariteBinned, false, {"EnableBinnedVGAMode()"}},
        {kBarite, kWhiteBalanceAuto, true, {"SetWhiteBalanceMode(1)"}},
        {kBarite, kWhiteBalanceDefault, false, {"GetDefaultWhiteBalance()"}},  // nothing is sent
        {kGalena, kGalenaMaster, false, {"EnableMasterMode()"}},
        {kGalena, kGalenaTrigger, false, {"EnableTriggerMode()"}},
        {kGalena, kGalenaCropped, false, {"EnableCroppedVGAMode()"}},
        {kGalena, kGalenaBinned, false, {"EnableBinnedVGAMode()"}},
        {kGalena, kGalenaFirmware, false, {"ReadFirmwareVersion()"}},
        {kGalena, kGalenaFlashOn, true, {"SetFlashGalena(1)"}},
        {kGalena, kGalenaFlashOff, true, {"SetFlashGalena(0)"}},
        {kGalena, kGalenaGpioOn, true, {"SetGpioLevel(7,1)"}},
        {kGalena, kGalenaGpioOff, true, {"SetGpioLevel(7,0)"}},
    };
    for (const auto& c : cases) {
        ostrel_fakes::ClearLog();
        Open(c.type);
        EXPECT_EQ(ostrel_fakes::Log(), c.type == kBarite ? kBariteReads : kGalenaReads);
        ostrel_fakes::ClearLog();
        // A box or radio must have its mark set before the notification, because the mark decides
        // the code sent; a plain button needs just the notification.
        if (c.check) dialog_test::Click(m_dialog, c.control);
        else dialog_test::Command(m_dialog, c.control, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.type << " " << c.control;
        EXPECT_TRUE(m_prompts.messages.empty() || c.control == kBariteFirmware || c.control == kGalenaFirmware);
    }
}

TEST_F(BariteGalenaDialogs, VgaModeResultsShowTheirBoxes) {
    // Result 2 gives both buttons the same text, 3 and 4 name the mode concerned, and 1, 5 and 0
    // show nothing.
    const struct {
        int result;
        const wchar_t* cropped;  // null: no box
        const wchar_t* binned;
    } results[] = {
        {1, nullptr, nullptr},
        {2, L"The current resolution is not 640x480, please switch to 640x480 before using the Cropping and Binning modes",
         L"The current resolution is not 640x480, please switch to 640x480 before using the Cropping and Binning modes"},
        {3, L"Device is already in Cropped VGA mode", L"Device is already in Binned VGA mode"},
        {4, L"Failed to set Cropped VGA mode", L"Failed to set Binned VGA mode"},
        {5, nullptr, nullptr},
        {0, nullptr, nullptr},
    };
    const struct {
        int type, cropped, binned;
    } dialogs[] = {{kBarite, kBariteCropped, kBariteBinned}, {kGalena, kGalenaCropped, kGalenaBinned}};
    for (const auto& d : dialogs) {
        Open(d.type);
        // The results run through one opening of the dialog, so they also show that a refusal does
        // not keep a button from working the next time.
        for (const auto& r : results) {
            ostrel_fakes::Serve("EnableCroppedVGAMode", r.result);
            ostrel_fakes::Serve("EnableBinnedVGAMode", r.result);
            // Pairs each button with its own column of the table, so both are tried with the same
            // result.
            for (const auto& [button, text] : {std::make_pair(d.cropped, r.cropped), std::make_pair(d.binned, r.binned)}) {
                m_prompts.messages.clear();
                dialog_test::Command(m_dialog, button, BN_CLICKED);
                ASSERT_EQ(m_prompts.messages.size(), text ? 1u : 0u) << d.type << " " << button << " " << r.result;
                // With no text expected the list is empty, and reading its first element below
                // would be out of bounds.
                if (!text) continue;
                EXPECT_EQ(m_prompts.messages[0].text, text);
                EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
                EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
                EXPECT_EQ(m_prompts.messages[0].type, static_cast<UINT>(MB_OK));
            }
        }
    }
}

TEST_F(BariteGalenaDialogs, BariteShowsItsWhiteBalanceAndSendsTheGainsOnManual) {
    ostrel_fakes::Serve("GetWhiteBalanceMode", 1, {1});
    // The fake keeps one answer per export name whatever the channel asked for. Each pass replaces
    // the one before, which leaves 3 * 40 = 120 for all three channels.
    for (uint32_t channel : {1u, 2u, 3u}) ostrel_fakes::Serve("GetManualWhiteBalanceGain", 1, {channel * 40});
    Open(kBarite);
    EXPECT_TRUE(Checked(kWhiteBalanceAuto));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Enabled(kGainBars[i]));
        EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabels[i]), L"120");  // the last served answer
    }
    // The labels now differ from the bars, which still stand where the opening put them. The gains
    // 11, 22 and 33 in the calls below therefore show that they are taken from the labels.
    SetDlgItemTextW(m_dialog, kGainLabels[0], L"11");
    SetDlgItemTextW(m_dialog, kGainLabels[1], L"22");
    SetDlgItemTextW(m_dialog, kGainLabels[2], L"33");
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kWhiteBalanceAuto, false);
    // The mode goes first and the gains follow in channel order, but only if the camera accepts
    // the mode, as the next step shows.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"SetWhiteBalanceMode(2)", "SetManualWhiteBalanceGain(1,11)",
                                        "SetManualWhiteBalanceGain(2,22)", "SetManualWhiteBalanceGain(3,33)"}));
    for (int bar : kGainBars) EXPECT_TRUE(Enabled(bar));
    // A refused mode sends no gains.
    ostrel_fakes::Serve("SetWhiteBalanceMode", 0);
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kWhiteBalanceAuto, false);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetWhiteBalanceMode(2)"});
    // A drag sends its channel's gain once, at the end.
    ostrel_fakes::ClearLog();
    const int positions[] = {5, 200, 255};
    dialog_test::Drag(m_dialog, kGainBars[1], positions, 3);
    // The bar at index 1 is channel 2. The values 5 and 200 on the way send nothing.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetManualWhiteBalanceGain(2,255)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabels[1]), L"255");
}

TEST_F(BariteGalenaDialogs, BariteDefaultShowsTheCamerasDefaultsWithoutSendingThem) {
    ostrel_fakes::Serve("GetWhiteBalanceMode", 1, {1});
    Open(kBarite);
    // The answer is a mode followed by the three gains: mode 2 is manual, with 10, 20 and 30.
    ostrel_fakes::Serve("GetDefaultWhiteBalance", 1, {2, 10, 20, 30});
    ostrel_fakes::ClearLog();
    dialog_test::Command(m_dialog, kWhiteBalanceDefault, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"GetDefaultWhiteBalance()"});
    // The box was checked by the mode 1 read at opening, so the button has to clear it and enable
    // the bars, and still call no setter.
    EXPECT_FALSE(Checked(kWhiteBalanceAuto));
    const wchar_t* gains[] = {L"10", L"20", L"30"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Enabled(kGainBars[i]));
        EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabels[i]), gains[i]);
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, kGainBars[i], TBM_GETPOS, 0, 0), (i + 1) * 10);
    }
    // The same button with mode 1 goes the other way: the box is checked again and the bars are
    // disabled.
    ostrel_fakes::Serve("GetDefaultWhiteBalance", 1, {1, 1, 2, 3});
    dialog_test::Command(m_dialog, kWhiteBalanceDefault, BN_CLICKED);
    EXPECT_TRUE(Checked(kWhiteBalanceAuto));
    EXPECT_FALSE(Enabled(kGainBars[2]));
}

TEST_F(BariteGalenaDialogs, GalenaShowsRefusalsInItsTwoLabels) {
    ostrel_fakes::Serve("GetFlashGalena", 1, {1});
    ostrel_fakes::Serve("GetGpioLevel", 1, {0});
    Open(kGalena);
    EXPECT_TRUE(Checked(kGalenaFlashOn));
    EXPECT_FALSE(Checked(kGalenaFlashOff));
    EXPECT_TRUE(Checked(kGalenaGpioOff));
    EXPECT_EQ(g_eGpioDialog, kGpioGalena);
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 9);
    // Refusals begin only after the opening, whose reads have set the marks checked above.
    ostrel_fakes::Serve("SetFlashGalena", 0);
    ostrel_fakes::Serve("SetGpioLevel", 0);
    // The order matters for the end of the test: the flash ON case comes after OFF, so "Flash ON
    // Failed" is the text left in the flash label.
    const struct {
        int radio, label;
        const wchar_t* text;
    } cases[] = {{kGalenaFlashOff, kGalenaFlashStatus, L"Flash OFF Failed"},
                 {kGalenaFlashOn, kGalenaFlashStatus, L"Flash ON Failed"},
                 {kGalenaGpioOn, kGalenaGpioStatus, L"GPIO ON Failed"},
                 {kGalenaGpioOff, kGalenaGpioStatus, L"GPIO OFF Failed"}};
    for (const auto& c : cases) {
        dialog_test::Click(m_dialog, c.radio);
        EXPECT_EQ(dialog_test::Text(m_dialog, c.label), c.text);
    }
    // A later success leaves the text; the next opening empties both labels.
    ostrel_fakes::Serve("SetFlashGalena", 1);
    dialog_test::Click(m_dialog, kGalenaFlashOff);
    // The marks follow the accepted click even though the label still speaks of the earlier
    // refusal.
    EXPECT_TRUE(Checked(kGalenaFlashOff));
    EXPECT_FALSE(Checked(kGalenaFlashOn));
    EXPECT_EQ(dialog_test::Text(m_dialog, kGalenaFlashStatus), L"Flash ON Failed");
    // Both labels held a refusal text until now, so finding them empty shows that opening clears
    // them.
    Open(kGalena);
    EXPECT_EQ(dialog_test::Text(m_dialog, kGalenaFlashStatus), L"");
    EXPECT_EQ(dialog_test::Text(m_dialog, kGalenaGpioStatus), L"");
}

TEST_F(BariteGalenaDialogs, BariteTipsAreCreated) {
    Open(kBarite);
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 10);
    EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
}

// Azurite and Barite have no close box: Alt+F4 (WM_CLOSE) and Escape (Cancel) leave them open, and
// only their Close button ends them; Galena ends on WM_CLOSE.
TEST_F(BariteGalenaDialogs, OnlyGalenaEndsOnWmClose) {
    // The button id is the one that finally ends the dialog. Galena passes 0, since it is expected
    // to be gone after the close attempts and needs no button.
    const struct {
        int type, closeButton;
        bool survives;
    } cases[] = {{2, 1101, true}, {3, 1101, true}, {kBarite, 1196, true}, {kGalena, 0, false}};
    for (const auto& c : cases) {
        // Looks up the template and the procedure of the type directly, because this test runs the
        // dialog through its own helper and not through Open.
        const DialogProcedureEntry* entry = FindDialogProcedure(c.type);
        ASSERT_NE(entry, nullptr);
        bool survived = false;
        // The dialog result is IDOK in each case, whether it ended by its button or by WM_CLOSE;
        // only the survived flag tells the two apart.
        EXPECT_EQ(dialog_test::RunCloseAttempts(entry->resource, entry->procedure, c.closeButton, &survived), IDOK)
            << c.type;
        EXPECT_EQ(survived, c.survives) << c.type;
    }
}

}  // namespace
