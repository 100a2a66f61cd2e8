// The shared dialog helpers: click-to-ROI routing, GPIO level display, firmware boxes and the
// closing of the open dialog when the camera goes away.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace {

using namespace xudialogs;
using fake::Camera;

int Log4(const char* name, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t in[4] = {a, b, c, d};
    return Camera::Get().Call(name, in, 4, nullptr, 0);
}
int AfXenotime(uint8_t m, uint8_t x, uint8_t y, uint8_t s) { return Log4("SetAFRoiModeXenotime", m, x, y, s); }
int AeXenotime(uint8_t m, uint8_t x, uint8_t y, uint8_t s) { return Log4("SetExpRoiModeXenotime", m, x, y, s); }
int AfUnakite(uint8_t x, uint8_t y) {
    const uint32_t in[2] = {x, y};
    return Camera::Get().Call("SetAFModeUnakite", in, 2, nullptr, 0);
}
const RoiBinding kFocus[] = {{11, L"SetAFRoiModeXenotime", AfXenotime, nullptr}, {16, L"SetAFModeUnakite", nullptr, AfUnakite}};
const RoiBinding kExposure[] = {{11, L"SetExpRoiModeXenotime", AeXenotime, nullptr}};

int g_firmwareResult = 1;
int Firmware(uint8_t* a, uint8_t* b, uint16_t* c, uint16_t* d) {
    *a = 2, *b = 10, *c = 300, *d = 4000;
    return g_firmwareResult;
}
int GpioLevel(uint8_t pin, uint8_t* level) {
    uint32_t out[4] = {};
    const uint32_t in[1] = {pin};
    const int r = Camera::Get().Call("GetGpioLevel", in, 1, out, 1);
    *level = static_cast<uint8_t>(out[0]);
    return r;
}
int InputLevel(uint8_t pin, uint8_t* level) {
    uint32_t out[4] = {};
    const uint32_t in[1] = {pin};
    const int r = Camera::Get().Call("GetInputGpioLevel", in, 1, out, 1);
    *level = static_cast<uint8_t>(out[0]);
    return r;
}

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_test::InitControls();
        Camera::Get().Reset();
        g_firmwareResult = 1;
        m_exports.focusRoi = kFocus;
        m_exports.focusRoiCount = 2;
        m_exports.exposureRoi = kExposure;
        m_exports.exposureRoiCount = 1;
        m_exports.readFirmwareVersion = Firmware;
        m_exports.readIspFirmwareVersion = Firmware;
        m_exports.readIspFirmwareVersionHalite = Firmware;
        m_exports.getGpioLevel = GpioLevel;
        m_exports.getInputGpioLevel = InputLevel;
        SetCameraExports(&m_exports);
        SetDialogHost(&m_host);
        SetUserPrompts(&m_prompts);
        g_uAFWindowSize = 3;
        g_uAEWindowSize = 6;
    }
    void TearDown() override {
        SetCameraExports(nullptr);
        SetDialogHost(nullptr);
        SetUserPrompts(nullptr);
        g_hExtensionUnitDlg = nullptr;
    }
    SharedCameraExports m_exports;
    fake::Host m_host;
    fake::Prompts m_prompts;
};

TEST_F(HelpersTest, ClickRoutesByCameraType) {
    m_host.camera = 11;
    SetAFROIManualValue(100, 200);
    SetAEROIManualValue(100, 200);
    EXPECT_EQ(Camera::Get().Log(),
              (std::vector<std::string>{"SetAFRoiModeXenotime(2,100,200,3)", "SetExpRoiModeXenotime(2,100,200,6)"}));
    EXPECT_EQ(g_uRoiClickX, 100);
    EXPECT_EQ(g_uRoiClickY, 200);
    Camera::Get().ClearLog();
    m_host.camera = 16;
    SetAFROIManualValue(7, 8);
    EXPECT_EQ(Camera::Get().Log(), std::vector<std::string>{"SetAFModeUnakite(7,8)"});
    Camera::Get().ClearLog();
    m_host.camera = 5;  // no region export: the position is still kept
    SetAFROIManualValue(9, 10);
    SetAEROIManualValue(9, 10);
    EXPECT_TRUE(Camera::Get().Log().empty());
    EXPECT_EQ(g_uRoiClickX, 9);
}

TEST_F(HelpersTest, FirmwareBoxes) {
    g_hExtensionUnitDlg = reinterpret_cast<HWND>(0x1234);
    m_host.serial = L"00";
    ShowFirmwareVersion();
    m_host.serial = L"SN42";
    ShowFirmwareVersion();
    GetISPFirmwareVersion();
    GetISPFirmwareVersionHalite();
    m_host.serial = L"00";
    GetISPFirmwareVersionHalite();
    g_firmwareResult = 0;
    ShowFirmwareVersion();  // a failed read shows nothing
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
    g_hGpioDialogs[kGpioTopaz] = topaz;
    g_eGpioDialog = kGpioTopaz;
    g_uGpioPin = 3;
    Camera::Get().Serve("GetGpioLevel", 1, {0});
    UpdateGpioOutputState();
    EXPECT_TRUE(dialog_test::Checked(topaz, 1185));
    EXPECT_FALSE(dialog_test::Checked(topaz, 1184));
    Camera::Get().Serve("GetGpioLevel", 1, {1});
    UpdateGpioOutputState();
    EXPECT_TRUE(dialog_test::Checked(topaz, 1184));
    EXPECT_FALSE(dialog_test::Checked(topaz, 1185));
    Camera::Get().Serve("GetGpioLevel", 1, {2});
    UpdateGpioOutputState();  // another level changes nothing
    EXPECT_TRUE(dialog_test::Checked(topaz, 1184));
    EXPECT_EQ(Camera::Get().Calls("GetGpioLevel").back(), "GetGpioLevel(3)");

    Camera::Get().Serve("GetInputGpioLevel", 1, {1});
    UpdateGpioInputState();
    EXPECT_EQ(dialog_test::Text(topaz, 1192), L"HIGH");
    Camera::Get().Serve("GetInputGpioLevel", 0);
    UpdateGpioInputState();  // Topaz empties its label first
    EXPECT_EQ(dialog_test::Text(topaz, 1192), L"");
    DestroyWindow(topaz);

    HWND olivine = dialog_test::Open(145, PlainProc);
    g_hGpioDialogs[kGpioOlivine] = olivine;
    g_eGpioDialog = kGpioOlivine;
    SetDlgItemTextW(olivine, 1259, L"LOW");
    UpdateGpioInputState();  // elsewhere a failed read leaves the label
    EXPECT_EQ(dialog_test::Text(olivine, 1259), L"LOW");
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
