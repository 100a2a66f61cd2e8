// The shared dialog helpers: click-to-ROI routing, GPIO level display, firmware boxes and the
// closing of the open dialog when the camera goes away.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "hidctl_fakes.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace {

using namespace xudialogs;
using hidctl_fakes::Calls;
using hidctl_fakes::Log;
using hidctl_fakes::Serve;
using Lines = std::vector<std::string>;

// Calls the shared dialog helpers directly and checks the export calls they log, the message boxes
// they raise and the windows they change. The helpers take their input from globals: the installed
// host gives the camera type and serial number, and others hold the click position, window sizes,
// GPIO pin and open dialogs. The fixture installs host, prompts and window sizes before each test,
// and the tests set the rest. Dialogs are opened with this procedure, which accepts WM_INITDIALOG
// and handles nothing else, so changes in their controls come from the helpers or the test itself.
INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_test::InitControls();
        hidctl_fakes::Reset();  // the helpers call hidctl's exports: here the generated fakes
        SetDialogHost(&m_host);
        SetUserPrompts(&m_prompts);
        // Two different sizes, so the last argument of a logged call tells the focus size 3 from
        // the exposure size 6.
        g_uAFWindowSize = 3;
        g_uAEWindowSize = 6;
    }
    void TearDown() override {
        // The globals point at members of this fixture, which is destroyed after TearDown, so they
        // must be cleared here.
        SetDialogHost(nullptr);
        SetUserPrompts(nullptr);
        g_hExtensionUnitDlg = nullptr;
    }
    fake::Host m_host;
    fake::Prompts m_prompts;
};

TEST_F(HelpersTest, ClickRoutesByCameraType) {
    Serve("SetAFRoiModeXenotime", 1);
    m_host.camera = 11;
    SetAFROIManualValue(100, 200);
    SetAEROIManualValue(100, 200);  // answers nothing: only logged
    EXPECT_EQ(Log(), (Lines{"SetAFRoiModeXenotime(2,100,200,3)", "SetExpRoiModeXenotime(2,100,200,6)"}));
    EXPECT_EQ(g_uRoiClickX, 100);
    EXPECT_EQ(g_uRoiClickY, 200);
    hidctl_fakes::ClearLog();
    // Type 16 has a focus export that takes the position alone and no exposure export, so the two
    // helper calls leave one log line.
    m_host.camera = 16;
    SetAFROIManualValue(7, 8);
    SetAEROIManualValue(7, 8);
    EXPECT_EQ(Log(), Lines{"SetAFModeUnakite(7,8)"});
    hidctl_fakes::ClearLog();
    m_host.camera = 5;  // no region export: the position is still kept
    SetAFROIManualValue(9, 10);
    SetAEROIManualValue(9, 10);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_uRoiClickX, 9);
}

// Every camera type, -1 included, reaches exactly the region export of its model.
TEST_F(HelpersTest, EveryCameraTypeHasItsRegionExport) {
    // Maps a camera type to the whole log line expected. Type 16 is the odd one, without mode and
    // window size.
    const std::map<int, std::string> focus = {{11, "SetAFRoiModeXenotime(2,1,2,3)"}, {14, "SetAFRoiModeJasper(2,1,2,3)"},
                                              {25, "SetAFRoiModeZircon(2,1,2,3)"},   {33, "SetAFRoiModeBasalt(2,1,2,3)"},
                                              {42, "SetAFRoiModeOrpiment(2,1,2,3)"}, {43, "SetAFRoiMode_Enstatite(2,1,2,3)"},
                                              {16, "SetAFModeUnakite(1,2)"}};
    // Holds just the suffix of the export's name. Some suffixes begin with an underscore, so type
    // 41 gives "SetExpRoiMode_Diopside(2,1,2,6)".
    const std::map<int, std::string> exposure = {
        {10, "Agate"},    {11, "Xenotime"}, {12, "Kyanite"},  {13, "Beryl"},     {14, "Jasper"},
        {15, "Iolite"},   {19, "TourmalineUSB"}, {20, "Quartzite"}, {21, "Magnetite"}, {24, "Lazurite"},
        {25, "Zircon"},   {30, "Jadeite"},  {32, "Epidote"},  {33, "Basalt"},    {34, "Variscite"},
        {41, "_Diopside"}, {42, "Orpiment"}, {43, "_Enstatite"}, {47, "Andesite"}, {49, "Wulfenite"}};
    // The sweep also covers types in neither map, such as 0 or 50, for which the log must stay
    // empty, so a type wrongly added to a helper's routing fails here.
    for (int type = -1; type <= 50; ++type) {
        SCOPED_TRACE(type);
        m_host.camera = type;
        hidctl_fakes::ClearLog();
        SetAFROIManualValue(1, 2);
        const auto f = focus.find(type);
        EXPECT_EQ(Log(), f == focus.end() ? Lines{} : Lines{f->second});
        hidctl_fakes::ClearLog();
        SetAEROIManualValue(1, 2);
        const auto e = exposure.find(type);
        EXPECT_EQ(Log(), e == exposure.end() ? Lines{} : Lines{"SetExpRoiMode" + e->second + "(2,1,2,6)"});
    }
}

TEST_F(HelpersTest, FirmwareBoxes) {
    // No window stands behind this handle; it serves to recognise the owner in the recorded
    // messages.
    g_hExtensionUnitDlg = reinterpret_cast<HWND>(0x1234);
    // The last two parts are wider than a byte, as the exports' outputs are: 300 and 4000 would be
    // cut if they were handled as bytes.
    for (const char* name : {"ReadFirmwareVersion", "ReadISPFirmwareVersion", "ReadISPFirmwareVersionHalite"})
        Serve(name, 1, {2, 10, 300, 4000});
    m_host.serial = L"00";
    // The order of the calls fixes the message indexes below: the general box without and with a
    // serial, the ISP box, then the Halite box with and without.
    ShowFirmwareVersion();
    m_host.serial = L"SN42";
    ShowFirmwareVersion();
    // The serial is SN42 here, yet this box shows just the version; the Halite variant adds the
    // serial when there is one.
    GetISPFirmwareVersion();
    GetISPFirmwareVersionHalite();
    m_host.serial = L"00";
    GetISPFirmwareVersionHalite();
    Serve("ReadFirmwareVersion", 0, {9, 9, 9, 9});
    ShowFirmwareVersion();  // a failed read shows nothing
    // Reset also empties the log, so the check below sees the last call alone.
    hidctl_fakes::Reset();
    GetISPFirmwareVersion();  // nor does a camera that answers nothing
    EXPECT_EQ(Log(), Lines{"ReadISPFirmwareVersion()"});
    ASSERT_EQ(m_prompts.messages.size(), 5u);
    EXPECT_EQ(m_prompts.messages[0].text,
              L"\t\tFirmware Version = 2.10.300.4000\n  'Serial number not available, please upgrade your firmware to "
              L"the latest version'\r\n");
    EXPECT_EQ(m_prompts.messages[1].text, L"   Firmware Version = 2.10.300.4000\n      Serial Number = SN42");
    EXPECT_EQ(m_prompts.messages[2].text, L"Firmware Version = 2.10.300.4000\n");
    EXPECT_EQ(m_prompts.messages[3].text, L"   Firmware Version = 2.10.300.4000\n      Serial Number = SN42");
    EXPECT_EQ(m_prompts.messages[4].text, L"Firmware Version = 2.10.300.4000\n");
    for (const fake::Message& m : m_prompts.messages) {
        EXPECT_EQ(m.owner, g_hExtensionUnitDlg);
        EXPECT_EQ(m.title, L"Ostrel");
        EXPECT_EQ(m.type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(HelpersTest, GpioLevelsShowInTheNamedDialog) {
    HWND topaz = dialog_test::Open(141, PlainProc);
    ASSERT_TRUE(topaz);
    // The update helpers find their window through two globals, the table of handles and the index
    // of the current dialog, so both must be set.
    g_hGpioDialogs[kGpioTopaz] = topaz;
    g_eGpioDialog = kGpioTopaz;
    g_uGpioPin = 3;
    // Level 0 checks 1185 and level 1 checks 1184, each clearing the other.
    Serve("GetGpioLevel", 1, {0});
    UpdateGpioOutputState();
    EXPECT_TRUE(dialog_test::Checked(topaz, 1185));
    EXPECT_FALSE(dialog_test::Checked(topaz, 1184));
    Serve("GetGpioLevel", 1, {1});
    UpdateGpioOutputState();
    EXPECT_TRUE(dialog_test::Checked(topaz, 1184));
    EXPECT_FALSE(dialog_test::Checked(topaz, 1185));
    Serve("GetGpioLevel", 1, {2});
    UpdateGpioOutputState();  // another level changes nothing
    EXPECT_TRUE(dialog_test::Checked(topaz, 1184));
    // Three updates, three reads: the level comes from the camera each time, even for the third,
    // which changed no button.
    EXPECT_EQ(Calls("GetGpioLevel"), (Lines{"GetGpioLevel(3)", "GetGpioLevel(3)", "GetGpioLevel(3)"}));

    Serve("GetInputGpioLevel", 1, {1});
    UpdateGpioInputState();
    EXPECT_EQ(dialog_test::Text(topaz, 1192), L"HIGH");
    Serve("GetInputGpioLevel", 0);
    UpdateGpioInputState();  // Topaz empties its label first
    EXPECT_EQ(dialog_test::Text(topaz, 1192), L"");
    DestroyWindow(topaz);

    HWND olivine = dialog_test::Open(145, PlainProc);
    g_hGpioDialogs[kGpioOlivine] = olivine;
    g_eGpioDialog = kGpioOlivine;
    // Text put in beforehand, so that a label left alone can be told from one that was emptied.
    SetDlgItemTextW(olivine, 1259, L"LOW");
    hidctl_fakes::Reset();
    UpdateGpioInputState();  // elsewhere a failed read leaves the label
    EXPECT_EQ(dialog_test::Text(olivine, 1259), L"LOW");
    EXPECT_EQ(Log(), Lines{"GetInputGpioLevel(3)"});
    DestroyWindow(olivine);
}

TEST_F(HelpersTest, CloseEndsTheBoxThenTheDialog) {
    CloseExtensionUnitDialog();  // no dialog: nothing happens

    // The main window carries the application name too, but it is no dialog box.
    HWND main = CreateWindowExW(0, L"STATIC", L"Ostrel", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    HWND dialog = dialog_test::Open(167, PlainProc);
    HWND box = dialog_test::Open(167, PlainProc);
    ASSERT_TRUE(main && dialog && box);
    SetWindowTextW(box, L"Ostrel");
    // Shown first, or the visibility checks below would pass without anything being closed.
    ShowWindow(dialog, SW_SHOW);
    ShowWindow(box, SW_SHOW);
    g_hExtensionUnitDlg = dialog;
    CloseExtensionUnitDialog();
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(g_hExtensionUnitDlg, nullptr);
    DestroyWindow(box);
    DestroyWindow(dialog);
    DestroyWindow(main);
}

}  // namespace
