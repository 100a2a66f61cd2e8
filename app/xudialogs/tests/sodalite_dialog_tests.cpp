// The Sodalite-family dialog (Marcasite, Cinnabar) in-process on its template, with xuctl's
// generated fakes: the reader per focus state, each control's export and codes, the focus status
// and GPIO labels with their colours, the sensor-ID and firmware boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using namespace xudialogs;
using Lines = std::vector<std::string>;
using ostrel_fakes::Log;
using ostrel_fakes::Serve;

// Both cameras use this one template; only the dialog procedure differs.
constexpr int kResource = 1939;
// Controls, as the dialog's table numbers them.
constexpr int kSingle = 2294, kTrigger = 2279, kStatusButton = 2281, kStatus = 2282, kManual = 2295;
constexpr int kLens = 2284, kLensLabel = 2283, kDio = 2290, kTriggerGpi = 2291, kFm = 2292;
constexpr int kGpioUpdate = 1213, kOutputSet = 1411, kOutputClear = 1412, kSensorId = 1554, kFirmware = 2286;

// What differs between the two cameras: the tests run the same steps for both and build the export
// names and expected titles from here.
struct Model {
    const char* name;  // the export suffix
    DLGPROC procedure;
    const wchar_t* title;
};
// The order matters: tests pick Marcasite as 0 and Cinnabar as 1, and the sensor-ID test keeps its
// expected texts in the same order.
const Model kModels[] = {{"Marcasite", ExtensionUnitProcMarcasite, L"Marcasite_USB"},
                         {"Cinnabar", ExtensionUnitProcCinnabar, L"Cinnabar_USB"}};

// The export of this camera: "GetFocusMode" -> "GetFocusModeMarcasite".
std::string Name(const char* stem, const Model& m) { return stem + std::string(m.name); }
// The log line of a call without arguments: "GetGPIStatus" for Cinnabar gives
// "GetGPIStatusCinnabar()".
std::string Call(const char* stem, const Model& m) { return Name(stem, m) + "()"; }

// Replaces the camera exports, the prompts and the host, but leaves opening the dialog to the
// test, because the dialog reads the camera while it opens and the answers must be served before
// that.
class SodaliteDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override {
        ostrel_fakes::Reset();
        SetUserPrompts(&m_prompts);
        SetDialogHost(&m_host);
        // A marker that is neither 0 nor 1, the values the focus modes set, so a flag left alone
        // can be told from one that was written.
        g_bAFRoiManual = 7;
    }
    void TearDown() override {
        // The window is destroyed while the prompts and the host are still set; after that the
        // process-wide state is put back so that the next test starts without this dialog's handle
        // or click state.
        if (m_dialog) DestroyWindow(m_dialog);
        SetUserPrompts(nullptr);
        SetDialogHost(nullptr);
        g_hExtensionUnitDlg = nullptr;
        xudialogs::ResetClickState();
    }
    // Replaces any dialog opened earlier in the test, so loops over models and cases can call it
    // again. Serve the answers first and clear the log afterwards if the calls made on opening are
    // not wanted.
    HWND Open(const Model& m) {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = dialog_test::Open(kResource, m.procedure);
        // A non-fatal check, since ASSERT_TRUE can only be used in a function that returns void.
        EXPECT_TRUE(m_dialog);
        return m_dialog;
    }
    HWND m_dialog = nullptr;
    fake::Prompts m_prompts;
    fake::Host m_host;
};

// Focus state 1 (manual), 6 (focused by a single trigger), any other value and no answer.
TEST_F(SodaliteDialog, TheReaderShowsTheFocusModeTheLensAndTheInputs) {
    struct Case {
        int result, state;
        bool manualChecked, singleChecked;
        int flag;
    };
    // The third row answers with a state that is neither mode, the fourth fails although its state
    // says manual: in both, no radio button is checked and the flag keeps its 7.
    const Case cases[] = {{1, 1, true, false, 1}, {1, 6, false, true, 0}, {1, 3, false, false, 7}, {0, 1, false, false, 7}};
    for (const Model& m : kModels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " state " + std::to_string(c.state) + " result " + std::to_string(c.result));
            // Clears the answers and the log of the previous case; the flag needs its marker back
            // too, as an earlier case may have set it to 0 or 1.
            ostrel_fakes::Reset();
            g_bAFRoiManual = 7;
            Serve(Name("GetFocusMode", m), c.result, {static_cast<uint32_t>(c.state)});
            Serve("GetManualFocusPositionMarcasite", 1, {123});
            // 0x05 is binary 101: bit 0 drives the first label and bit 2 the third, both High,
            // while bit 1 is clear and gives Low in the middle.
            Serve(Name("GetGPIStatus", m), 1, {0x05});
            HWND d = Open(m);
            EXPECT_EQ(g_hExtensionUnitDlg, d);
            EXPECT_EQ(dialog_test::Checked(d, kManual), c.manualChecked);
            EXPECT_EQ(dialog_test::Checked(d, kSingle), c.singleChecked);
            EXPECT_EQ(g_bAFRoiManual, c.flag);
            // The order is fixed: focus mode, then the lens position in manual mode only, then the
            // inputs. The position comes from the Marcasite export for both cameras.
            Lines expected = {Call("GetFocusMode", m)};
            if (c.manualChecked) expected.push_back("GetManualFocusPositionMarcasite()");
            expected.push_back(Call("GetGPIStatus", m));
            EXPECT_EQ(Log(), expected);
            if (c.manualChecked) {
                // Label and slider must agree on the position read from the camera.
                EXPECT_EQ(dialog_test::Text(d, kLensLabel), L"123");
                EXPECT_EQ(SendDlgItemMessageW(d, kLens, TBM_GETPOS, 0, 0), 123);
                EXPECT_TRUE(dialog_test::Enabled(d, kLens));
                EXPECT_FALSE(dialog_test::Enabled(d, kTrigger));
                EXPECT_FALSE(dialog_test::Enabled(d, kStatusButton));
                EXPECT_FALSE(dialog_test::Enabled(d, kStatus));
            } else if (c.singleChecked) {
                // After a single trigger the lens controls are locked and the trigger is free, the
                // reverse of manual mode.
                EXPECT_FALSE(dialog_test::Enabled(d, kLens));
                EXPECT_FALSE(dialog_test::Enabled(d, kLensLabel));
                EXPECT_TRUE(dialog_test::Enabled(d, kTrigger));
            } else {  // the resource state: everything enabled, nothing shown
                for (int control : {kLens, kLensLabel, kTrigger, kStatusButton, kStatus})
                    EXPECT_TRUE(dialog_test::Enabled(d, control)) << control;
                EXPECT_EQ(dialog_test::Text(d, kLensLabel), L"");
            }
            // The input labels are filled in all four cases, so a failed focus read does not stop
            // the input read.
            EXPECT_EQ(dialog_test::Text(d, kDio), L"High");
            EXPECT_EQ(dialog_test::Text(d, kTriggerGpi), L"Low");
            EXPECT_EQ(dialog_test::Text(d, kFm), L"High");
        }
    }
}

// No answers are served after the reset, so the calls made on opening fail and the labels stay
// empty.
TEST_F(SodaliteDialog, ACameraThatAnswersNothingLeavesEveryControlAsCreated) {
    HWND d = Open(kModels[0]);
    for (int control : {kDio, kTriggerGpi, kFm, kLensLabel, kStatus}) EXPECT_EQ(dialog_test::Text(d, control), L"");
    EXPECT_FALSE(dialog_test::Checked(d, kSingle));
    EXPECT_FALSE(dialog_test::Checked(d, kManual));
    // A new trackbar ranges up to 100, so 255 shows that the dialog sets the range itself, without
    // an answer from the camera.
    EXPECT_EQ(SendDlgItemMessageW(d, kLens, TBM_GETRANGEMAX, 0, 0), 255);
}

// Each control's action, for both cameras: the export of that camera (the lens position through
// the Marcasite export for both) and the codes it sends.
TEST_F(SodaliteDialog, EachControlSendsItsExportAndCodes) {
    // Ways to work a control. Click goes through the helper that clicks a radio button; the two
    // Press forms set the radio pair first and then send the button's command, because the trigger
    // looks at which mode is checked.
    enum class Act { Click, Press, PressWhileManual, DragLens };
    struct Case {
        const char* what;
        int control;
        Act act;
        std::vector<std::string> expected;  // "%" stands for the model's name
    };
    // Single focus sends code 3 and manual sends 1. Manual also reads the lens position back, and
    // the trigger sends nothing while manual is checked. The output pair sends 8 with 1 to set and
    // 0 to clear.
    const Case cases[] = {
        {"single trigger", kSingle, Act::Click, {"SetFocusMode%(3)"}},
        {"trigger", kTrigger, Act::Press, {"SetFocusMode%(3)"}},
        {"trigger while manual", kTrigger, Act::PressWhileManual, {}},
        {"manual", kManual, Act::Click, {"SetFocusMode%(1)", "GetManualFocusPositionMarcasite()"}},
        {"focus status", kStatusButton, Act::Press, {"GetFocusMode%()"}},
        {"update inputs", kGpioUpdate, Act::Press, {"GetGPIStatus%()"}},
        {"output set", kOutputSet, Act::Press, {"ControlGPO%(8,1)"}},
        {"output clear", kOutputClear, Act::Press, {"ControlGPO%(8,0)"}},
        {"sensor id", kSensorId, Act::Press, {"GetSensorID%()"}},
        {"firmware", kFirmware, Act::Press, {"GetFirmwareVersion%()"}},
        {"lens drag", kLens, Act::DragLens, {"SetManualFocusPositionMarcasite(200)"}},
    };
    for (const Model& m : kModels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + c.what);
            ostrel_fakes::Reset();
            // The mode change has to succeed, or the manual row would stop before it reads the
            // lens position.
            Serve(Name("SetFocusMode", m), 1);
            HWND d = Open(m);
            // Opening has already logged its own reads; only the calls of the action are to be
            // compared.
            ostrel_fakes::ClearLog();
            switch (c.act) {
            case Act::Click: dialog_test::Click(d, c.control); break;
            // CheckRadioButton only moves the mark and raises no click, so it adds no call to the
            // log.
            case Act::Press: CheckRadioButton(d, kSingle, kManual, kSingle); dialog_test::Command(d, c.control, BN_CLICKED); break;
            case Act::PressWhileManual: CheckRadioButton(d, kSingle, kManual, kManual); dialog_test::Command(d, c.control, BN_CLICKED); break;
            case Act::DragLens: {
                // Three positions along one drag; only the last, 200, may reach the camera.
                const int positions[] = {10, 90, 200};
                dialog_test::Drag(d, kLens, positions, 3);
                break;
            }
            }
            Lines expected;
            // Takes a copy, so the table keeps its "%" for the second model. Lines without one,
            // the lens calls, stay Marcasite for both.
            for (std::string line : c.expected) {
                const size_t at = line.find('%');
                if (at != std::string::npos) line.replace(at, 1, m.name);
                expected.push_back(line);
            }
            EXPECT_EQ(Log(), expected);
        }
    }
}

// Goes from manual to single and back on one dialog, so the controls must follow each change and
// not just the state found on opening.
TEST_F(SodaliteDialog, FocusModesSetTheRegionFlagAndTheirControls) {
    Serve("SetFocusModeMarcasite", 1);
    Serve("GetManualFocusPositionMarcasite", 1, {42});
    HWND d = Open(kModels[0]);
    // The accepted mode sets the flag to 1 and reads the lens position, which the label then shows
    // as 42.
    dialog_test::Click(d, kManual);
    EXPECT_EQ(g_bAFRoiManual, 1);
    EXPECT_EQ(dialog_test::Text(d, kLensLabel), L"42");
    EXPECT_TRUE(dialog_test::Enabled(d, kLens));
    EXPECT_FALSE(dialog_test::Enabled(d, kTrigger));
    dialog_test::Click(d, kManual, false);  // unchecked: nothing happens
    CheckDlgButton(d, kManual, BST_UNCHECKED);
    // Single focus drops the flag to 0 and swaps the enabled controls back.
    dialog_test::Click(d, kSingle);
    EXPECT_EQ(g_bAFRoiManual, 0);
    EXPECT_FALSE(dialog_test::Enabled(d, kLens));
    EXPECT_TRUE(dialog_test::Enabled(d, kStatusButton));

    // A refused manual mode reads no lens position.
    Serve("SetFocusModeMarcasite", 0);
    // Drops the earlier calls so that the log holds the refused one alone.
    ostrel_fakes::ClearLog();
    dialog_test::Click(d, kManual);
    EXPECT_EQ(Log(), Lines{"SetFocusModeMarcasite(1)"});
}

// Tracking and release do separate jobs: the first updates only the label, the second sends the
// position. Cinnabar is used here, and its position still goes through the Marcasite export.
TEST_F(SodaliteDialog, TheLensLabelFollowsADragThatSendsOnce) {
    Serve("SetManualFocusPositionMarcasite", 1);
    HWND d = Open(kModels[1]);
    ostrel_fakes::ClearLog();
    HWND bar = GetDlgItem(d, kLens);
    // Moving the thumb by message does not notify the parent, so the scroll messages are sent by
    // hand.
    SendMessageW(bar, TBM_SETPOS, TRUE, 77);
    SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 77), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(dialog_test::Text(d, kLensLabel), L"77");
    EXPECT_TRUE(Log().empty());
    // This message carries no position, so the 77 that is sent must come from what the drag left
    // behind.
    SendMessageW(d, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(Log(), Lines{"SetManualFocusPositionMarcasite(77)"});
}

// Asks the dialog how it would paint a label, without painting: it sends the message a static
// control sends its parent, with a memory DC, and reads the text colour back. The brush comes out
// through the pointer.
COLORREF LabelColour(HWND dialog, int control, INT_PTR* brush) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A colour the dialog does not use; if it comes back unchanged, the dialog set none.
    SetTextColor(dc, 0x123456);
    *brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

TEST_F(SodaliteDialog, FocusStatusTextsAndColours) {
    struct Case {
        uint32_t status;
        const wchar_t* text;
        COLORREF colour;
    };
    // A COLORREF holds blue, green, red from the high byte down, so these are red, cyan and dark
    // green. The order matters: the last row expects the "Success" left by the row before it,
    // while its colour shows that the colour follows the status and not the text.
    const Case cases[] = {{0, L"Failed", 0x0000FF}, {5, L"InProgress", 0xFFFF00}, {6, L"Success", 0x006600},
                          {1, L"Success", 0x123456}};  // state 1 leaves the text and the default colour
    HWND d = Open(kModels[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Serve("GetFocusModeMarcasite", 1, {c.status});
        dialog_test::Command(d, kStatusButton, BN_CLICKED);
        EXPECT_EQ(dialog_test::Text(d, kStatus), c.text);
        INT_PTR brush = 0;
        EXPECT_EQ(LabelColour(d, kStatus, &brush), c.colour);
        EXPECT_EQ(brush, reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
    }
    // A failed read changes nothing.
    Serve("GetFocusModeMarcasite", 0, {0});
    dialog_test::Command(d, kStatusButton, BN_CLICKED);
    EXPECT_EQ(dialog_test::Text(d, kStatus), L"Success");
}

TEST_F(SodaliteDialog, InputLabelsAreGreenWhenHighAndRedWhenLow) {
    // 0x02 sets bit 1 alone, so the middle label is High and green and its two neighbours are Low
    // and red. The value is read while the dialog opens.
    Serve("GetGPIStatusCinnabar", 1, {0x02});
    HWND d = Open(kModels[1]);
    INT_PTR brush = 0;
    EXPECT_EQ(LabelColour(d, kDio, &brush), 0x0000FFu);
    EXPECT_EQ(LabelColour(d, kTriggerGpi, &brush), 0x006600u);
    EXPECT_EQ(LabelColour(d, kFm, &brush), 0x0000FFu);
    EXPECT_EQ(dialog_test::Text(d, kTriggerGpi), L"High");
}

TEST_F(SodaliteDialog, SensorIdAndFirmwareBoxes) {
    // Both cameras get the same ID and show it differently: 0x5640 is 22080 in decimal for
    // Marcasite, while Cinnabar prints the hex digits.
    Serve("GetSensorIDMarcasite", 1, {0x5640});
    Serve("GetSensorIDCinnabar", 1, {0x5640});
    // Marcasite's first byte is the year without its century, so 21 shows as 2021.
    Serve("GetFirmwareVersionMarcasite", 1, {21, 3, 4, 5});
    // Cinnabar's last four bytes form two numbers, high byte first: 0x01 and 0x03 make 259, 0x04
    // and 0x05 make 1029. Its text ends in a space, which the comparison includes.
    Serve("GetFirmwareVersionCinnabar", 1, {1, 2, 0x01, 0x03, 0x04, 0x05});
    const wchar_t* ids[] = {L"Sensor ID :  22080", L"Sensor ID :  5640"};
    const wchar_t* firmware[] = {L"Firmware Version : 2021.3.4 Ver 5", L"Firmware Version : 1.2.259.1029 "};
    for (int i = 0; i < 2; ++i) {
        const Model& m = kModels[i];
        HWND d = Open(m);
        // Puts a text in the status label so that the check at the end of the loop can see it has
        // been cleared.
        SetDlgItemTextW(d, kStatus, L"old");
        m_prompts.messages.clear();
        dialog_test::Command(d, kSensorId, BN_CLICKED);
        dialog_test::Command(d, kFirmware, BN_CLICKED);
        ASSERT_EQ(m_prompts.messages.size(), 2u);
        EXPECT_EQ(m_prompts.messages[0].text, ids[i]);
        EXPECT_EQ(m_prompts.messages[1].text, firmware[i]);
        for (const fake::Message& box : m_prompts.messages) {
            // A successful answer comes in a box without an owner, titled with the camera's name;
            // being task modal, it still blocks the dialog.
            EXPECT_EQ(box.owner, nullptr);
            EXPECT_EQ(box.title, m.title);
            EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_TASKMODAL));
        }
        EXPECT_EQ(dialog_test::Text(d, kStatus), L"");
    }
    // Failures: OK boxes owned by the dialog, titled with the application's name.
    ostrel_fakes::Reset();
    HWND d = Open(kModels[1]);
    m_prompts.messages.clear();
    dialog_test::Command(d, kSensorId, BN_CLICKED);
    dialog_test::Command(d, kFirmware, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Get Sensor ID Failed\r\n");
    EXPECT_EQ(m_prompts.messages[1].text, L"Get FW ver Failed\r\n");
    for (const fake::Message& box : m_prompts.messages) {
        EXPECT_EQ(box.owner, d);
        EXPECT_EQ(box.title, L"Ostrel");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(SodaliteDialog, NoToolTipsAndTheRemovalOfTheCameraEndsTheDialog) {
    for (const Model& m : kModels) {
        HWND d = Open(m);
        EXPECT_TRUE(dialog_test::TipsOf(d).empty());
    }
    // The handle was set when the dialog opened, so a null afterwards is the work of this call.
    CloseExtensionUnitDialog();
    EXPECT_EQ(g_hExtensionUnitDlg, nullptr);
}

}  // namespace
