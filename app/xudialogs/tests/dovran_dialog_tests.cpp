// The Dovran dialog in-process with xuctl's fakes: the reader per control, each control's export
// and code, the LED slider's snapping and the main window's refresh timer, the clicked focus
// window and the firmware block's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using namespace xudialogs;
using Lines = std::vector<std::string>;
using ostrel_fakes::Log;
using ostrel_fakes::Serve;

constexpr int kResource = 1932;
constexpr int kLedBar = 1942, kLedValue = 1943, kLedOff = 1935, kLedOn = 1936, kLedCaption = 1940;
constexpr int kAwbList = 1947, kAwbLock = 1938, kAeList = 1949, kAeLock = 1950, kFlickerList = 1955;
constexpr int kJpegBar = 1956, kJpegValue = 1959, kIspVersion = 1963, kIspDate = 1964, kCx3Version = 1968, kCx3Date = 1969;
constexpr int kCenter = 1972, kCustom = 1933, kWindowLabel = 1985, kWindowList = 1987, kContinuous = 1953;
constexpr int kOneShot = 1937, kCafList = 1977, kCafLock = 1973, kLensList = 1981, kAfOff = 1983, kRestore = 1934;

// A stand-in main window that records the commands the dialog sends it.
std::vector<WPARAM> g_mainCommands;
// Keeps only wParam. A command sent with notification code 0 has a wParam equal to its id, which
// is why the tests compare with plain 171 and 172. No test runs a message loop, so a command has
// to be sent, not posted, to be recorded here.
LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_mainCommands.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The dialog's view of its host, with fixed answers except for yuy2.
class Yuy2Host final : public DialogHost {
public:
    int SelectedCamera() override { return 17; }
    // _TRUNCATE cuts the text to the capacity and still terminates it, so a small buffer does not
    // raise the invalid-parameter handler.
    void GetSerialText(wchar_t* out, size_t capacity) override { wcsncpy_s(out, capacity, L"00", _TRUNCATE); }
    void SetSerialText(const wchar_t*) override {}
    bool ReportStreamMode(int) override { return false; }
    int DovranYuy2Flag() override { return yuy2; }
    int UyvyFormatSelectedWulfenite() override { return 0; }
    // Nonzero while the camera previews YUY2. The LED slider test changes it with the dialog
    // already open and expects the new value to count at once.
    int yuy2 = 0;
};

// Gives each test freshly reset fakes, its own main window and its own host. The program keeps
// these as globals, so SetUp registers them before a dialog opens and TearDown takes them back.
class DovranDialog : public ::testing::Test {
protected:
    // A window class name can be registered once per process module, so this runs once for the
    // suite and not per test.
    static void SetUpTestSuite() {
        dialog_test::InitControls();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DovranTestMain";
        RegisterClassW(&wc);
    }
    void SetUp() override {
        // Clears answers and calls left by the test before; a test then serves what it needs
        // before it calls Open.
        ostrel_fakes::Reset();
        SetUserPrompts(&m_prompts);
        SetDialogHost(&m_host);
        m_main = CreateWindowW(L"DovranTestMain", L"main", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetDovranMainWindow(m_main);
        // The vector is a global and outlives the fixture, so commands of an earlier test would
        // otherwise still be in it.
        g_mainCommands.clear();
    }
    // The dialog goes first, while the main window, prompts and host it was given still exist. The
    // registrations are then cleared because m_prompts and m_host die with the fixture.
    void TearDown() override {
        if (m_dialog) DestroyWindow(m_dialog);
        DestroyWindow(m_main);
        SetDovranMainWindow(nullptr);
        SetUserPrompts(nullptr);
        SetDialogHost(nullptr);
    }
    // Replaces the dialog of an earlier call, so a test can open again after serving other
    // answers. Creation sends WM_INITDIALOG before it returns: all that the dialog reads on
    // opening must be served beforehand and is in the log afterwards.
    HWND Open() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = dialog_test::Open(kResource, ExtensionUnitProcDovran);
        EXPECT_TRUE(m_dialog);
        return m_dialog;
    }
    HWND m_dialog = nullptr;
    HWND m_main = nullptr;
    fake::Prompts m_prompts;
    Yuy2Host m_host;
};

TEST_F(DovranDialog, OpeningReadsRangesFirmwareAndEveryControlInOrder) {
    Serve("GetVideoControlRange", 1, {0, 100, 10});
    HWND d = Open();
    // The whole log is compared, so an added, missing or reordered read fails. GetAutoFocusROIMode
    // is not served in this test, which is what leaves the focus controls disabled below.
    EXPECT_EQ(Log(), (Lines{"GetVideoControlRange(15)", "GetVideoControlRange(6)", "GetFirmwareVersion()",
                            "GetVideoControlRequest(15)", "GetVideoControlRequest(13)", "GetVideoControlRequest(9)",
                            "GetVideoControlRequest(8)", "GetVideoControlRequest(5)", "GetVideoControlRequest(12)",
                            "GetVideoControlRequest(7)", "GetVideoControlRequest(6)", "GetVideoControlRequest(11)",
                            "GetVideoControlRequest(10)", "GetVideoControlRequest(14)", "GetAutoFocusROIMode()"}));
    // The lists keep the order they were filled in.
    const struct {
        int list, count;
        const wchar_t* first;
    } lists[] = {{kAwbList, 9, L"Cloudy"}, {kAeList, 5, L"AE OFF"}, {kFlickerList, 4, L"Auto"},
                 {kLensList, 6, L"Infinity Position"}, {kCafList, 5, L"Macro Range"}, {kWindowList, 8, L"(Width/8) x (Height/8)"}};
    for (const auto& l : lists) {
        EXPECT_EQ(SendDlgItemMessageW(d, l.list, CB_GETCOUNT, 0, 0), l.count) << l.list;
        wchar_t text[64] = {};
        SendDlgItemMessageW(d, l.list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, l.first);
    }
    // The served range {0, 100, 10} is lowest, highest and step; the step becomes both the page
    // size and the line size.
    EXPECT_EQ(SendDlgItemMessageW(d, kLedBar, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendDlgItemMessageW(d, kLedBar, TBM_GETPAGESIZE, 0, 0), 10);
    EXPECT_EQ(SendDlgItemMessageW(d, kLedBar, TBM_GETLINESIZE, 0, 0), 10);
    // No AF window control: every focus-area and focus-mode control is disabled.
    for (int control : {kCenter, kCustom, kWindowLabel, kWindowList, kContinuous, kOneShot, kCafList, kCafLock, kLensList, kAfOff})
        EXPECT_FALSE(dialog_test::Enabled(d, control)) << control;
    EXPECT_EQ(dialog_test::TipsOf(d).size(), 18u);
}

// The fakes answer one value for every selector: each row shows what that value does to each control.
TEST_F(DovranDialog, TheReaderShowsEachValue) {
    // One row per answered value. Two columns are easy to misread: locks stands for both the white
    // balance and the exposure lock, set for any nonzero value here, while cafLock is inverted and
    // is clear for 1 alone.
    struct Case {
        uint32_t value;
        bool ledOn;
        const wchar_t* awb;
        bool locks;
        const wchar_t* ae;
        bool continuous, oneShot, afOff, lensEnabled;
        const wchar_t* flicker;
        const wchar_t* lens;
        bool cafLock;
    };
    // Codes and list positions differ. For 1 the white balance and lens lists show their first
    // entry, as they also do for 0, but the flicker list shows its second, 50HZ. The flicker list
    // has no entry for 6 and is left without a selection. Focus mode 0 marks both the continuous
    // and the off control.
    const Case cases[] = {
        {0, false, L"Cloudy", false, L"AE OFF", true, false, true, true, L"Auto", L"Infinity Position", true},
        {1, true, L"Cloudy", true, L"Center-weighted average", false, true, false, false, L"50HZ", L"Infinity Position", false},
        {6, true, L"Candlelight", true, L"Large area", true, false, false, false, L"<none>", L"Custom Position", true},
        {4, true, L"Cool White Fluorescent", true, L"Center-weighted average", false, false, false, true, L"Disable", L"Macro Position", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Removes the answers of the previous row before new ones are served; Open then replaces
        // that row's dialog.
        ostrel_fakes::Reset();
        Serve("GetVideoControlRange", 1, {0, 100, 1});
        Serve("GetVideoControlRequest", 1, {c.value});
        // Without a focus-area answer the lens list would be disabled in each row, and lensEnabled
        // could not be tested.
        Serve("GetAutoFocusROIMode", 1, {8});
        HWND d = Open();
        EXPECT_EQ(dialog_test::Checked(d, kLedOn), c.ledOn);
        EXPECT_EQ(dialog_test::Checked(d, kLedOff), !c.ledOn);
        EXPECT_EQ(dialog_test::Enabled(d, kLedBar), c.ledOn);
        EXPECT_EQ(dialog_test::Enabled(d, kLedCaption), c.ledOn);
        EXPECT_EQ(dialog_test::Text(d, kLedValue), std::to_wstring(c.value));
        EXPECT_EQ(dialog_test::ListText(d, kAwbList), c.awb);
        EXPECT_EQ(dialog_test::Checked(d, kAwbLock), c.locks);
        EXPECT_EQ(dialog_test::Checked(d, kAeLock), c.locks);
        EXPECT_EQ(dialog_test::ListText(d, kAeList), c.ae);
        if (c.value != 4) {  // 4 is no focus mode: the radios stay as created
            EXPECT_EQ(dialog_test::Checked(d, kContinuous), c.continuous);
            EXPECT_EQ(dialog_test::Checked(d, kOneShot), c.oneShot);
            EXPECT_EQ(dialog_test::Checked(d, kAfOff), c.afOff);
        }
        EXPECT_EQ(dialog_test::Enabled(d, kLensList), c.lensEnabled);
        EXPECT_EQ(dialog_test::ListText(d, kFlickerList), c.flicker);
        EXPECT_EQ(dialog_test::Text(d, kJpegValue), std::to_wstring(c.value));
        EXPECT_EQ(dialog_test::ListText(d, kLensList), c.lens);
        EXPECT_EQ(dialog_test::Checked(d, kCafLock), c.cafLock);
        // AF window mode 8: the custom area with its window size list.
        EXPECT_TRUE(dialog_test::Checked(d, kCustom));
        EXPECT_FALSE(dialog_test::Checked(d, kCenter));
        EXPECT_TRUE(dialog_test::Enabled(d, kWindowList));
        EXPECT_EQ(IsDovranCustomAreaChosen(), 1);
    }
    // The requests still answer 4 from the last row; just the focus area changes, so the
    // differences below come from it alone.
    Serve("GetAutoFocusROIMode", 1, {0});
    HWND d = Open();
    EXPECT_TRUE(dialog_test::Checked(d, kCenter));
    EXPECT_FALSE(dialog_test::Enabled(d, kWindowList));
    EXPECT_FALSE(dialog_test::Enabled(d, kWindowLabel));
    EXPECT_EQ(IsDovranCustomAreaChosen(), 0);
}

TEST_F(DovranDialog, EachControlSendsItsExportAndCode) {
    enum class Act { Click, Unclick, Choose };
    struct Case {
        int control;
        Act act;
        // The list entry for Act::Choose; the click actions ignore it.
        int index;
        Lines expected;
    };
    // The rows run in order on one dialog, so each starts from the state the rows before it left.
    // The codes do not follow one formula: white balance entry 8 sends 9, exposure entry 3 sends
    // 5, flicker entry 1 sends 1 but entry 3 sends 4. The continuous focus lock is inverted, so
    // checking it sends 0.
    const Case cases[] = {
        {kLedOff, Act::Click, 0, {"SetLedFlashValue(0)"}},
        {kLedOn, Act::Click, 0, {"SetLedFlashValue(5)"}},  // the slider stands at 0: the lowest brightness
        {kAwbList, Act::Choose, 0, {"SetAWBPresetMode(1)"}},
        {kAwbList, Act::Choose, 8, {"SetAWBPresetMode(9)"}},
        {kAeList, Act::Choose, 3, {"SetAEMeteringMode(5)"}},
        {kAeList, Act::Choose, 4, {"SetAEMeteringMode(6)"}},
        {kFlickerList, Act::Choose, 3, {"SetFlickerMode(4)"}},
        {kFlickerList, Act::Choose, 1, {"SetFlickerMode(1)"}},
        {kLensList, Act::Choose, 5, {"SetManualFocusPosition(6)"}},
        {kCafList, Act::Choose, 4, {"SetCAFScanRange(4)"}},
        {kWindowList, Act::Choose, 7, {}},  // kept for the next click
        {kAwbLock, Act::Click, 0, {"SetAWBLock(1)"}},
        {kAwbLock, Act::Unclick, 0, {"SetAWBLock(0)"}},
        {kAeLock, Act::Click, 0, {"SetAutoExpLock(1)"}},
        {kOneShot, Act::Click, 0, {"SetAutoFocusMode(1)", "GetVideoControlRequest(12)"}},
        {kContinuous, Act::Click, 0, {"SetAutoFocusMode(6)", "GetVideoControlRequest(12)"}},
        {kCafLock, Act::Click, 0, {"SetAFROICAFLockMode(0)"}},
        {kCafLock, Act::Unclick, 0, {"SetAFROICAFLockMode(1)"}},
        {kAfOff, Act::Click, 0, {"SetAutoFocusMode(0)"}},
        {kAfOff, Act::Unclick, 0, {"SetAutoFocusMode(6)"}},
        {kCenter, Act::Click, 0, {"SetAFROICenteredMode()"}},
        {kCustom, Act::Click, 0, {"SetAFROICustomMode(1,1,1,1)"}},  // no click yet: the first window
        {kOneShot, Act::Unclick, 0, {}},
    };
    HWND d = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Leaves each row with its own calls, so the comparison also shows that the control sent
        // nothing else.
        ostrel_fakes::ClearLog();
        switch (c.act) {
        case Act::Click: dialog_test::Click(d, c.control); break;
        case Act::Unclick: dialog_test::Click(d, c.control, false); break;
        case Act::Choose: dialog_test::Choose(d, c.control, c.index); break;
        }
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(DovranDialog, TheLedSliderSnapsToItsStepAndPausesTheRefresh) {
    Serve("GetVideoControlRange", 1, {0, 100, 10});
    Serve("GetVideoControlRequest", 1, {30});
    HWND d = Open();
    ostrel_fakes::ClearLog();
    // Drops what opening the dialog may have sent, so the commands checked below come from the
    // slider.
    g_mainCommands.clear();
    const int positions[] = {47, 0};
    HWND bar = GetDlgItem(d, kLedBar);
    SendMessageW(bar, TBM_SETPOS, TRUE, 47);
    SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 47), reinterpret_cast<LPARAM>(bar));
    // The position is rounded down to a multiple of the step 10, so 47 becomes 40. Both the thumb
    // and the text show the snapped value, while nothing is sent to the camera during tracking.
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(dialog_test::Text(d, kLedValue), L"40");
    EXPECT_TRUE(Log().empty());
    dialog_test::Drag(d, kLedBar, positions, 2);
    // The drag passes 47 and ends at 0. Just the end position is sent, and 0 means off, so the
    // radios switch and the slider is disabled.
    EXPECT_EQ(Log(), Lines{"SetLedFlashValue(0)"});
    EXPECT_TRUE(dialog_test::Checked(d, kLedOff));
    EXPECT_FALSE(dialog_test::Checked(d, kLedOn));
    EXPECT_FALSE(dialog_test::Enabled(d, kLedBar));
    ASSERT_FALSE(g_mainCommands.empty());
    EXPECT_EQ(g_mainCommands.back(), 171u);  // the refresh restarts after the drag
    // Each command before the last must be the pause, 172. Their number is left open, since
    // tracking may repeat it.
    for (size_t i = 0; i + 1 < g_mainCommands.size(); ++i) EXPECT_EQ(g_mainCommands[i], 172u);

    // While the camera previews YUY2 the main window hears nothing.
    m_host.yuy2 = 1;
    g_mainCommands.clear();
    dialog_test::Drag(d, kLedBar, positions, 2);
    SendMessageW(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(g_mainCommands.empty());
    m_host.yuy2 = 0;
    // The same handle is closed a second time, so the first close must not have destroyed the
    // window. Now that YUY2 is off, closing sends one 172 and no 171.
    SendMessageW(d, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_mainCommands, std::vector<WPARAM>{172});
}

TEST_F(DovranDialog, TheJpegSliderSendsOnceAtTheEnd) {
    HWND d = Open();
    ostrel_fakes::ClearLog();
    const int positions[] = {20, 50, 80};
    dialog_test::Drag(d, kJpegBar, positions, 3);
    // The drag delivers five scroll notifications: three while tracking, the final position and
    // the end. They must result in one call, and 80 is not snapped.
    EXPECT_EQ(Log(), Lines{"SetJPEGQValue(80)"});
    EXPECT_EQ(dialog_test::Text(d, kJpegValue), L"80");
}

TEST_F(DovranDialog, TheTimerTickMirrorsTheLed) {
    Serve("GetVideoControlRange", 1, {0, 100, 1});
    Serve("GetVideoControlRequest", 1, {60});
    HWND d = Open();
    Serve("GetVideoControlRequest", 1, {0});
    // Called directly in place of the main window's timer, since no message loop runs here.
    UpdateLEDControlDovran();
    EXPECT_TRUE(dialog_test::Checked(d, kLedOff));
    EXPECT_FALSE(dialog_test::Enabled(d, kLedBar));
    EXPECT_EQ(dialog_test::Text(d, kLedValue), L"60");  // kept while off
    Serve("GetVideoControlRequest", 1, {25});
    UpdateLEDControlDovran();
    EXPECT_TRUE(dialog_test::Checked(d, kLedOn));
    EXPECT_EQ(dialog_test::Text(d, kLedValue), L"25");
    EXPECT_TRUE(dialog_test::Enabled(d, kLedBar));
    // Return value 0 is the failure. It must not be taken for brightness 0, which would switch the
    // display to off.
    Serve("GetVideoControlRequest", 0);
    UpdateLEDControlDovran();  // a failed read changes nothing
    EXPECT_TRUE(dialog_test::Checked(d, kLedOn));
}

TEST_F(DovranDialog, AClickSetsTheFocusWindowAroundItClippedToTheFrame) {
    HWND d = Open();
    Serve("SetAFROICustomMode", 1);
    ostrel_fakes::ClearLog();
    // A click without a focus window still counts as handled and returns 1; 0 is kept for a failed
    // export, as the last check shows.
    EXPECT_EQ(SetAFROIManualValueDovran(100, 100, 1280, 720), 1);  // the camera has no AF window: nothing sent
    EXPECT_TRUE(ostrel_fakes::Calls("SetAFROICustomMode").empty());

    Serve("GetAutoFocusROIMode", 1, {8});
    // The list was disabled on opening, but Choose sends its messages directly and so still
    // reaches the dialog.
    dialog_test::Choose(d, kWindowList, 7);  // size 8: half a frame each way
    EXPECT_EQ(SetAFROIManualValueDovran(10, 700, 1280, 720), 1);
    dialog_test::Choose(d, kWindowList, 0);  // size 1: a sixteenth each way
    EXPECT_EQ(SetAFROIManualValueDovran(1279.5, 360, 1280, 720), 1);
    // The arguments are left, right, top, bottom. Size 8 reaches 640 by 360 each way: 10 - 640 is
    // clipped to 0, 10 + 640 gives 650, 700 - 360 gives 340, and 1060 is clipped to 719. Size 1
    // reaches 80 by 45: 1279.5 - 80 is cut to 1199, the right edge is clipped to 1279, and 360
    // gives 315 and 405.
    EXPECT_EQ(ostrel_fakes::Calls("SetAFROICustomMode"),
              (Lines{"SetAFROICustomMode(0,650,340,719)", "SetAFROICustomMode(1199,1279,315,405)"}));
    ostrel_fakes::ClearLog();
    dialog_test::Click(d, kCustom);  // the radio sends the last window again
    EXPECT_EQ(Log(), Lines{"SetAFROICustomMode(1199,1279,315,405)"});
    Serve("SetAFROICustomMode", 0);
    EXPECT_EQ(SetAFROIManualValueDovran(600, 300, 1280, 720), 0);
}

TEST_F(DovranDialog, SetDefaultRestoresThenReadsAgain) {
    HWND d = Open();
    dialog_test::Choose(d, kWindowList, 5);
    ostrel_fakes::ClearLog();
    Serve("GetAutoFocusROIMode", 1, {0});
    dialog_test::Command(d, kRestore, BN_CLICKED);
    const Lines log = Log();
    // Asserted, not expected, because front() and back() need a filled log. The count fits the
    // restore call, the 11 control requests and the focus-area read; the ranges and the firmware
    // version are not read again.
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log.front(), "RestoreDefaultValueDovran()");
    EXPECT_EQ(log.back(), "GetAutoFocusROIMode()");
    EXPECT_EQ(dialog_test::ListText(d, kWindowList), L"(Width/8) x (Height/8)");  // the size is 1 again
}

// The firmware block's texts; its build dates end at their terminator or at the block's end.
TEST_F(DovranDialog, FirmwareTextsComeFromTheBlock) {
    // The block holds one character or number per 32-bit element. The zeros it starts with also
    // terminate the ISP date copied in below without its terminator.
    std::vector<uint32_t> block(41, 0);
    const char ispDate[] = "Jan 12 2021";
    for (size_t i = 0; i < sizeof(ispDate) - 1; ++i) block[4 + i] = static_cast<uint8_t>(ispDate[i]);
    block[27] = 0x12;
    block[28] = 0x85;  // a signed byte
    block[32] = 3;
    block[33] = 7;
    for (size_t i = 34; i < 38; ++i) block[i] = 'A';  // no terminator before the numbers
    block[38] = 1;
    block[39] = 2;
    block[40] = 3;
    Serve("GetFirmwareVersion", 1, block);
    HWND d = Open();
    // 0x85 is 133 unsigned and 133 - 256 = -123 as a signed byte; sign extension makes its
    // hexadecimal form 0xffffff85.
    EXPECT_EQ(dialog_test::Text(d, kIspVersion), L"0x12.0xffffff85(18.-123) \r\n");
    EXPECT_EQ(dialog_test::Text(d, kIspDate), L"Jan 12 2021 \r\n");
    EXPECT_EQ(dialog_test::Text(d, kCx3Version), L"3.7 \r\n");
    // With no zero after the four letters, the date runs on through the elements 1, 2 and 3 and
    // stops at the block's end. The same three elements are then printed as numbers, " 1 23". The
    // space after \x03 also ends that escape, which would otherwise take in following hex digits.
    EXPECT_EQ(dialog_test::Text(d, kCx3Date), L"AAAA\x01\x02\x03 1 23 \r\n");
    // A failed read shows the block read before.
    Serve("GetFirmwareVersion", 0);
    // Open destroys the first dialog, so the block that is shown again must be kept outside the
    // dialog window.
    d = Open();
    EXPECT_EQ(dialog_test::Text(d, kCx3Version), L"3.7 \r\n");
}

TEST_F(DovranDialog, TheRemovalOfTheCameraEndsTheDialogThroughItsOwnHandle) {
    HWND d = Open();
    CloseExtensionUnitDialogDovran();
    // The second call finds the handle already cleared and must do nothing.
    CloseExtensionUnitDialogDovran();
    // Ending the dialog leaves its window in existence, so TearDown can still destroy it.
    EXPECT_TRUE(IsWindow(d));
    EXPECT_EQ(g_hExtensionUnitDlg, nullptr);
}

}  // namespace
