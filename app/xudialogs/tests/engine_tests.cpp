// The dialog engine, driven in-process through a synthetic dialog that has one feature of every
// control pattern, bound to fake exports that log each call.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "hidctl_fakes.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace fake {
// The position of a name is the template argument of fake::Set and fake::Get, so kFeatures depends
// on this order. For instance fake::Set<8> logs "SetFlicker" and fake::Get<9> logs "GetFlicker". A
// name put in the middle shifts the later numbers and would bind features to the wrong exports;
// add new pairs in a way that leaves the existing indices alone.
const char* const kNames[] = {
    "SetSceneMode", "GetSceneMode", "SetLock", "GetLock", "SetFlip", "GetFlip", "SetBurst", "GetBurst",
    "SetFlicker", "GetFlicker", "SetQFactor", "GetQFactor", "SetWide", "GetWide", "SetExposure", "GetExposure",
    "SetExpRoi", "GetExpRoi", "SetFace", "GetFace", "SetSmile", "GetSmile", "SetHdr", "GetHdr",
    "SetAfm", "GetAfm", "SetFocusMode", "GetFocusMode", "SetStream", "GetStream", "RestoreDefault",
};
}  // namespace fake

namespace {

using namespace xudialogs;
using namespace dialog_test;
using fake::Camera;

// Each entry holds a control id, the code sent for it and a label. With an id the entry stands for
// a radio: clicking 3002 sends 12. With id 0 and a label, as in the tables below, it is a line of
// a list.
const Choice kScene[] = {{3001, 1, nullptr}, {3002, 12, nullptr}};
const Choice kBurst[] = {{0, 1, L"1"}, {0, 2, L"2"}, {0, 3, L"3"}, {0, 4, L"4"}, {0, 5, L"5"}};
// The last code differs from its place in the list: "Disable" is at index 3 but sends 4. A test
// that chooses index 3 therefore tells a code taken from the table from a bare index.
const Choice kFlicker[] = {{0, 0, L"Auto"}, {0, 1, L"50HZ"}, {0, 2, L"60HZ"}, {0, 4, L"Disable"}};
const Choice kSizes[] = {{0, 1, L"1"}, {0, 2, L"2"}, {0, 3, L"3"}, {0, 4, L"4"},
                         {0, 5, L"5"}, {0, 6, L"6"}, {0, 7, L"7"}, {0, 8, L"8"}};
// Codes double while indices count up, so index 2 sends 4 and index 3 sends 8.
const Choice kHdr[] = {{0, 1, L"1"}, {0, 2, L"2"}, {0, 4, L"4"}, {0, 8, L"8"}};
// One table mixes two radios, with codes 3 and 0, and two list lines, with codes 1 and 2. A served
// value of 2 matches no radio here, so it has to check the Manual radio 3052 and select "60 Hz" in
// list 3054.
const Choice kAfm[] = {{3050, 3, nullptr}, {3051, 0, nullptr}, {0, 1, L"50 Hz"}, {0, 2, L"60 Hz"}};
const Choice kStream[] = {{3060, 0, nullptr}, {3061, 1, nullptr}};
const int kExposureControls[] = {3025, 3026};

// The arguments are indices into fake::kNames. The two strings are just those digits, such as L"6"
// and L"7", while the names in the log come from kNames through the adapters.
#define ADAPT(set, get) L"" #set, L"" #get, fake::Set<set>, fake::Get<get>
// The place of an entry is also its index in the arrays of g_state: the tests read comboIndex[3]
// for the burst list and comboIndex[11] for the HDR list. Inserting an entry above these moves
// both. RestoreButton has a setter without a getter, and the firmware and close buttons have
// neither.
const FeatureSpec kFeatures[] = {
    {Pattern::RadioChoice, ADAPT(0, 1), {}, kScene, 2, 0, 0, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::CheckBox, ADAPT(2, 3), {3005}, nullptr, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::FlipPair, ADAPT(4, 5), {3010, 3011}, nullptr, 0, 0, 0, 0, {0, 1, 2, 3}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::NumberCombo, ADAPT(6, 7), {3015}, kBurst, 5, 0, 0, kResetOnRestore, {}, 0, 1, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::NamedCombo, ADAPT(8, 9), {3016}, kFlicker, 4, 0, 0, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::ValueTrackbar, ADAPT(10, 11), {3020, 3021}, nullptr, 0, 10, 96, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::ValueTrackbar, ADAPT(12, 13), {3022, 3023}, nullptr, 0, 100, 100000, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::CheckedEdit, ADAPT(14, 15), {3025, 3026}, nullptr, 0, 8000, 1000000, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::RoiGroup, ADAPT(16, 17), {3030, 3031, 3032, 3033}, kSizes, 8, 0, 0, kResetOnRestore, {}, 0, 1, nullptr,
     kExposureControls, 2, nullptr, nullptr},
    {Pattern::DetectionGroup, ADAPT(18, 19), {3035, 3036, 3037, 3038}, nullptr, 0, 0, 0, 0, {}, 0, 0,
     L"The last part of the frame will be replaced by face data.", nullptr, 0, nullptr, nullptr},
    {Pattern::DetectionGroup, ADAPT(20, 21), {3040, 3041, 3042, 0}, nullptr, 0, 0, 0, kSmile, {}, 0, 0,
     L"The last part of the frame will be replaced by smile data.", nullptr, 0, nullptr, nullptr},
    {Pattern::HdrGroup, ADAPT(22, 23), {3045, 3046, 3047, 3048, 3049}, kHdr, 4, 0, 0, kResetOnRestore, {}, 0, 1, nullptr,
     nullptr, 0, nullptr, nullptr},
    {Pattern::AntiFlickerGroup, ADAPT(24, 25), {3050, 3051, 3052, 3053, 3054}, kAfm, 4, 0, 0, kKeepStatus, {}, 0, 1,
     nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::FocusModeGroup, ADAPT(26, 27), {3055, 3056, 3057}, nullptr, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::StreamModeGroup, ADAPT(28, 29), {}, kStream, 2, 0, 0, 0, {}, 0, 0, L"Frames will be out on PIN 5.",
     nullptr, 0, nullptr, nullptr},
    {Pattern::FirmwareButton, nullptr, nullptr, nullptr, nullptr, {3065}, nullptr, 0, 0, 0, kKeepStatus, {}, 0, 0,
     nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::RestoreButton, L"RestoreDefault", nullptr, fake::Set<30>, nullptr, {3066}, nullptr, 0, 0, 0, 0, {}, 0, 0,
     nullptr, nullptr, 0, nullptr, nullptr},
    {Pattern::CloseButton, nullptr, nullptr, nullptr, nullptr, {3067}, nullptr, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr, 0,
     nullptr, nullptr},
};
#undef ADAPT

// Lives outside any window, so what the engine keeps here survives closing and reopening the
// dialog within a test. SetUp replaces it between tests.
ExtensionUnitDialogState g_state;
// The feature count is computed from the array, so a new entry in kFeatures needs no change here.
// 3027 is the control whose text and colour the tests check as the status line.
const DialogSpec kSpec = {L"Synthetic", L"SetCurrentValueSynthetic", 999, kFeatures,
                          static_cast<int>(sizeof(kFeatures) / sizeof(kFeatures[0])), 3027, true, &g_state,
                          nullptr, 0};

// Windows takes a plain function pointer with no room for a spec, so this function ties kSpec to
// the window and passes the messages on to the engine.
INT_PTR CALLBACK SyntheticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunExtensionUnitDialog(kSpec, dialog, message, wParam, lParam);
}

// Each test gets a fresh g_state, an empty camera and its own prompts and host. A test serves
// camera answers first, then opens the dialog, because the reader asks for them during opening; it
// then drives controls and compares the log.
class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitControls(); }
    void SetUp() override {
        // Kept list indices and region values would otherwise carry over from the test before and
        // change what the first click sends.
        g_state = ExtensionUnitDialogState();
        xudialogs::ResetClickState();
        Camera::Get().Reset();
        SetUserPrompts(&m_prompts);
        SetDialogHost(&m_host);
        hidctl_fakes::Reset();  // the firmware button calls hidctl's export: here its fake
        hidctl_fakes::Serve("ReadFirmwareVersion", 1, {1, 2, 3, 4});
    }
    void TearDown() override {
        // The window goes first, while the prompts and host of this test are still installed; both
        // are members that die with the fixture, hence the two resets to null after it.
        Close();
        SetUserPrompts(nullptr);
        SetDialogHost(nullptr);
    }
    // Overwrites m_dialog without closing an earlier window, so a test that opens twice calls
    // Close in between.
    HWND OpenDialog() {
        m_dialog = Open(9001, SyntheticProc);
        return m_dialog;
    }
    // Clearing the handle lets TearDown call this again after a test has already closed its
    // dialog.
    void Close() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = nullptr;
    }
    std::vector<std::string> Calls(const char* name) { return Camera::Get().Calls(name); }
    // Sends the message a static control sends its parent before painting, with a memory DC in
    // place of the screen. The dialog procedure's result for WM_CTLCOLORSTATIC comes back directly
    // as the brush, and the text colour it chose stays in the DC.
    COLORREF StatusColour(HWND dialog, INT_PTR* brush) {
        HDC dc = CreateCompatibleDC(nullptr);
        *brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, 3027)));
        // The colour must be read before the DC is deleted, since it is stored there.
        const COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }

    fake::Prompts m_prompts;
    fake::Host m_host;
    HWND m_dialog = nullptr;
};

TEST_F(EngineTest, CameraThatAnswersNothingStillOpensTheDialog) {
    // Silences the Gets alone; a Set would still succeed and be logged, so the loop at the end can
    // catch one sent by mistake while opening.
    Camera::Get().Silence();
    HWND d = OpenDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(g_hExtensionUnitDlg, d);
    for (int id : {3001, 3002, 3030, 3031, 3035, 3036, 3045, 3046, 3047, 3050, 3051, 3052, 3055, 3056, 3060, 3061})
        EXPECT_FALSE(Checked(d, id)) << id;
    EXPECT_EQ(Text(d, 3021), L"");
    EXPECT_EQ(Text(d, 3025), L"");
    // With no value to show, each trackbar rests at the minimum of its range in kFeatures, 10 here
    // and 100 for the wide one.
    EXPECT_EQ(SendDlgItemMessageW(d, 3020, TBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(SendDlgItemMessageW(d, 3022, TBM_GETPOS, 0, 0), 100);
    // Every feature was asked once, and nothing was set.
    for (const std::string& call : Camera::Get().Log()) EXPECT_EQ(call.rfind("Get", 0), 0u) << call;
}

// Serves one answer per getter before opening, then checks that the reader turned each into marks,
// texts, positions and enabled states.
TEST_F(EngineTest, ReaderReflectsEveryPattern) {
    Camera& cam = Camera::Get();
    cam.Serve("GetSceneMode", 1, {12});
    cam.Serve("GetLock", 1, {1});
    // The flip codes run from 0 to 3 for the two boxes together, so 3 has to check both 3010 and
    // 3011.
    cam.Serve("GetFlip", 1, {3});
    cam.Serve("GetBurst", 1, {3});
    cam.Serve("GetFlicker", 1, {4});
    cam.Serve("GetQFactor", 1, {50});
    // Above 65535, so a value squeezed through 16 bits on the way to the bar or its label would
    // show up as a different number.
    cam.Serve("GetWide", 1, {70000});
    cam.Serve("GetExposure", 1, {12345});
    // Mode 2, position 10 and 20, window size 5. The mode checks radio 3031 and enables the size
    // list, and the size also reaches g_uAEWindowSize.
    cam.Serve("GetExpRoi", 1, {2, 10, 20, 5});
    cam.Serve("GetFace", 1, {1, 1, 0});
    // Switched off with its option set: the off radio 3041 is checked and the option box 3042 is
    // disabled. The face group above covers the opposite case, on with its boxes enabled.
    cam.Serve("GetSmile", 1, {0, 1});
    cam.Serve("GetHdr", 1, {3, 4});
    cam.Serve("GetAfm", 1, {2});
    cam.Serve("GetFocusMode", 1, {2});
    cam.Serve("GetStream", 1, {1});
    HWND d = OpenDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(Checked(d, 3002));
    EXPECT_FALSE(Checked(d, 3001));
    EXPECT_TRUE(Checked(d, 3005));
    EXPECT_TRUE(Checked(d, 3010));
    EXPECT_TRUE(Checked(d, 3011));
    EXPECT_EQ(ListText(d, 3015), L"3");
    EXPECT_EQ(ListText(d, 3016), L"Disable");
    EXPECT_EQ(Text(d, 3021), L"50");
    EXPECT_EQ(SendDlgItemMessageW(d, 3020, TBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(SendDlgItemMessageW(d, 3022, TBM_GETRANGEMAX, 0, 0), 100000);
    EXPECT_EQ(SendDlgItemMessageW(d, 3022, TBM_GETPOS, 0, 0), 70000);
    EXPECT_EQ(Text(d, 3023), L"70000");
    EXPECT_EQ(Text(d, 3025), L"12345");
    EXPECT_TRUE(Checked(d, 3031));
    EXPECT_EQ(ListText(d, 3033), L"5");
    EXPECT_TRUE(Enabled(d, 3033));
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 5);
    EXPECT_TRUE(Checked(d, 3035));
    EXPECT_TRUE(Checked(d, 3037));
    EXPECT_FALSE(Checked(d, 3038));
    EXPECT_TRUE(Enabled(d, 3038));
    EXPECT_TRUE(Checked(d, 3041));
    EXPECT_FALSE(Enabled(d, 3042));
    EXPECT_TRUE(Checked(d, 3047));
    EXPECT_EQ(ListText(d, 3049), L"4");
    EXPECT_TRUE(Checked(d, 3052));
    EXPECT_EQ(ListText(d, 3054), L"60 Hz");
    EXPECT_TRUE(Checked(d, 3056));
    EXPECT_TRUE(Enabled(d, 3057));
    EXPECT_TRUE(Checked(d, 3061));
}

TEST_F(EngineTest, ValueOfNoEntryLeavesListAndKeptIndex) {
    // The first opening finds 2 in kBurst at index 1, which is what g_state keeps. The second
    // opening gets 9, which no entry has, and must leave both the kept index 1 and the kept value
    // 2 as they were.
    Camera::Get().Serve("GetBurst", 1, {2});
    HWND d = OpenDialog();
    EXPECT_EQ(ListText(d, 3015), L"2");
    Close();
    Camera::Get().Serve("GetBurst", 1, {9});
    Camera::Get().Serve("GetExpRoi", 1, {3, 0, 0, 0});
    d = OpenDialog();
    EXPECT_EQ(ListText(d, 3015), L"<none>");  // a fresh list, not index 8
    EXPECT_EQ(g_state.comboIndex[3], 1);
    EXPECT_EQ(g_state.value[3], 2u);
    // Mode 3 disables the whole region group and the controls the dialog names with it.
    for (int id : {3030, 3031, 3032, 3033, 3025, 3026}) EXPECT_FALSE(Enabled(d, id)) << id;
}

TEST_F(EngineTest, DragSendsOnceWithTheFinalValue) {
    HWND d = OpenDialog();
    Camera::Get().ClearLog();
    // The steps before 96 are there to prove that they send nothing: one drag gives one call, with
    // the last value.
    const int path[] = {20, 40, 60, 96};
    Drag(d, 3020, path, 4);
    EXPECT_EQ(Calls("SetQFactor"), std::vector<std::string>{"SetQFactor(96,0,0,0)"});
    EXPECT_EQ(Text(d, 3021), L"96");
    // A range above 32767 keeps its values whole.
    const int wide[] = {40000, 99999};
    // 99999 does not fit the 16-bit position carried by a thumb message, so the expected call
    // holds only if the value is taken from the trackbar itself.
    Drag(d, 3022, wide, 2);
    EXPECT_EQ(Calls("SetWide"), std::vector<std::string>{"SetWide(99999,0,0,0)"});
    // A keyboard step sends once, on the end-of-tracking that follows it.
    HWND bar = GetDlgItem(d, 3020);
    // TBM_SETPOS moves the thumb without telling the parent, so the notifications that a key press
    // would cause are sent by hand below.
    SendMessageW(bar, TBM_SETPOS, TRUE, 95);
    SendMessageW(d, WM_HSCROLL, TB_LINEUP, reinterpret_cast<LPARAM>(bar));
    // The one call counted here is still that of the drag; TB_LINEUP has added none.
    EXPECT_EQ(Calls("SetQFactor").size(), 1u);
    SendMessageW(d, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(Calls("SetQFactor").back(), "SetQFactor(95,0,0,0)");
}

TEST_F(EngineTest, CheckedEditRangeAndStatus) {
    struct Case {
        const wchar_t* typed;
        bool sent;
        const wchar_t* status;
    };
    // Both limits of the 8000 to 1000000 range are accepted and the values one step outside are
    // refused, as is an empty box.
    const Case cases[] = {
        {L"7999", false, L"Invalid Input"}, {L"1000001", false, L"Invalid Input"}, {L"", false, L"Invalid Input"},
        {L"8000", true, L"Success"},        {L"1000000", true, L"Success"},
    };
    // Gives the engine a value to put back after refused input; the loop expects 20000 in the box
    // each time.
    Camera::Get().Serve("GetExposure", 1, {20000});
    HWND d = OpenDialog();
    for (const Case& c : cases) {
        Camera::Get().ClearLog();
        SetDlgItemTextW(d, 3025, c.typed);
        Command(d, 3026, BN_CLICKED);
        EXPECT_EQ(Text(d, 3027), c.status) << c.typed;
        INT_PTR brush = 0;
        EXPECT_EQ(StatusColour(d, &brush), c.sent ? kStatusGreen : kStatusRed) << c.typed;
        EXPECT_EQ(brush, reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
        if (c.sent) {
            // The expected argument is picked from the first typed character and knows just the
            // two accepted values, so another accepted case needs this expression changed too.
            EXPECT_EQ(Calls("SetExposure"), std::vector<std::string>{"SetExposure(" + std::string(c.typed[0] == L'8' ? "8000" : "1000000") + ",0,0,0)"});
        } else {
            EXPECT_TRUE(Calls("SetExposure").empty()) << c.typed;
            EXPECT_EQ(Text(d, 3025), L"20000") << c.typed;  // the camera's value is back
        }
    }
    // The input is valid from here on and the camera refuses it, which gives "Failed" rather than
    // "Invalid Input", in the same red.
    Camera::Get().Serve("SetExposure", 0);
    SetDlgItemTextW(d, 3025, L"9000");
    Command(d, 3026, BN_CLICKED);
    EXPECT_EQ(Text(d, 3027), L"Failed");
    INT_PTR brush = 0;
    EXPECT_EQ(StatusColour(d, &brush), kStatusRed);
    // Other statics keep their default colours.
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(d, 3021)));
    EXPECT_NE(GetTextColor(dc), kStatusRed);
    DeleteDC(dc);
}

TEST_F(EngineTest, ActionsClearSuccessAndRadiosResend) {
    HWND d = OpenDialog();
    SetDlgItemTextW(d, 3025, L"8000");
    Command(d, 3026, BN_CLICKED);
    ASSERT_EQ(Text(d, 3027), L"Success");
    const int path[] = {30};
    Drag(d, 3020, path, 1);
    EXPECT_EQ(Text(d, 3027), L"");
    // Puts "Success" back after the drag has cleared it, so that the radio click next has
    // something to clear.
    Command(d, 3026, BN_CLICKED);
    Click(d, 3002);
    EXPECT_EQ(Text(d, 3027), L"");
    Click(d, 3002);  // already checked: sends its code again
    EXPECT_EQ(Calls("SetSceneMode"), (std::vector<std::string>{"SetSceneMode(12,0,0,0)", "SetSceneMode(12,0,0,0)"}));
    // A notification of an unchecked radio sends nothing.
    Click(d, 3001, false);
    EXPECT_EQ(Calls("SetSceneMode").size(), 2u);
    // Actions marked to keep the status leave it.
    Command(d, 3026, BN_CLICKED);
    // The anti-flicker feature carries kKeepStatus, unlike the scene radios and the trackbar
    // above.
    Click(d, 3051);
    EXPECT_EQ(Text(d, 3027), L"Success");
}

TEST_F(EngineTest, CheckFlipAndLists) {
    HWND d = OpenDialog();
    Click(d, 3005, true);
    Click(d, 3005, false);
    EXPECT_EQ(Calls("SetLock"), (std::vector<std::string>{"SetLock(1,0,0,0)", "SetLock(0,0,0,0)"}));
    Click(d, 3010, true);
    Click(d, 3011, true);
    Click(d, 3010, false);
    // The code is built from both boxes, not from the one clicked: first alone 1, both 3, and
    // after the first is cleared the second alone 2.
    EXPECT_EQ(Calls("SetFlip"), (std::vector<std::string>{"SetFlip(1,0,0,0)", "SetFlip(3,0,0,0)", "SetFlip(2,0,0,0)"}));
    // Index 3 sends 4 in both lists, but by different entries: the fourth number of kBurst and
    // "Disable" in kFlicker.
    Choose(d, 3015, 3);
    Choose(d, 3016, 3);
    Command(d, 3015, CBN_DROPDOWN);  // other notifications do nothing
    EXPECT_EQ(Calls("SetBurst"), std::vector<std::string>{"SetBurst(4,0,0,0)"});
    EXPECT_EQ(Calls("SetFlicker"), std::vector<std::string>{"SetFlicker(4,0,0,0)"});
}

TEST_F(EngineTest, RoiGroupKeepsWindowSizeAcrossOpenings) {
    g_state.roiX = 0;
    HWND d = OpenDialog();
    // Set while the dialog is open, so the calls below show that a click uses the position held in
    // g_state at that moment. Mode 2 carries it along with the window size, while mode 1 sends
    // zeros.
    g_state.roiX = 40;
    g_state.roiY = 50;
    Click(d, 3031);
    Choose(d, 3033, 4);
    Click(d, 3030);
    EXPECT_EQ(Calls("SetExpRoi"),
              (std::vector<std::string>{"SetExpRoi(2,40,50,1)", "SetExpRoi(2,40,50,5)", "SetExpRoi(1,0,0,0)"}));
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_FALSE(Enabled(d, 3033));
    Close();
    Camera::Get().ClearLog();
    // No GetExpRoi answer is served, so the size 5 seen after this opening can come only from the
    // index kept in g_state.
    d = OpenDialog();
    Click(d, 3031);
    EXPECT_EQ(ListText(d, 3033), L"5");
    EXPECT_EQ(Calls("SetExpRoi"), std::vector<std::string>{"SetExpRoi(2,40,50,5)"});
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 5);
}

TEST_F(EngineTest, DetectionGroupsAndNotice) {
    HWND d = OpenDialog();
    Click(d, 3035);
    EXPECT_TRUE(Enabled(d, 3037));
    Click(d, 3037, true);
    Click(d, 3038, true);
    Click(d, 3036);
    EXPECT_FALSE(Enabled(d, 3038));
    // Each click sends the whole group: the on or off code, then the two boxes. Switching off
    // disables the boxes but keeps their marks, hence (0,1,1,0) at the end.
    EXPECT_EQ(Calls("SetFace"), (std::vector<std::string>{"SetFace(1,0,0,0)", "SetFace(1,1,0,0)", "SetFace(1,1,1,0)",
                                                          "SetFace(0,1,1,0)"}));
    // Four clicks sent a call with just one notice, so changing an option or switching off does
    // not repeat it.
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"The last part of the frame will be replaced by face data.");
    EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
    EXPECT_EQ(m_prompts.messages[0].owner, d);
    Click(d, 3040);
    Click(d, 3042, true);
    EXPECT_EQ(Calls("SetSmile"), (std::vector<std::string>{"SetSmile(1,0,0,0)", "SetSmile(1,1,0,0)"}));
    EXPECT_EQ(m_prompts.messages.size(), 2u);
}

TEST_F(EngineTest, HdrAntiFlickerFocusAndStreamGroups) {
    HWND d = OpenDialog();
    Click(d, 3045);
    EXPECT_FALSE(Enabled(d, 3049));
    Click(d, 3047);
    EXPECT_TRUE(Enabled(d, 3049));
    Choose(d, 3049, 3);
    Click(d, 3046);
    // The level travels with each mode, even while its list is disabled: it starts as 1, becomes 8
    // when index 3 is chosen, and mode 2 still carries that 8.
    EXPECT_EQ(Calls("SetHdr"),
              (std::vector<std::string>{"SetHdr(1,1,0,0)", "SetHdr(3,1,0,0)", "SetHdr(3,8,0,0)", "SetHdr(2,8,0,0)"}));

    Click(d, 3052);  // the first Manual of a run sends 50 Hz
    Choose(d, 3054, 1);
    Click(d, 3050);
    Click(d, 3051);
    EXPECT_EQ(Calls("SetAfm"), (std::vector<std::string>{"SetAfm(1,0,0,0)", "SetAfm(2,0,0,0)", "SetAfm(3,0,0,0)",
                                                         "SetAfm(0,0,0,0)"}));
    EXPECT_FALSE(Enabled(d, 3054));

    Click(d, 3056);
    EXPECT_TRUE(Enabled(d, 3057));
    // The button sends the code of the radio that is checked, so 2 appears twice in the calls
    // expected below.
    Command(d, 3057, BN_CLICKED);
    Click(d, 3055);
    EXPECT_FALSE(Enabled(d, 3057));
    Click(d, 3055, false);  // clicked but not checked: only enables Trigger
    EXPECT_TRUE(Enabled(d, 3057));
    EXPECT_EQ(Calls("SetFocusMode"),
              (std::vector<std::string>{"SetFocusMode(2,0,0,0)", "SetFocusMode(2,0,0,0)", "SetFocusMode(1,0,0,0)"}));

    Click(d, 3061);
    Click(d, 3060);
    EXPECT_EQ(Calls("SetStream"), (std::vector<std::string>{"SetStream(1,0,0,0)", "SetStream(0,0,0,0)"}));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Frames will be out on PIN 5.");
    // Served after the opening and the two good clicks, so the message count of 1 is the baseline
    // for the refused one.
    Camera::Get().Serve("SetStream", 0);
    Click(d, 3061);  // a failed Trigger shows no notice
    EXPECT_EQ(m_prompts.messages.size(), 1u);
}

TEST_F(EngineTest, FirmwareRestoreAndClose) {
    m_host.serial = L"A1B2";
    HWND d = OpenDialog();
    Command(d, 3065, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 1.2.3.4\n      Serial Number = A1B2");
    EXPECT_EQ(m_prompts.messages[0].owner, d);

    // Moves two lists that carry kResetOnRestore off their first line, to "5" and "4", so that the
    // reset after a successful restore can be seen.
    Choose(d, 3015, 4);
    Click(d, 3047);
    Choose(d, 3049, 2);
    SetDlgItemTextW(d, 3025, L"8000");
    Command(d, 3026, BN_CLICKED);
    Camera::Get().Serve("RestoreDefault", 0);
    Camera::Get().ClearLog();
    Command(d, 3066, BN_CLICKED);
    // The parentheses are empty because this export is called without input values, and the fake
    // then logs no arguments.
    EXPECT_EQ(Camera::Get().Log(), std::vector<std::string>{"RestoreDefault()"});  // no re-read
    EXPECT_EQ(Text(d, 3027), L"Success");  // a failed restore is only logged

    Camera::Get().Serve("RestoreDefault", 1);
    SetDlgItemTextW(d, 3025, L"8000");
    Command(d, 3026, BN_CLICKED);
    Camera::Get().ClearLog();
    Command(d, 3066, BN_CLICKED);
    EXPECT_GT(Calls("GetSceneMode").size(), 0u);  // the reader ran again
    // The burst and HDR getters are not served, so the reader cannot supply these values; the
    // lists are back on their first line through the reset itself.
    EXPECT_EQ(ListText(d, 3015), L"1");
    EXPECT_EQ(ListText(d, 3049), L"1");
    EXPECT_EQ(g_state.comboIndex[11], 0);
    EXPECT_EQ(Text(d, 3027), L"");

    Command(d, 3067, BN_CLICKED);
    // Tests visibility and not existence, as the button may hide the window without destroying it;
    // Close in TearDown deals with the handle.
    EXPECT_FALSE(IsWindowVisible(d));
}

}  // namespace
