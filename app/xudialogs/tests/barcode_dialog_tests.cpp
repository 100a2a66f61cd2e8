// The barcode camera's dialog, in process on its generated template with hidctl's generated
// fakes: the reader, every control's request (expected calls written from the dialog's control
// list), the exposure SET and its status label, the 16-bit exposure trackbar, save, restore,
// firmware and the tool tips of camera type 46.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/barcode_garnet_dialogs.h"

namespace {

using namespace xudialogs;
using Log = std::vector<std::string>;

constexpr int kResource = 215;
constexpr int kStatus = 2570, kEdit = 2549, kSet = 2547, kExposureBar = 2538, kGainBar = 2511, kGainLabel = 2568;
constexpr int kAuto = 2520, kManual = 2530;
// The controls that follow the exposure type: enabled under manual exposure, disabled under
// automatic. The trackbar, the edit and the SET button are among them. ManualExposureEnabled walks
// this list, so an id added here is checked in each test that asks for the exposure state.
const int kManualExposure[] = {2538, 2545, 2546, 2549, 2566, 2547};

// The on/off pairs: the radio that sends 1 (SPI for the interface), the one that sends 0, and the
// name the exports share.
struct Pair {
    int one, zero;
    const char* name;
};
// Each row feeds both sides of a test: Export turns the name into the Get and Set exports to
// serve, and the two ids are clicked or checked. The 15 rows, together with exposure type, gain
// and exposure value, make up the 18 requests of the reader.
const Pair kPairs[] = {
    {1399, 1381, "UART"},      {2372, 1035, "REDledstatus"}, {2494, 2495, "Whiteledstatus"},
    {2496, 2497, "QRCODE"},    {2501, 2502, "CODE128"},      {2509, 2510, "CODE39"},
    {2513, 2514, "CODE93"},    {2505, 2506, "UPCA"},         {2521, 2522, "UPCE"},
    {2553, 2554, "EAN13"},     {2555, 2556, "EAN8"},         {2557, 2558, "Rotate90"},
    {2561, 2562, "Rotate180"}, {2563, 2564, "Rotate270"},    {1387, 1952, "DataMatrix"},
};

// Export("Get", "UPCA") gives "GetUPCA_Quillo_Barcode". Serve takes the name in this form, while a
// log entry also carries the arguments, so expected calls append "()" or "(1)".
std::string Export(const char* verb, const char* name) { return std::string(verb) + name + "_Quillo_Barcode"; }

// The reader's requests, in its order.
const Log kReaderCalls = {
    "GetUART_Quillo_Barcode()",     "GetREDledstatus_Quillo_Barcode()", "GetWhiteledstatus_Quillo_Barcode()",
    "GetQRCODE_Quillo_Barcode()",   "GetCODE128_Quillo_Barcode()",      "GetCODE39_Quillo_Barcode()",
    "GetCODE93_Quillo_Barcode()",   "GetUPCA_Quillo_Barcode()",         "GetUPCE_Quillo_Barcode()",
    "GetEAN13_Quillo_Barcode()",    "GetEAN8_Quillo_Barcode()",         "GetRotate90_Quillo_Barcode()",
    "GetRotate180_Quillo_Barcode()", "GetRotate270_Quillo_Barcode()",   "GetExposureType_Quillo_Barcode()",
    "GetGain_Quillo_Barcode()",     "GetExposureValue_Quillo_Barcode()", "GetDataMatrix_Quillo_Barcode()",
};

class BarcodeDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override {
        // The fakes keep their answers and their log outside the fixture, so without this a test
        // would see what the one before it served and called.
        ostrel_fakes::Reset();
        m_host.camera = 46;
        m_host.serial = L"A1B2";
        SetUserPrompts(&m_prompts);
        SetDialogHost(&m_host);
    }
    void TearDown() override {
        // The window is destroyed while the prompts and the host are still installed, so messages
        // sent during its destruction still find them.
        if (m_dialog) DestroyWindow(m_dialog);
        // Both pointers lead into this fixture object, which gtest deletes after the test, so they
        // must not outlive it.
        SetUserPrompts(nullptr);
        SetDialogHost(nullptr);
    }
    // The reader runs during this call, so answers for the opening have to be served before it.
    // ASSERT_TRUE needs a function returning void, hence the handle goes into m_dialog instead of
    // being returned.
    void Open() {
        m_dialog = dialog_test::Open(kResource, ExtensionUnitProcBarcode);
        ASSERT_TRUE(m_dialog);
    }
    // Opens on a camera that answers every on/off read with value, and clears the log.
    void OpenAnswering(uint32_t value) {
        for (const Pair& p : kPairs) ostrel_fakes::Serve(Export("Get", p.name), 1, {value});
        Open();
        ostrel_fakes::ClearLog();
    }
    // Gives the Set exports of the radios and trackbars one common result: 1 accepts, 0 refuses.
    // Save and restore are not covered, and the tests about them serve their own answers.
    void ServeSets(int result) {
        for (const Pair& p : kPairs) ostrel_fakes::Serve(Export("Set", p.name), result);
        for (const char* name : {"ExposureType", "Gain", "ExposureValue"}) ostrel_fakes::Serve(Export("Set", name), result);
    }
    std::wstring Status() { return dialog_test::Text(m_dialog, kStatus); }
    // True only if each listed control is in the wanted state. ManualExposureEnabled(false)
    // therefore demands that all of them are disabled, which is stronger than a false answer from
    // ManualExposureEnabled(true), for which one disabled control is enough.
    bool ManualExposureEnabled(bool enabled) {
        for (int id : kManualExposure)
            if (dialog_test::Enabled(m_dialog, id) != enabled) return false;
        return true;
    }

    fake::Prompts m_prompts;
    fake::Host m_host;
    // TearDown destroys whatever is left here, so a test that destroys the window itself has to
    // clear or replace the handle.
    HWND m_dialog = nullptr;
};

TEST_F(BarcodeDialog, TheReaderFillsEveryControlFromTheCamera) {
    for (const Pair& p : kPairs) ostrel_fakes::Serve(Export("Get", p.name), 1, {1});
    // Replaces the answer served by the loop, so that one opening shows both outcomes of an on/off
    // read: this pair on its 0 radio, the other fourteen on their 1 radio.
    ostrel_fakes::Serve("GetWhiteledstatus_Quillo_Barcode", 1, {0});
    ostrel_fakes::Serve("GetExposureType_Quillo_Barcode", 1, {1});
    ostrel_fakes::Serve("GetGain_Quillo_Barcode", 1, {3});
    // Above 32767 on purpose: taken as a signed 16-bit number, 40000 would become 40000 - 65536 =
    // -25536.
    ostrel_fakes::Serve("GetExposureValue_Quillo_Barcode", 1, {40000});
    Open();
    // The whole log is compared in order, so a repeated read or a Set sent while the controls are
    // being filled fails here as well.
    EXPECT_EQ(ostrel_fakes::Log(), kReaderCalls);
    EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
    for (const Pair& p : kPairs) {
        const bool one = std::string(p.name) != "Whiteledstatus";
        EXPECT_EQ(dialog_test::Checked(m_dialog, p.one), one) << p.name;
        EXPECT_EQ(dialog_test::Checked(m_dialog, p.zero), !one) << p.name;
    }
    EXPECT_TRUE(dialog_test::Checked(m_dialog, kManual));
    EXPECT_FALSE(dialog_test::Checked(m_dialog, kAuto));
    EXPECT_TRUE(ManualExposureEnabled(true));
    EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabel), L"3");
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kGainBar, TBM_GETPOS, 0, 0), 3);
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"40000");
    // A position beyond 32767 stays where it was put: the range is not read as signed halves.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kExposureBar, TBM_GETRANGEMAX, 0, 0), 65535);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kExposureBar, TBM_GETPOS, 0, 0), 40000);
    // Five characters are needed for 65535, but they also admit 65536 to 99999, so the limit alone
    // does not keep the value in range and SET has to check it.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kEdit, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, kGainBar, TBM_GETRANGEMAX, 0, 0), 4);
    EXPECT_EQ(dialog_test::TipCount(m_dialog), 37);  // every tip of camera type 46
}

TEST_F(BarcodeDialog, AutomaticExposureAtOpeningDisablesTheManualExposureControls) {
    // Only the exposure type is answered, so the disabled controls can come from nothing but this
    // 0.
    ostrel_fakes::Serve("GetExposureType_Quillo_Barcode", 1, {0});
    Open();
    EXPECT_TRUE(dialog_test::Checked(m_dialog, kAuto));
    EXPECT_TRUE(ManualExposureEnabled(false));
}

// Unbound (or silent) camera: every read fails and the template stays as created.
TEST_F(BarcodeDialog, ACameraThatAnswersNothingLeavesTheTemplateAsItIs) {
    Open();
    // One failed read does not end the reader: all 18 requests are still made, in the usual order.
    EXPECT_EQ(ostrel_fakes::Log(), kReaderCalls);
    for (const Pair& p : kPairs) {
        EXPECT_FALSE(dialog_test::Checked(m_dialog, p.one)) << p.name;
        EXPECT_FALSE(dialog_test::Checked(m_dialog, p.zero)) << p.name;
    }
    EXPECT_TRUE(ManualExposureEnabled(true));
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"");
    EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabel), L"");
    // Other values than 0 and 1 change nothing either.
    DestroyWindow(m_dialog);
    // m_dialog is overwritten with the second window, which leaves TearDown only that one to
    // destroy.
    OpenAnswering(2);
    for (const Pair& p : kPairs) EXPECT_FALSE(dialog_test::Checked(m_dialog, p.one) || dialog_test::Checked(m_dialog, p.zero));
}

TEST_F(BarcodeDialog, EachRadioSendsItsByteWithItsExport) {
    struct Case {
        int control;
        std::string call;
    };
    // Two radios for each of the 15 pairs and the two exposure-type radios give 32 clicks, all
    // made on one opening.
    std::vector<Case> cases;
    for (const Pair& p : kPairs) {
        cases.push_back({p.one, Export("Set", p.name) + "(1)"});
        cases.push_back({p.zero, Export("Set", p.name) + "(0)"});
    }
    cases.push_back({kAuto, "SetExposureType_Quillo_Barcode(0)"});
    cases.push_back({kManual, "SetExposureType_Quillo_Barcode(1)"});
    Open();
    ServeSets(1);
    for (const Case& c : cases) {
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, c.control);
        EXPECT_EQ(ostrel_fakes::Log(), Log{c.call}) << c.control;
        // A radio that is not checked after the click sends nothing.
        ostrel_fakes::ClearLog();
        dialog_test::Click(m_dialog, c.control, false);
        EXPECT_TRUE(ostrel_fakes::Log().empty()) << c.control;
    }
}

TEST_F(BarcodeDialog, EveryOnOffRadioButWhiteLedOnClearsTheStatus) {
    Open();
    ServeSets(1);
    for (const Pair& p : kPairs) {
        for (int control : {p.one, p.zero}) {
            // Filled again before each click, since the click before may already have emptied the
            // label and would hide a radio that does not clear it.
            SetDlgItemTextW(m_dialog, kStatus, L"Success");
            dialog_test::Click(m_dialog, control);
            // 2494 is the white LED radio that sends 1; its partner 2495 clears the label like the
            // others.
            const bool keeps = control == 2494;
            EXPECT_EQ(Status(), keeps ? L"Success" : L"") << control;
        }
    }
}

TEST_F(BarcodeDialog, ExposureTypeRadiosSwitchTheManualExposureControls) {
    Open();
    ServeSets(0);  // the controls follow the choice whatever the camera answers
    // Automatic comes first because the dialog opens with the manual controls enabled; starting
    // with Manual would prove nothing.
    dialog_test::Click(m_dialog, kAuto);
    EXPECT_TRUE(ManualExposureEnabled(false));
    dialog_test::Click(m_dialog, kManual);
    EXPECT_TRUE(ManualExposureEnabled(true));
}

// A value from 0 to 65535 is sent, and the trackbar follows only if the camera accepts it. A
// larger value is not sent: the camera's own value is read again and replaces the typed one in the
// edit and on the trackbar.
TEST_F(BarcodeDialog, ExposureSetChecksTheRangeAndReportsInTheStatusLabel) {
    struct Case {
        const wchar_t* typed;
        int result;
        Log calls;
        const wchar_t* status;
        const wchar_t* edit;  // the edit afterwards
        LRESULT position;     // the trackbar afterwards
    };
    // The camera reports 777 at opening. A refused 1234 stays in the edit while the trackbar
    // remains at 777; 65536, one past the limit, brings 777 back into the edit; an empty edit is
    // sent as 0 and stays empty.
    const Case cases[] = {
        {L"65535", 1, {"SetExposureValue_Quillo_Barcode(65535)"}, L"Success", L"65535", 65535},
        {L"0", 1, {"SetExposureValue_Quillo_Barcode(0)"}, L"Success", L"0", 0},
        {L"", 1, {"SetExposureValue_Quillo_Barcode(0)"}, L"Success", L"", 0},
        {L"1234", 0, {"SetExposureValue_Quillo_Barcode(1234)"}, L"Failed", L"1234", 777},
        {L"65536", 1, {"GetExposureValue_Quillo_Barcode()"}, L"Invalid Input", L"777", 777},
        {L"99999", 1, {"GetExposureValue_Quillo_Barcode()"}, L"Invalid Input", L"777", 777},
    };
    ostrel_fakes::Serve("GetExposureValue_Quillo_Barcode", 1, {777});
    for (const Case& c : cases) {
        // A new dialog for each case puts the trackbar back at 777 and keeps the status of the
        // previous case out of this one.
        Open();
        ostrel_fakes::Serve("SetExposureValue_Quillo_Barcode", c.result);
        ostrel_fakes::ClearLog();
        SetDlgItemTextW(m_dialog, kEdit, c.typed);
        dialog_test::Command(m_dialog, kSet, BN_CLICKED);
        EXPECT_EQ(ostrel_fakes::Log(), c.calls) << c.typed;
        EXPECT_EQ(Status(), c.status) << c.typed;
        EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), c.edit) << c.typed;
        EXPECT_EQ(SendDlgItemMessageW(m_dialog, kExposureBar, TBM_GETPOS, 0, 0), c.position) << c.typed;
        DestroyWindow(m_dialog);
        // Cleared so that TearDown does not destroy the same window again after the loop.
        m_dialog = nullptr;
    }
    // An unreadable camera leaves the typed value after an invalid one.
    ostrel_fakes::Serve("GetExposureValue_Quillo_Barcode", 0);
    Open();
    SetDlgItemTextW(m_dialog, kEdit, L"70000");
    dialog_test::Command(m_dialog, kSet, BN_CLICKED);
    EXPECT_EQ(Status(), L"Invalid Input");
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"70000");
}

// The procedure itself answers: the dialog manager would colour the label its own way afterwards.
TEST_F(BarcodeDialog, TheStatusLabelKeepsTheDefaultTextColour) {
    Open();
    SetDlgItemTextW(m_dialog, kEdit, L"99999");
    dialog_test::Command(m_dialog, kSet, BN_CLICKED);
    HDC dc = GetDC(m_dialog);
    // The colour serves as a marker: a procedure that chose its own text colour would overwrite
    // it. The label holds "Invalid Input" at this point, so a real status is being drawn.
    SetTextColor(dc, RGB(1, 2, 3));
    const INT_PTR brush = ExtensionUnitProcBarcode(m_dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, kStatus)));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    // Zero means that the procedure offers no brush and leaves the drawing to the default
    // handling.
    EXPECT_EQ(brush, 0);
    ReleaseDC(m_dialog, dc);
}

TEST_F(BarcodeDialog, TrackbarsSendOnceAtTheEndOfTheDrag) {
    Open();
    ServeSets(1);
    ostrel_fakes::ClearLog();
    // The positions lie on both sides of 32767 and end at 65535, which a signed 16-bit reading
    // would turn into -1. Only the last one may reach the camera.
    const int exposure[] = {100, 32767, 40000, 65535};
    dialog_test::Drag(m_dialog, kExposureBar, exposure, 4);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExposureValue_Quillo_Barcode(65535)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kEdit), L"65535");
    ostrel_fakes::ClearLog();
    const int gain[] = {1, 4, 2};
    // Gives the gain drag something to clear; an already empty label would pass the last check
    // unnoticed.
    SetDlgItemTextW(m_dialog, kStatus, L"Success");
    dialog_test::Drag(m_dialog, kGainBar, gain, 3);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetGain_Quillo_Barcode(2)"});
    EXPECT_EQ(dialog_test::Text(m_dialog, kGainLabel), L"2");
    EXPECT_EQ(Status(), L"");
}

TEST_F(BarcodeDialog, SaveAndRestoreReportInBoxes) {
    struct Case {
        int control;
        const char* name;
        int result;
        const wchar_t* box;
        bool reads;
    };
    const Case cases[] = {
        {2542, "SaveSettings_Quillo_Barcode", 1, L" SaveSettings Successful", false},
        {2542, "SaveSettings_Quillo_Barcode", 0, L" SaveSettings Failed", false},
        {1213, "RestoreDefault_Quillo_Barcode", 1, L" Restore Default Successful", true},
        {1213, "RestoreDefault_Quillo_Barcode", 0, L" Restore Deafult Failed", false},
    };
    Open();
    for (const Case& c : cases) {
        ostrel_fakes::Serve(c.name, c.result);
        ostrel_fakes::ClearLog();
        m_prompts.messages.clear();
        dialog_test::Command(m_dialog, c.control, BN_CLICKED);
        Log expected{std::string(c.name) + "()"};
        // Only a successful restore reads the camera again, which makes 19 calls: the restore and
        // the 18 reads. A failed one leaves the controls alone.
        if (c.reads) expected.insert(expected.end(), kReaderCalls.begin(), kReaderCalls.end());
        EXPECT_EQ(ostrel_fakes::Log(), expected) << c.name << " " << c.result;
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, c.box);
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
        EXPECT_EQ(m_prompts.messages[0].type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(BarcodeDialog, RestoreReadsTheCameraAgainAndFollowsItsExposureType) {
    ostrel_fakes::Serve("GetExposureType_Quillo_Barcode", 1, {1});
    Open();
    EXPECT_TRUE(ManualExposureEnabled(true));
    ostrel_fakes::Serve("RestoreDefault_Quillo_Barcode", 1);
    // The answer changes from 1 to 0 between opening and restore, so automatic exposure can only
    // appear if the dialog really reads again.
    ostrel_fakes::Serve("GetExposureType_Quillo_Barcode", 1, {0});
    dialog_test::Command(m_dialog, 1213, BN_CLICKED);
    EXPECT_TRUE(dialog_test::Checked(m_dialog, kAuto));
    EXPECT_TRUE(ManualExposureEnabled(false));
}

TEST_F(BarcodeDialog, FirmwareBoxShowsTheLastFieldInHexadecimalOnlyWithASerial) {
    // 300 does not fit in a byte, so the test would notice a field cut to eight bits. The first
    // three fields are printed in decimal and the fourth, 0xAB12, as ab12.
    ostrel_fakes::Serve("ReadFirmwareVersionBarcode", 1, {1, 2, 300, 0xAB12});
    Open();
    dialog_test::Command(m_dialog, 1411, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.300.ab12");
    EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
    // The serial "00" counts as none: the export is still called, but no box appears.
    m_host.serial = L"00";
    dialog_test::Command(m_dialog, 1411, BN_CLICKED);
    m_host.serial = L"A1B2";
    ostrel_fakes::Serve("ReadFirmwareVersionBarcode", 0, {1, 2, 3, 4});
    dialog_test::Command(m_dialog, 1411, BN_CLICKED);
    // Three clicks make three calls but only the first shows a box; the second lacks a serial and
    // the third has a failed read.
    EXPECT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(ostrel_fakes::Calls("ReadFirmwareVersionBarcode").size(), 3u);
}

TEST_F(BarcodeDialog, WmCloseEndsTheDialog) {
    Open();
    // The procedure is called directly so that its return value can be seen; TRUE tells the dialog
    // manager that the message was handled.
    EXPECT_EQ(ExtensionUnitProcBarcode(m_dialog, WM_CLOSE, 0, 0), TRUE);
}

}  // namespace
