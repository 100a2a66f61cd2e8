// The capture settings dialogs created from their templates in the test process, against a
// recorded capture engine: what opening, Apply, OK and Cancel do.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "command_fixture.h"
#include "ostrel_testing/window_pixels.h"
#include "program_resource.h"
#include "shell/capture_settings.h"

namespace {

using shell::StillEntry;
using shell::StreamFormat;
using Texts = std::vector<std::wstring>;

// Stands in for the capture engine behind the dialogs. What it answers comes from public fields
// that a test fills before it opens a dialog; what it is told to do is appended to a list or
// counted, so a test can check the order and the number of requests afterwards.
class FakeSettingsEngine final : public shell::CaptureSettingsEngine {
public:
    void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) override {
        // The buffer takes five characters and the terminator, so RGB24 just fits; wcscpy_s treats
        // a longer name as an invalid parameter.
        wcscpy_s(name, currentName.c_str());
        *width = currentWidth;
        *height = currentHeight;
    }
    std::vector<StillEntry> GetStillProperties() override { return stills; }
    void SetStillFormat(int width, int height, const wchar_t* name) override {
        // Name and size go into one string, such as "YUY2 640x480", so one comparison checks both
        // and that they came in the same call.
        applied.push_back(std::wstring(name) + L" " + shell::SizeText(width, height));
    }
    void SetStillFormatFileExtension(const wchar_t* text) override { extensions.emplace_back(text); }
    void GetStillResolution(int* width, int* height) override {
        *width = currentWidth;
        *height = currentHeight;
    }
    void StopAndTearDownGraph() override { ++tornDown; }
    bool RebuildAndStartGraph() override {
        ++rebuilt;
        return true;
    }
    bool SourceReaderPreview() override { return false; }
    std::vector<StreamFormat> GetCameraProperties() override { return streams; }
    bool GetCurrentCameraProperties(StreamFormat* current) override {
        // With no streams the call fails and leaves the output untouched. Otherwise the first
        // stream counts as the current one, so the order a test lists them in decides what the
        // dialog preselects.
        if (streams.empty()) return false;
        *current = streams.front();
        return true;
    }
    void ChangeResolution(uint32_t width, uint32_t height, uint32_t rate, uint32_t index) override {
        // The four arguments become size@rate/index: 3840, 2160, 15 and 2 are recorded as
        // "3840x2160@15/2".
        changes.push_back(shell::SizeText(static_cast<int>(width), static_cast<int>(height)) + L"@" +
                          std::to_wstring(rate) + L"/" + std::to_wstring(index));
    }
    bool BrowseForFolder(HWND, wchar_t (&folder)[MAX_PATH]) override {
        // An empty folder plays the user cancelling the folder browser: the result is false and
        // the caller's buffer stays as it was.
        if (browsed.empty()) return false;
        wcscpy_s(folder, browsed.c_str());
        return true;
    }
    void SetStillPath(const wchar_t* folder) override { stillPaths.emplace_back(folder); }

    std::wstring currentName = L"MJPG";
    int currentWidth = 1920, currentHeight = 1080;
    std::vector<StillEntry> stills;
    std::vector<StreamFormat> streams;
    std::wstring browsed;
    Texts applied, extensions, changes, stillPaths;
    int tornDown = 0, rebuilt = 0;
};

// Starts the shell before each test, so the dialogs have a main window as owner, and drives them
// through the messages a user's actions would cause.
class SettingsDialogTest : public shell_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        Start();
    }
    // The dialog is created modeless, so the call returns to the test instead of entering a modal
    // loop. WM_INITDIALOG has been handled by then, so the combos can be read at once.
    HWND Open(int resource, DLGPROC procedure) {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), g_hMainWnd, procedure, 0);
        EXPECT_TRUE(dialog) << resource;
        return dialog;
    }
    Texts Entries(HWND dialog, int id) {
        Texts out;
        const int n = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // CB_GETLBTEXT is given no buffer size, so an entry must stay below 64 characters or
            // it would overrun this array.
            wchar_t text[64] = {};
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    std::wstring Selected(HWND dialog, int id) {
        const LRESULT i = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
        // No selection is reported as empty text.
        if (i == CB_ERR) return L"";
        wchar_t text[64] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Picks an entry as a user would. CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is
    // sent by hand; without it the dialog would not react to the new choice.
    void Choose(HWND dialog, int id, const std::wstring& text) {
        const LRESULT i = SendDlgItemMessageW(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
        // A fatal assertion leaves only this helper; the calling test goes on with the old
        // selection.
        ASSERT_NE(i, CB_ERR) << text;
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, i, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // The command goes straight to the dialog and is handled before the call returns. It does not
    // pass through the button, so a disabled button would not stop it.
    void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Runs the posted close; true when the dialog ended.
    bool Closed(HWND dialog) {
        shell_test::Pump(50);
        // EndDialog hides a modeless dialog without destroying it, so a hidden window counts as
        // ended just as a destroyed one does. The next step destroys whatever is left, even after
        // a failure, so that no dialog reaches the next test.
        const bool ended = !IsWindowVisible(dialog) || !IsWindow(dialog);
        if (IsWindow(dialog)) DestroyWindow(dialog);
        return ended;
    }

    FakeSettingsEngine m_engine;
    // Declared after m_engine because members are destroyed in reverse order: the override goes
    // before the engine it refers to.
    ostrel::ScopedOverride<shell::CaptureSettingsEngine> m_engineOverride{shell::g_captureSettingsEngineSeam, m_engine};
};

TEST_F(SettingsDialogTest, StillPinListsGroupedNamesAndSortedSizes) {
    ostrel::devices::SelectCamera(CameraAgate);
    // The names alternate and MJPG lists its small size first, so the expected lists can only come
    // from grouping the names and sorting the sizes with the largest first.
    m_engine.stills = {{L"MJPG", 640, 480}, {L"YUY2", 1920, 1080}, {L"MJPG", 1920, 1080}, {L"YUY2", 640, 480}};
    g_bStillPinDlgAllowed = 0;
    HWND dialog = Open(IDD_DLG_STILL_PIN_PROP, StillPinProperyProc);
    // Opening the dialog already tears the graph down, before anything is chosen, which is why
    // both ways of closing it owe a rebuild.
    EXPECT_EQ(m_engine.tornDown, 1);
    EXPECT_EQ(Entries(dialog, IDC_CBO_COMPRESSION), (Texts{L"MJPG", L"YUY2"}));
    EXPECT_EQ(Selected(dialog, IDC_CBO_COMPRESSION), L"MJPG");
    EXPECT_EQ(Entries(dialog, IDC_CBO_OUTPUT_SIZE), (Texts{L"1920x1080", L"640x480"}));
    EXPECT_EQ(Selected(dialog, IDC_CBO_OUTPUT_SIZE), L"1920x1080");
    Choose(dialog, IDC_CBO_COMPRESSION, L"YUY2");
    Choose(dialog, IDC_CBO_OUTPUT_SIZE, L"640x480");
    Click(dialog, IDC_BTN_SPP_OK);  // Apply still enabled: applied first
    // One entry holding both choices: OK applied once, not once per combo.
    EXPECT_EQ(m_engine.applied, (Texts{L"YUY2 640x480"}));
    EXPECT_TRUE(Closed(dialog));
    EXPECT_EQ(m_engine.rebuilt, 1);
    EXPECT_EQ(g_bStillPinDlgAllowed, 1);
}

TEST_F(SettingsDialogTest, CancelRebuildsTheGraphWithoutApplying) {
    ostrel::devices::SelectCamera(CameraAgate);
    m_engine.stills = {{L"MJPG", 640, 480}};
    HWND dialog = Open(IDD_DLG_STILL_PIN_PROP, StillPinProperyProc);
    Click(dialog, IDC_BTN_SPP_CANCEL);
    EXPECT_TRUE(Closed(dialog));
    EXPECT_TRUE(m_engine.applied.empty());
    // Cancel changes no format but still has to restart the graph that opening the dialog stopped.
    EXPECT_EQ(m_engine.rebuilt, 1);
}

TEST_F(SettingsDialogTest, TheStereoCamerasSaveFormatsFollowTheStillName) {
    ostrel::devices::SelectCamera(CameraMirel);
    // The save format is a process-wide global, so it is set here and put back at the end. 0 is
    // BMP and 1 is raw.
    g_iStereoSaveFormat = 0;
    m_engine.currentName = L"Y16";
    m_engine.stills = {{L"Y16", 1280, 480}, {L"RGB24", 1280, 480}};
    HWND dialog = Open(IDD_DLG_STILL_PIN_PROP_OV4682, StillPinProperyProc);
    EXPECT_EQ(Entries(dialog, IDC_CBO_FORMAT), (Texts{L".bmp format", L".raw format"}));
    Choose(dialog, IDC_CBO_COMPRESSION, L"RGB24");
    EXPECT_EQ(Entries(dialog, IDC_CBO_FORMAT), (Texts{L".raw format"}));
    // The raw entry is now the first row of the combo, yet the global is 1: it holds the format's
    // own value, not the row number.
    EXPECT_EQ(g_iStereoSaveFormat, 1);
    Click(dialog, IDC_BTN_SPP_APPLY);
    EXPECT_EQ(m_engine.extensions, (Texts{L".raw format"}));
    // Apply disables itself once its changes are made; OK applies only while it is enabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_BTN_SPP_APPLY)));
    Click(dialog, IDC_BTN_SPP_CANCEL);
    EXPECT_TRUE(Closed(dialog));
    g_iStereoSaveFormat = 0;
}

// A stereo camera selected after raw stills were chosen starts from BMP again: its still dialog
// shows the format the files are written in.
TEST_F(SettingsDialogTest, SelectingTheStereoCameraResetsItsSaveFormatToBmp) {
    g_iStereoSaveFormat = 1;
    ostrel::devices::SelectCamera(CameraMirel);
    GetROIStateForSelectedDevice();
    // Both the global and the selected entry below are checked, since the dialog could otherwise
    // show one format while files are written in the other.
    EXPECT_EQ(g_iStereoSaveFormat, 0);
    m_engine.currentName = L"Y16";
    m_engine.stills = {{L"Y16", 1280, 480}};
    HWND dialog = Open(IDD_DLG_STILL_PIN_PROP_OV4682, StillPinProperyProc);
    EXPECT_EQ(Selected(dialog, IDC_CBO_FORMAT), L".bmp format");
    Click(dialog, IDC_BTN_SPP_CANCEL);
    EXPECT_TRUE(Closed(dialog));
    g_iStereoSaveFormat = 0;
}

TEST_F(SettingsDialogTest, VideoPinAppliesTheChosenStream) {
    ostrel::devices::SelectCamera(CameraRhyolite);
    m_engine.streams = {{L"H264", 1920, 1080, 30}, {L"H264", 3840, 2160, 15}, {L"MJPG", 640, 480, 60}};
    HWND dialog = Open(IDD_DLG_VIDEOCAPTUR_PIN_PROP_RhyoliteUSB, VideoPinPropertyProc);
    EXPECT_EQ(Entries(dialog, IDC_CBO_VIDEO_FORMAT), (Texts{L"H264", L"MJPG"}));
    // Despite its name this combo lists the sizes; the compression names are in
    // IDC_CBO_VIDEO_FORMAT.
    EXPECT_EQ(Selected(dialog, IDC_CBO_VIDEO_COMPRESSION), L"1920x1080");
    EXPECT_EQ(Selected(dialog, IDC_CBO_VIDEO_FPS), L"30");
    Choose(dialog, IDC_CBO_VIDEO_COMPRESSION, L"3840x2160");
    Click(dialog, IDC_BTN_SPP_OK);
    // Only the size was changed, from 1920x1080 to 3840x2160, but the rate went from 30 to 15 with
    // it, because the larger stream is listed at 15 only.
    EXPECT_EQ(m_engine.changes, (Texts{L"3840x2160@15/2"}));
    EXPECT_TRUE(Closed(dialog));
}

// A camera that lists nothing the dialog offers leaves empty combos: OK restarts nothing.
TEST_F(SettingsDialogTest, VideoPinWithEmptyCombosChangesNothing) {
    ostrel::devices::SelectCamera(CameraRhyolite);
    m_engine.streams = {{L"NV12", 1280, 720, 30}};
    HWND dialog = Open(IDD_DLG_VIDEOCAPTUR_PIN_PROP_RhyoliteUSB, VideoPinPropertyProc);
    EXPECT_TRUE(Entries(dialog, IDC_CBO_VIDEO_COMPRESSION).empty());
    // Both buttons are tried, because each could reach the engine with an empty selection.
    Click(dialog, IDC_BTN_SPP_APPLY);
    Click(dialog, IDC_BTN_SPP_OK);
    EXPECT_TRUE(m_engine.changes.empty());
    EXPECT_TRUE(Closed(dialog));
}

TEST_F(SettingsDialogTest, StillPathNeedsAPath) {
    g_szStillPath[0] = L'\0';
    HWND dialog = Open(IDD_DLG_STILL, StillPathProc);
    Click(dialog, ID_BTN_OK);
    EXPECT_EQ(m_ui.boxes, (Texts{L"Enter Path"}));
    // After the refused OK, WM_CLOSE does not destroy the window either, so the test continues in
    // the same dialog.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dialog));
    m_engine.browsed = L"C:\\stills";
    Click(dialog, ID_BTN_BROWSE);
    wchar_t shown[MAX_PATH] = {};
    GetDlgItemTextW(dialog, IDC_TXT_PATH, shown, MAX_PATH);
    EXPECT_STREQ(shown, L"C:\\stills");
    Click(dialog, ID_BTN_OK);
    // A single path: the first OK, pressed with an empty box, passed nothing to the engine.
    EXPECT_EQ(m_engine.stillPaths, (Texts{L"C:\\stills"}));
    EXPECT_TRUE(Closed(dialog));
    EXPECT_EQ(g_bStillPathDlgAllowed, 1);
}

// A folder chosen with Browse is the still folder even when the dialog is then closed without OK:
// the preview's still writer reads the same setting the dialog shows.
TEST_F(SettingsDialogTest, StillPathBrowsedThenClosedIsWhereStillsGo) {
    HWND dialog = Open(IDD_DLG_STILL, StillPathProc);
    m_engine.browsed = L"C:\\browsed stills";
    Click(dialog, ID_BTN_BROWSE);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(Closed(dialog));
    // Browse alone has stored the folder; no OK was pressed in this test.
    EXPECT_STREQ(GetStillPath(), L"C:\\browsed stills");
}

TEST_F(SettingsDialogTest, CodecNoticeTexts) {
    g_bCodecMsgAllowed = 0;
    HWND dialog = Open(IDD_DLG_MESSAGE, CodecMessageProc);
    wchar_t first[300] = {}, second[300] = {};
    GetDlgItemTextW(dialog, IDC_STC_MAINCONCEPTMSG, first, 300);
    GetDlgItemTextW(dialog, IDC_STC_MESSAGE, second, 300);
    // Only a fragment of each text is looked for, so the wording around it may change.
    EXPECT_NE(std::wstring(first).find(L"MJPEGCodec_RETAIL_v3.2.4.exe"), std::wstring::npos);
    EXPECT_NE(std::wstring(second).find(L"demo version"), std::wstring::npos);
    Click(dialog, IDC_BTN_MSGOK);
    EXPECT_TRUE(Closed(dialog));
    EXPECT_EQ(g_bCodecMsgAllowed, 1);
}

// The still-pin dialogs draw a grey line from their "Still Capture" heading to the right edge;
// the codec notice shows its icon.
TEST_F(SettingsDialogTest, StillPinHeadingHasItsSeparatorLine) {
    ostrel::devices::SelectCamera(CameraAgate);
    m_engine.stills = {{L"MJPG", 640, 480}};
    for (int resource : {IDD_DLG_STILL_PIN_PROP, IDD_DLG_STILL_PIN_PROP_OV4682, IDD_DIALOG_STILLGarnet}) {
        // Each template starts from the same flag, because the previous dialog was destroyed
        // rather than closed through its buttons.
        g_bStillPinDlgAllowed = 0;
        HWND dialog = Open(resource, StillPinProperyProc);
        ASSERT_TRUE(dialog);
        COLORREF atEdge = 0;
        // The result is the colour beside the heading and atEdge the one at the far end; checking
        // both catches a line that stops short.
        EXPECT_EQ(ostrel_testing::RightOfHeading(dialog, IDC_LBL_STILL_CAPTURE, &atEdge), RGB(192, 192, 192)) << resource;
        EXPECT_EQ(atEdge, RGB(192, 192, 192)) << resource;
        // Below the line the client area stays white.
        RECT label = {};
        GetWindowRect(GetDlgItem(dialog, IDC_LBL_STILL_CAPTURE), &label);
        // The rectangle comes in screen coordinates; converting it as two points gives the client
        // coordinates that the pixel read takes.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&label), 2);
        EXPECT_EQ(ostrel_testing::ClientPixel(dialog, {label.right + 10, label.bottom + 6}), RGB(255, 255, 255)) << resource;
        DestroyWindow(dialog);
    }
}

TEST_F(SettingsDialogTest, CodecNoticeShowsItsIcon) {
    g_bCodecMsgAllowed = 0;
    HWND dialog = Open(IDD_DLG_MESSAGE, CodecMessageProc);
    ASSERT_TRUE(dialog);
    HWND icon = nullptr;
    // The icon is found by its style. The static type is a number in the low bits, not a flag, so
    // it is masked before the comparison.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = child;
    ASSERT_TRUE(icon);
    EXPECT_TRUE(SendMessageW(icon, STM_GETICON, 0, 0));
    DestroyWindow(dialog);
}

}  // namespace
