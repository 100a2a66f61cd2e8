// The flash, torch and GPIO dialogs of the Olivine (type 5), Peridot (6) and Nephrite (8) cameras,
// in process on their generated templates with hidctl's generated fakes. Every expected call is
// written from the dialogs' control lists, not from the data files.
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
using Log = std::vector<std::string>;

enum CameraType { kOlivine = 5, kPeridot = 6, kNephrite = 8 };

// Olivine
constexpr int kFlashOn = 1246, kFlashOff = 1247, kTorchOn = 1248, kTorchOff = 1186, kOutputList = 1252;
constexpr int kInputList = 1254, kOutputOn = 1264, kOutputOff = 1265, kGpiStatus = 1258, kInputLevel = 1259;
constexpr int kOlivineFirmware = 1244;
// Peridot
constexpr int kExposureEdit = 1043, kSetExposure = 1217, kMasterMode = 1267, kTriggerMode = 1269;
constexpr int kPeridotTorchOn = 1273, kPeridotTorchOff = 1274, kPeridotFirmware = 1283;
// Nephrite
constexpr int kNephriteOff = 1400, kStrobe = 1388, kTorch = 1394, kNotice = 1405, kNephriteFirmware = 1366;

// Whole logs are compared against these lists, so an extra, missing or reordered read fails. The
// arguments are the first entries of the two lists: output pin 3 and input pin 5.
const Log kOlivineOpening = {"GetFlashOlivine()", "GetTorchOlivine()", "GetGpioLevel(3)", "GetInputGpioLevel(5)"};
const Log kPeridotOpening = {"GetManualExposureValue()", "GetTorchPeridot()"};

// Serves success for the setters and gives the host a serial number. Getters are left unserved, so
// a test that wants the dialog to show a value has to serve it before Open, because the dialog
// reads its state while opening.
class FlashGpioDialogs : public ModelDialogTest {
protected:
    void SetUp() override {
        ModelDialogTest::SetUp();
        m_host.serial = L"A1B2";
        for (const char* set : {"SetFlashOlivine", "SetTorchOlivine", "SetGpioLevel", "SetManualExposureValue",
                                "EnableMasterMode", "EnableTriggerMode", "SetTorchPeridot", "SetFlashNephrite"})
            ostrel_fakes::Serve(set, 1);
    }
    // Sends the bare notification and sets no check state. Radios go through dialog_test::Click
    // instead, since their handlers look at whether the button is checked.
    void Press(int id) { dialog_test::Command(m_dialog, id, BN_CLICKED); }
    // The notice's own visibility (the test's dialog itself is never shown).
    bool NoticeShown() { return (GetWindowLongW(GetDlgItem(m_dialog, kNotice), GWL_STYLE) & WS_VISIBLE) != 0; }
    // The text has to be in the edit before the press: the button's handler takes the exposure
    // from there.
    void SetExposure(const wchar_t* text) {
        SetDlgItemTextW(m_dialog, kExposureEdit, text);
        Press(kSetExposure);
    }
};

TEST_F(FlashGpioDialogs, EachControlSendsItsExportAndCodes) {
    using dialog_test::Act;
    // The index matters to the Choose rows alone. Codes differ by camera: torch off is 0 on
    // Olivine but 2 on Peridot, and Nephrite has one setter with 0, 1 and 2 for off, strobe and
    // torch. The empty list for kInputList means that picking an input pin sends nothing; the
    // level is read when kGpiStatus is pressed.
    const struct {
        int type, control;
        Act act;
        int index;
        Log calls;
    } cases[] = {
        {kOlivine, kFlashOn, Act::Click, 0, {"SetFlashOlivine(1)"}},
        {kOlivine, kFlashOff, Act::Click, 0, {"SetFlashOlivine(0)"}},
        {kOlivine, kTorchOn, Act::Click, 0, {"SetTorchOlivine(1)"}},
        {kOlivine, kTorchOff, Act::Click, 0, {"SetTorchOlivine(0)"}},
        {kOlivine, kOutputOn, Act::Click, 0, {"SetGpioLevel(3,1)"}},
        {kOlivine, kOutputOff, Act::Click, 0, {"SetGpioLevel(3,0)"}},
        {kOlivine, kOutputList, Act::Choose, 1, {"GetGpioLevel(4)"}},
        {kOlivine, kOutputList, Act::Choose, 0, {"GetGpioLevel(3)"}},
        {kOlivine, kInputList, Act::Choose, 1, {}},
        {kOlivine, kGpiStatus, Act::Button, 0, {"GetInputGpioLevel(5)"}},
        {kOlivine, kOlivineFirmware, Act::Button, 0, {"ReadFirmwareVersion()"}},
        {kPeridot, kSetExposure, Act::Button, 0, {"SetManualExposureValue(250)"}},
        {kPeridot, kMasterMode, Act::Button, 0, {"EnableMasterMode()"}},
        {kPeridot, kTriggerMode, Act::Button, 0, {"EnableTriggerMode()"}},
        {kPeridot, kPeridotTorchOn, Act::Click, 0, {"SetTorchPeridot(1)"}},
        {kPeridot, kPeridotTorchOff, Act::Click, 0, {"SetTorchPeridot(2)"}},
        {kPeridot, kPeridotFirmware, Act::Button, 0, {"ReadFirmwareVersion()"}},
        {kNephrite, kNephriteOff, Act::Click, 0, {"SetFlashNephrite(0)"}},
        {kNephrite, kStrobe, Act::Click, 0, {"SetFlashNephrite(1)"}},
        {kNephrite, kTorch, Act::Click, 0, {"SetFlashNephrite(2)"}},
        {kNephrite, kNephriteFirmware, Act::Button, 0, {"ReadFirmwareVersion()"}},
    };
    // The kSetExposure row types nothing. Opening Peridot reads 250 into the edit, and the press
    // sends that same 250 back.
    ostrel_fakes::Serve("GetManualExposureValue", 1, {250});
    for (const auto& c : cases) {
        // A fresh dialog for each row keeps one row's choice from reaching the next: after entry 1
        // of kOutputList, for example, the output buttons would drive pin 4 instead of 3.
        Open(c.type);
        // Drops the reads made while opening, so that the log holds just what the control itself
        // causes.
        ostrel_fakes::ClearLog();
        dialog_test::Perform(m_dialog, c.act, c.control, c.index);
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << "type " << c.type << " control " << c.control;
        if (c.act != Act::Click) continue;
        // A radio that is unchecked after the click sends nothing.
        ostrel_fakes::ClearLog();
        // The last argument leaves the radio unchecked when the notification arrives. Without a
        // look at the check state the handler would send the code of the option just left.
        dialog_test::Click(m_dialog, c.control, false);
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << "type " << c.type << " control " << c.control;
    }
}

// Each radio sits in a group of its own: the dialog clears its partners itself.
TEST_F(FlashGpioDialogs, RadiosLeaveOnlyTheChosenOneChecked) {
    // Nephrite disables its radios at build 616, so the version served here is the lowest one that
    // offers them.
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 617});
    const struct {
        int type;
        std::vector<int> radios;
    } groups[] = {{kOlivine, {kFlashOn, kFlashOff}},        {kOlivine, {kTorchOn, kTorchOff}},
                  {kOlivine, {kOutputOn, kOutputOff}},      {kPeridot, {kPeridotTorchOn, kPeridotTorchOff}},
                  {kNephrite, {kNephriteOff, kStrobe, kTorch}}};
    for (const auto& g : groups) {
        Open(g.type);
        // The radios are clicked one after another in the same dialog, so from the second click on
        // there is a checked partner to clear. After kNephriteOff, clicking kStrobe must leave
        // kNephriteOff unchecked.
        for (int chosen : g.radios) {
            dialog_test::Click(m_dialog, chosen);
            for (int other : g.radios) EXPECT_EQ(Checked(other), other == chosen) << chosen << " " << other;
        }
    }
}

TEST_F(FlashGpioDialogs, OlivineShowsTheCamerasStateAndStartsFromTheFirstPins) {
    // Flash and torch get opposite answers, so a dialog that mixed up the two reads would check
    // the wrong radios.
    ostrel_fakes::Serve("GetFlashOlivine", 1, {0});
    ostrel_fakes::Serve("GetTorchOlivine", 1, {1});
    ostrel_fakes::Serve("GetGpioLevel", 1, {1});
    ostrel_fakes::Serve("GetInputGpioLevel", 1, {0});
    ostrel_fakes::ClearLog();
    Open(kOlivine);
    EXPECT_EQ(ostrel_fakes::Log(), kOlivineOpening);
    EXPECT_TRUE(Checked(kFlashOff));
    EXPECT_FALSE(Checked(kFlashOn));
    EXPECT_TRUE(Checked(kTorchOn));
    EXPECT_FALSE(Checked(kTorchOff));
    EXPECT_TRUE(Checked(kOutputOn));
    EXPECT_FALSE(Checked(kOutputOff));
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"LOW");
    // Opening also publishes the window: the kind in g_eGpioDialog, the handle under that kind in
    // g_hGpioDialogs, and the same handle in g_hExtensionUnitDlg.
    EXPECT_EQ(g_eGpioDialog, kGpioOlivine);
    EXPECT_EQ(g_hGpioDialogs[kGpioOlivine], m_dialog);
    EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);

    // Entry "2" reads pin 4, and ON then drives pin 4 high; input entry "4" reads pin 6.
    dialog_test::Choose(m_dialog, kOutputList, 1);
    dialog_test::Choose(m_dialog, kInputList, 1);
    // LOW was the level of pin 5. Choosing another input pin empties the label, so an old level
    // isn't shown against the new pin.
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");
    ostrel_fakes::ClearLog();
    dialog_test::Click(m_dialog, kOutputOff);
    Press(kGpiStatus);
    // Pins are the first pin plus the list index: 3 + 1 = 4 for the output and 5 + 1 = 6 for the
    // input. OFF sends level 0 to the chosen output pin.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"SetGpioLevel(4,0)", "GetInputGpioLevel(6)"}));
    EXPECT_TRUE(Checked(kOutputOff));
    EXPECT_FALSE(Checked(kOutputOn));
    // The last pin used was the input pin of the status read, so the variable holds 6 and not the
    // output's 4.
    EXPECT_EQ(g_uGpioPin, 6);

    // A second opening starts again from entries "1" and "3".
    ostrel_fakes::ClearLog();
    Open(kOlivine);
    // The pins chosen in the first dialog, 4 and 6, must not carry over: the opening reads are for
    // 3 and 5 again.
    EXPECT_EQ(ostrel_fakes::Log(), kOlivineOpening);
    EXPECT_EQ(dialog_test::ListText(m_dialog, kOutputList), L"1");
    EXPECT_EQ(dialog_test::ListText(m_dialog, kInputList), L"3");
}

// No getter is served here. The dialog must not take a missing answer for "off": both radios of
// each pair stay unchecked and the level label stays empty, while the output list still starts at
// its first entry.
TEST_F(FlashGpioDialogs, OlivineOnASilentCameraLeavesItsControlsAsTheyAre) {
    Open(kOlivine);
    for (int id : {kFlashOn, kFlashOff, kTorchOn, kTorchOff, kOutputOn, kOutputOff}) EXPECT_FALSE(Checked(id)) << id;
    EXPECT_EQ(dialog_test::Text(m_dialog, kInputLevel), L"");
    EXPECT_EQ(dialog_test::ListText(m_dialog, kOutputList), L"1");
}

TEST_F(FlashGpioDialogs, PeridotSendsOnlyExposuresFromOneTo30000) {
    ostrel_fakes::Serve("GetManualExposureValue", 1, {1200});
    // 2 is the code that kPeridotTorchOff sends, so reading it back must check that radio.
    ostrel_fakes::Serve("GetTorchPeridot", 1, {2});
    ostrel_fakes::ClearLog();
    Open(kPeridot);
    EXPECT_EQ(ostrel_fakes::Log(), kPeridotOpening);
    EXPECT_EQ(dialog_test::Text(m_dialog, kExposureEdit), L"1200");
    EXPECT_TRUE(Checked(kPeridotTorchOff));
    EXPECT_FALSE(Checked(kPeridotTorchOn));

    // Both ends of the range are tried with their outer neighbours. 65537 is there because it
    // becomes 1 when cut to 16 bits: the range has to be checked on the full number, or it would
    // be sent as exposure 1. Empty text is refused like 0.
    const struct {
        const wchar_t* text;
        bool sent;
    } cases[] = {{L"0", false}, {L"1", true}, {L"30000", true}, {L"30001", false}, {L"65537", false}, {L"", false}};
    for (const auto& c : cases) {
        ostrel_fakes::ClearLog();
        // Messages pile up across the rows, so they are cleared to let the count below stand for
        // this row alone.
        m_prompts.messages.clear();
        SetExposure(c.text);
        if (c.sent) {
            EXPECT_EQ(ostrel_fakes::Log(), Log{"SetManualExposureValue(" + std::to_string(_wtoi(c.text)) + ")"});
            EXPECT_TRUE(m_prompts.messages.empty());
            continue;
        }
        // The note gives the length of the text, not the text itself: 5 stands for both 30001 and
        // 65537.
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << "text " << std::wstring(c.text).size();
        // ASSERT and not EXPECT, since the lines below index the first message and must not run on
        // an empty list.
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, L"Enter the values from 1 to 30000");
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
        EXPECT_EQ(m_prompts.messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
}

TEST_F(FlashGpioDialogs, NephriteOffersTheFlashOnlyFromFirmware617) {
    // The flash stands at torch for the whole test, so any radio left unchecked below shows that
    // the value was not used.
    ostrel_fakes::Serve("GetFlashNephrite", 1, {2});
    // 1.2.3.616: the red notice and disabled radios; the flash is not read.
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 616});
    ostrel_fakes::ClearLog();
    Open(kNephrite);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"ReadFirmwareVersion()"});
    for (int id : {kNephriteOff, kStrobe, kTorch}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(dialog_test::Text(m_dialog, kNotice), L"Update to the latest firmware for using Flash");
    HDC dc = GetDC(m_dialog);
    // The handler sets its colour on the device context passed in wParam, so sending the message
    // directly lets the test read the colour without painting. A COLORREF has red in its low byte,
    // which makes 0x0000FF red.
    SendMessageW(m_dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, kNotice)));
    EXPECT_EQ(GetTextColor(dc), static_cast<COLORREF>(0x0000FF));
    ReleaseDC(m_dialog, dc);

    // 1.2.3.617: the radios work, the notice is hidden and the flash shows its code.
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 617});
    ostrel_fakes::ClearLog();
    Open(kNephrite);
    // The version comes first because it decides whether the flash is read at all.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"ReadFirmwareVersion()", "GetFlashNephrite()"}));
    for (int id : {kNephriteOff, kStrobe, kTorch}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(Checked(kTorch));
    EXPECT_FALSE(Checked(kStrobe));
    dialog_test::Click(m_dialog, kStrobe);
    EXPECT_TRUE(Checked(kStrobe));
    EXPECT_FALSE(Checked(kTorch));
    // The firmware box leaves the notice's text alone.
    Press(kNephriteFirmware);
    EXPECT_EQ(dialog_test::Text(m_dialog, kNotice), L"Update to the latest firmware for using Flash");

    // A failed version read: radios enabled and unchecked, notice shown as the template has it.
    ostrel_fakes::Serve("ReadFirmwareVersion", 0);
    Open(kNephrite);
    // GetFlashNephrite would still answer 2 here, yet kTorch stays unchecked: without a version
    // the dialog doesn't show the flash's code, but it leaves the radios usable.
    for (int id : {kNephriteOff, kStrobe, kTorch}) {
        EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_FALSE(Checked(id)) << id;
    }
    EXPECT_TRUE(NoticeShown());
}

TEST_F(FlashGpioDialogs, FirmwareBoxesAndToolTipsOfEachCameraType) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 617});
    const struct {
        int type, firmware, tips;
    } cases[] = {{kOlivine, kOlivineFirmware, 10}, {kPeridot, kPeridotFirmware, 7}, {kNephrite, kNephriteFirmware, 4}};
    for (const auto& c : cases) {
        Open(c.type);
        EXPECT_EQ(dialog_test::TipCount(m_dialog), c.tips) << c.type;
        m_prompts.messages.clear();
        Press(c.firmware);
        ASSERT_EQ(m_prompts.messages.size(), 1u) << c.type;
        // The four numbers of the version are joined with dots, and the serial is the one SetUp
        // gave the host.
        EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.617\n      Serial Number = A1B2");
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
    }
}

}  // namespace
