// The recording module in the test process under wine64: the bridge's routing, the recording
// start and both libraries' state sequences against fake libraries, the overlays and the stop
// button, the settings dialog's rules, the write probe and the raw alert's text.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_hooks.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture/video_recording.h"
#include "fake_recording_libraries.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "ostrel_testing/window_pixels.h"
#include "program_resource.h"

namespace fs = std::filesystem;
using recording_test::FakeRecordingLibraries;

namespace {

// SetUp gives this subtype to the device manager, so a test begins as a YUY2 camera at 1920 x 1080
// and 30 frames a second unless it changes the format.
constexpr GUID kYuy2 = {0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Global because a window procedure carries no test object. Sent commands land here at once,
// posted ones when Pump dispatches them.
std::vector<WPARAM> g_commands;  // WM_COMMAND identifiers the main window received

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // LOWORD drops the notification code in the high word, so entries compare directly with menu
    // and control identifiers.
    if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

// Dispatches what waits in this thread's queue, for whichever window. The limit of 200 messages
// keeps a window that goes on posting from hanging the test.
void Pump() {
    MSG msg;
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Box {
    std::wstring text, caption;
};

// Stands in for message boxes and property frames, which would otherwise wait for a person. Boxes
// are answered with IDOK and kept in order, so tests can count them and compare their texts.
class AnsweringUi final : public capture::UserInterface {
public:
    std::vector<Box> boxes;
    int ShowMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) override {
        // A std::wstring cannot be built from a null pointer, so a missing text or caption is
        // stored as empty.
        boxes.push_back({text ? text : L"", caption ? caption : L""});
        return IDOK;
    }
    HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t*, ULONG, IUnknown**, ULONG, const CLSID*, LCID) override {
        return S_OK;
    }
};

// The raw alert is answered without a person: OK.
INT_PTR AnswerModal(HINSTANCE, int resource, HWND, DLGPROC procedure) {
    // The alert is created modeless with its real procedure, so its opening and OK code run
    // without a modal loop. Other dialogs are not created and simply answer IDOK.
    if (resource == IDD_DLG_RAWDUMP) {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), nullptr, procedure, 0);
        // Sent rather than posted, so the OK handling has finished before the window is destroyed.
        SendMessageW(dialog, WM_COMMAND, IDC_BTN_RAW_OK, 0);
        DestroyWindow(dialog);
    }
    return IDOK;
}

// Searching by command also reaches submenus, so the whole menu bar or one submenu may be passed.
// An identifier that is not in the menu yields -1, whose bits also read as greyed, so pass one
// that exists.
bool MenuGreyed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

std::wstring StatusPart(HWND bar, int part) {
    // SB_GETTEXTW takes no buffer length, so a part's text must fit in 255 characters and the
    // terminator.
    wchar_t text[256] = {};
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

// Gives a test a real main window with menu and status bar, a temporary folder, and a fresh bridge
// between fakes. The seam overrides are members, so they are in place before SetUp creates the
// bridge and last until after TearDown has destroyed it. Library calls and message boxes on both
// paths therefore reach the fakes.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OstrelRecordingTestMain";
        // The class outlives the test. Later registrations in the same process fail because the
        // name exists, and the first one goes on serving, so the result is not checked.
        RegisterClassW(&wc);
        m_menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_Veldra));
        // The Recording menu as the main window builds it at run time.
        HMENU recordingMenu = GetSubMenu(m_menu, 5);
        while (GetMenuItemCount(recordingMenu) > 0) DeleteMenu(recordingMenu, 0, MF_BYPOSITION);
        // Start enabled and Stop greyed is the idle state, which tests expect to find again once a
        // recording has ended.
        AppendMenuW(recordingMenu, MF_STRING, ID_RECORDING_START, L"Record");
        AppendMenuW(recordingMenu, MF_STRING | MF_GRAYED, ID_RECORDING_STOP, L"Stop");
        m_main = CreateWindowW(L"OstrelRecordingTestMain", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr,
                               m_menu, GetModuleHandleW(nullptr), nullptr);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // m_main before destroying it.
        ASSERT_NE(m_main, nullptr);
        ShowWindow(m_main, SW_SHOW);
        m_status = CreateWindowW(STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_main, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        // These are right edges in pixels; -1 stretches the last part to the end of the bar. The
        // status bar test expects 300 and 600 to survive an update.
        int parts[3] = {300, 600, -1};
        SendMessageW(m_status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
        // The process id keeps test processes that run side by side apart. Tests within one
        // process reuse the name, so TearDown has to empty it.
        m_folder = fs::temp_directory_path() / ("ostrel-recording-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_folder);

        // Paired with UIMFDestroyInstance in TearDown, so state held by the bridge does not pass
        // from one test to the next.
        UIMFCreateInstance();
        UIVideoRecording::InitializeWindowHandles(m_main, GetModuleHandleW(nullptr), m_status, GetSubMenu(m_menu, 5));
        UIVideoRecording::SetVideoPath(m_folder.wstring().c_str());
        UIVideoRecording::SetSelectedDevicePath(L"\\\\?\\usb#vid_2e7c&pid_9999#6&1&0#{guid}");
        UIVideoRecording::InitializeMediaFoundation();
        // Sleep and removal are cleared explicitly, because a set sleep state mutes the library
        // callbacks that most of the tests depend on.
        UIVideoRecording::SetSleepState(0);
        UIVideoRecording::SetDeviceRemovedState(0);
        UIVideoRecording::SetDefaultIndexOfVideoExt();
        DShowManager* engine = DShowManager::GetInstance();
        // The size, subtype and rate feed the raw alert: 1920 x 1080 x 2 bytes x 30 is 124,416,000
        // bytes a second, shown as ~124.00MB.
        engine->SetResolution(1920, 1080, kYuy2);
        engine->SetFrameRate(30);
        // Set-up may itself send commands and call the libraries, so both logs are emptied last
        // and a test sees just its own.
        g_commands.clear();
        m_libraries.calls.clear();
    }
    void TearDown() override {
        // The status dialogs and the bridge go while the main window they were given still exists;
        // that window is destroyed after them.
        DestroyRecordStatusDialogs();
        UIVideoRecording::SetVideoRecordingState(0);
        UIMFDestroyInstance();
        if (m_main) DestroyWindow(m_main);
        // With an error code, remove_all reports a file that is still held open instead of
        // throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // A recording started through the capture engine (the "mp4" entry of a YUY2 camera).
    void StartEngineRecording() {
        // A failed ASSERT below leaves this helper alone, not the calling test. Boxes and commands
        // are cleared at the end so that tests count what follows the start, while the library log
        // is kept for checks on the start itself.
        ConfigureToStartVideoRecord();
        ASSERT_TRUE(m_libraries.Called("EngineInitializeVideoCapture"));
        ASSERT_NE(m_libraries.engineCallback, nullptr);
        m_ui.boxes.clear();
        g_commands.clear();
    }
    bool Posted(WPARAM command) {
        // Posted commands are still in the queue, so it is emptied before the search. The log is
        // not cleared, and an earlier command with the same identifier would match too.
        Pump();
        for (WPARAM c : g_commands)
            if (c == command) return true;
        return false;
    }

    // The fakes must be declared before the overrides that refer to them: members are destroyed in
    // reverse, so the overrides end while the fakes still exist.
    FakeRecordingLibraries m_libraries;
    AnsweringUi m_ui;
    ostrel::ScopedOverride<capture::UserInterface> m_uiOverride{capture::g_userInterfaceSeam, m_ui};
    ostrel::ScopedOverride<recording::RecordingLibraries> m_librariesOverride{recording::g_recordingLibrariesSeam,
                                                                              m_libraries};
    ostrel::ScopedOverride<ModalDialogRunner> m_modalOverride{g_modalDialogRunnerSeam, &AnswerModal};
    HMENU m_menu = nullptr;
    HWND m_main = nullptr;
    HWND m_status = nullptr;
    fs::path m_folder;
};

// The settings dialog's heading: the heading font in its blue, and a grey line from the heading to
// the dialog's right edge.
TEST_F(Recording, SettingsDialogHeadingHasItsStyleAndSeparatorLine) {
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DLG_VIDEOCAPTUREPROP), nullptr,
                                     VideoCaptureProc, 0);
    ASSERT_NE(dialog, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // Kept so that it can be selected back before DeleteDC. A device context should not be deleted
    // while the dialog's font is still selected in it.
    HGDIOBJ systemFont = GetCurrentObject(dc, OBJ_FONT);
    // Sending the colour message by hand makes the dialog procedure set its colour and font on a
    // memory context, where they can be read without painting.
    SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_STC_VCP)));
    EXPECT_EQ(GetTextColor(dc), RGB(3, 19, 201));
    LOGFONTW font = {};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    // The sign matters: a positive height is the height of the character cell, a negative one that
    // of the characters themselves.
    EXPECT_EQ(font.lfHeight, 15);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    SelectObject(dc, systemFont);
    DeleteDC(dc);
    COLORREF atEdge = 0;
    // Two samples, one beside the heading and one at the dialog's edge, must show the same grey
    // for the line to span the gap.
    EXPECT_EQ(ostrel_testing::RightOfHeading(dialog, IDC_STC_VCP, &atEdge), RGB(192, 192, 192));
    EXPECT_EQ(atEdge, RGB(192, 192, 192));
    DestroyWindow(dialog);
}

}  // namespace

TEST_F(Recording, BridgeRoutesEachOperationToTheLibraryOfTheTechnique) {
    CMediaFoundation* bridge = GetMediaFoundationBridge();
    ASSERT_NE(bridge, nullptr);
    // The five names stand in the order in which the loop makes the bridge calls, because the log
    // is compared as a sequence.
    struct Row {
        int technique;
        const char* init;
        const char* stop;
        const char* sleep;
        const char* resume;
        const char* fit;
    };
    const Row rows[] = {
        {0, "EngineInit", "EngineStopVideoCapture", "EngineStopRecordSleep", "EngineDestroyResume", "EngineSetFitToWindow"},
        {1, "ReaderInit", "ReaderStopVideoCapture", "ReaderStopRecordSleep", "ReaderDestroyResume", "ReaderSetFitToWindow"},
    };
    for (const Row& r : rows) {
        bridge->SetCurrentTechnique(r.technique);
        m_libraries.calls.clear();
        EXPECT_EQ(bridge->MFInitialize(m_main), 1);
        EXPECT_EQ(bridge->MFStopVideoCapture(), 1);
        EXPECT_EQ(bridge->MFStopRecordInSleepMode(), 1);
        bridge->MFDestroyInResumeMode();
        bridge->MFSetFitToWindowState(1);
        // Comparing whole vectors checks the order and also proves that the other technique's
        // library was not called.
        EXPECT_EQ(m_libraries.calls, (std::vector<std::string>{r.init, r.stop, r.sleep, r.resume, r.fit}));
    }
    // The capture engine alone places its preview and takes audio.
    RECT source = {0, 0, 1, 1}, destination = {0, 0, 10, 10};
    // With the source reader chosen, both calls below must return without reaching a library.
    CaptureEngineTechnique::AudioDeviceProperty audio = {};
    bridge->SetCurrentTechnique(1);
    m_libraries.calls.clear();
    bridge->MFResizeVideoRecordingWindow(&source, &destination);
    bridge->MFSetAudioPropValue(audio);
    EXPECT_TRUE(m_libraries.calls.empty());
    // Any other technique does nothing and answers 0.
    bridge->SetCurrentTechnique(2);
    EXPECT_EQ(bridge->MFInitialize(m_main), 0);
    EXPECT_EQ(bridge->MFStopVideoCapture(), 0);
    EXPECT_EQ(bridge->InitializeVideoCapture(const_cast<wchar_t*>(L"x.mp4")), 0);
    EXPECT_TRUE(m_libraries.calls.empty());
    // Failures of the libraries answer 0.
    bridge->SetCurrentTechnique(0);
    // The same call answered 1 in the loop above, where the fake returned S_OK, so the 0 comes
    // from the failing result alone.
    m_libraries.results["EngineStopVideoCapture"] = E_FAIL;
    EXPECT_EQ(bridge->MFStopVideoCapture(), 0);
}

TEST_F(Recording, BridgeCopiesRecordsAndPicksTheStartByProduct) {
    CMediaFoundation* bridge = GetMediaFoundationBridge();
    SourceReaderTechnique::DeviceProperty record = {};
    // At well over 200 characters the path does not fit the record. The product id stands near the
    // front, so it survives the cut and the product checks below still work.
    const std::wstring longPath = L"\\\\?\\usb#vid_2e7c&pid_" + std::wstring(ostrel::kCameraPidTable[CameraRhyolite]) +
                                  std::wstring(200, L'x');
    // _TRUNCATE cuts the text to fit and terminates it. Without it, a source this long would count
    // as an invalid parameter.
    wcsncpy_s(record.tzVideoDevicePath, longPath.c_str(), _TRUNCATE);
    record.uWidth = 640;
    bridge->MFSetCaptureEngineDeviceProp(record);
    // Cleared so that the comparison after the start sees the start's own calls.
    m_libraries.calls.clear();
    EXPECT_EQ(wcslen(bridge->EngineRecord()->tzVideoDevicePath), 129u);
    EXPECT_EQ(wcslen(bridge->ReaderRecord()->tzVideoDevicePath), 129u);
    EXPECT_EQ(bridge->ReaderRecord()->uWidth, 0u);  // only the path follows into the reader record
    EXPECT_EQ(bridge->IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite]), 1);
    EXPECT_EQ(bridge->IsSelectedProduct(ostrel::kCameraPidTable[CameraNephrite]), 0);

    bridge->SetCurrentTechnique(1);
    EXPECT_EQ(bridge->InitializeVideoCapture(const_cast<wchar_t*>(L"C:\\v\\a.mp4")), 1);
    // The product found in the path selects the Rhyolite variant of the start, and no Bayer call
    // comes before it.
    EXPECT_EQ(m_libraries.calls, std::vector<std::string>{"ReaderInitializeVideoCaptureRhyolite"});

    // The Nephrite camera's Bayer set goes with it; a null matrix keeps the one copied before.
    float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Two notifications follow: the first brings the matrix, the second a new gamma and no matrix.
    // The start must then combine gamma 7 from the second with the matrix of the first.
    BayerPropPageValue values = {1, 1, 0, 0, 2, 1, 3, 4, 5, matrix};
    NotifyBayerPropPageValueChanged(CameraNephrite, values);
    values.gammaLevel = 7;
    values.colorCorrectionMatrix = nullptr;
    NotifyBayerPropPageValueChanged(CameraNephrite, values);
    SourceReaderTechnique::DeviceProperty nephrite = {};
    // The prefix is in capitals here and in lower case in the other paths; the camera must be
    // recognised either way.
    const std::wstring path = std::wstring(L"usb#VID_2E7C&PID_") + ostrel::kCameraPidTable[CameraNephrite];
    wcsncpy_s(nephrite.tzVideoDevicePath, path.c_str(), _TRUNCATE);
    bridge->MFSetSourceReaderDeviceProp(nephrite);
    m_libraries.calls.clear();
    EXPECT_EQ(bridge->InitializeVideoCapture(const_cast<wchar_t*>(L"C:\\v\\b.mp4")), 1);
    // The Bayer values must reach the library before the capture is initialised, hence the order
    // of the two names.
    EXPECT_EQ(m_libraries.calls,
              (std::vector<std::string>{"ReaderSetBayerPropPageValue", "ReaderInitializeVideoCapture"}));
    EXPECT_EQ(m_libraries.lastBayer.gammaLevel, 7);
    // The fake copies a matrix only when it gets a non-null pointer, so 9, the last element of the
    // first notification's matrix, shows that the bridge handed on its kept copy.
    EXPECT_EQ(m_libraries.lastBayerMatrix[8], 9.0f);

    // Twelve characters go in and the first nine are kept.
    bridge->SetFormatText(L"ABCDEFGHIJKL");
    EXPECT_STREQ(bridge->FormatText(), L"ABCDEFGHI");
    m_libraries.results["ReaderInitializeVideoCapture"] = E_FAIL;
    EXPECT_EQ(bridge->InitializeVideoCapture(const_cast<wchar_t*>(L"C:\\v\\c.mp4")), 0);
}

// What a Bayer camera's page applies (the callback its filter library calls at the end of Apply)
// reaches the source reader's recording set-up for that camera, as the preview registered it.
TEST_F(Recording, ABayerPagesAppliedValuesReachTheRecordingSetUp) {
    struct Row {
        CameraEnum camera;
        bool eightBit;  // the 8-bit page (mosaic8ds) or the 10-bit one (mosaic10ds)
    } rows[] = {{CameraAzuriteCH, true}, {CameraNephrite, false}};
    CMediaFoundation* bridge = GetMediaFoundationBridge();
    // Without this registration the two page callbacks below would have no route to the bridge.
    DShowManager::GetInstance()->RegisterBayerPropPageNotify(0);  // the preview's start
    for (const Row& row : rows) {
        SCOPED_TRACE(row.camera);
        // Three different values on the diagonal, so elements 0, 4 and 8 reveal a matrix copied
        // with the wrong offset or stride.
        float matrix[9] = {1.5f, 0, 0, 0, 1.25f, 0, 0, 0, 0.75f};
        if (row.eightBit) {
            // The two callbacks order their leading arguments differently. The last four agree:
            // gamma 7, contrast 4, black level 3 and the matrix.
            NotifyBayer8BitPropPageCB(1, 0, 1, 1, 0x30, 0x101, 7, 4, 3, matrix);
        } else {
            NotifyBayer10BitPropPageCB(1, 1, 0, 1, 0, 0, 7, 4, 3, matrix);
        }
        SourceReaderTechnique::DeviceProperty camera = {};
        const std::wstring path = std::wstring(L"\\\\?\\usb#vid_2e7c&pid_") + ostrel::kCameraPidTable[row.camera] +
                                  L"#7&1&0#{guid}";
        wcsncpy_s(camera.tzVideoDevicePath, path.c_str(), _TRUNCATE);
        bridge->MFSetSourceReaderDeviceProp(camera);
        bridge->SetCurrentTechnique(1);
        m_libraries.calls.clear();
        // Reset so that values left by the first camera cannot satisfy the checks for the second.
        m_libraries.lastBayer = {};
        EXPECT_EQ(bridge->InitializeVideoCapture(const_cast<wchar_t*>(L"C:\\v\\bayer.mp4")), 1);
        EXPECT_EQ(m_libraries.calls,
                  (std::vector<std::string>{"ReaderSetBayerPropPageValue", "ReaderInitializeVideoCapture"}));
        EXPECT_EQ(m_libraries.lastBayer.gammaLevel, 7);
        EXPECT_EQ(m_libraries.lastBayer.contrastLevel, 4);
        EXPECT_EQ(m_libraries.lastBayer.blackLevel, 3);
        EXPECT_EQ(m_libraries.lastBayer.colorCorrectionEnable, 1);
        // The 10-bit call carries no distinctive values for these two fields, so they are checked
        // for the 8-bit page alone.
        if (row.eightBit) {
            EXPECT_EQ(m_libraries.lastBayer.pixelOrder, 0x30);
            EXPECT_EQ(m_libraries.lastBayer.interpolationMethod, 0x101);
        }
        // lastBayer was cleared before the start, so a non-null pointer proves that this start
        // passed a matrix.
        EXPECT_NE(m_libraries.lastBayer.colorCorrectionMatrix, nullptr);
        EXPECT_EQ(m_libraries.lastBayerMatrix[0], 1.5f);
        EXPECT_EQ(m_libraries.lastBayerMatrix[4], 1.25f);
        EXPECT_EQ(m_libraries.lastBayerMatrix[8], 0.75f);
    }
}

TEST_F(Recording, StatusBarShowsThreePartsAndTheDuration) {
    CMediaFoundation* bridge = GetMediaFoundationBridge();
    SetWindowPos(m_main, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    bridge->SetCurrentTechnique(0);
    // The update must leave three parts with the edges that SetUp gave them.
    bridge->UpdateRecordingStatusBar();
    int edges[3] = {};
    ASSERT_EQ(SendMessageW(m_status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 300);
    EXPECT_EQ(edges[1], 600);
    bridge->ShowCapturedDuration(L"1m 5s");
    EXPECT_EQ(StatusPart(m_status, 2), L"Video Captured in 1m 5s");
    // Posted empties the queue first, so a command that was posted rather than sent would be found
    // as well.
    EXPECT_FALSE(Posted(110));  // sent only with the source reader
    bridge->SetCurrentTechnique(1);
    bridge->ShowCapturedDuration(L"3s");
    // The log is read without pumping, so the command must have been sent straight to the main
    // window. The check above showed that no 110 was there before.
    EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), WPARAM(110)), g_commands.end());
}

TEST_F(Recording, StartThroughTheCaptureEngineAndItsStates) {
    StartEngineRecording();
    EXPECT_EQ(UIVideoRecording::GetVideoRecordingState(), 1);
    // The fake starts with -1 in both fields, so 0 and 1 must have come from the start.
    EXPECT_EQ(m_libraries.streamFirst, 0);
    EXPECT_EQ(m_libraries.streamSecond, 1);
    const fs::path target(m_libraries.lastPath);
    EXPECT_EQ(target.parent_path(), m_folder);
    EXPECT_EQ(target.extension(), L".mp4");
    // The count is 8 digits for the date, a dash, 6 digits for the time and 4 characters for the
    // extension.
    EXPECT_EQ(target.filename().wstring().size(), 19u);  // yyyymmdd-hhmmss.mp4
    HMENU recordingMenu = GetSubMenu(m_menu, 5);
    EXPECT_TRUE(MenuGreyed(m_menu, ID_RECORDING_START));
    EXPECT_TRUE(MenuGreyed(m_menu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES));
    EXPECT_TRUE(MenuGreyed(m_menu, ID_CAPTURE_GETSTILL));
    EXPECT_TRUE(m_libraries.Called("EngineSetAudioProperty"));

    m_libraries.engineCallback(CAPTUREENGINE_PREVIEW_STARTED);
    EXPECT_TRUE(IsWindowVisible(GetRecordPreviewDialog()));
    // State 4 brings up the two overlays and state 6 ends the recording. The test plays the
    // library by calling the registered callback directly.
    m_libraries.engineCallback(static_cast<CaptureEngineState>(4));
    ASSERT_NE(GetTimeOverlay(), nullptr);
    ASSERT_NE(GetStopOverlay(), nullptr);
    // No clock tick has been handled yet, so the elapsed time still stands at zero.
    EXPECT_STREQ(GetElapsedText(), L"00:00:00");
    m_libraries.engineCallback(static_cast<CaptureEngineState>(6));
    EXPECT_EQ(GetTimeOverlay(), nullptr);
    EXPECT_EQ(GetStopOverlay(), nullptr);
    EXPECT_EQ(UIVideoRecording::GetVideoRecordingState(), 0);
    // A normal end asks the main window to enumerate the device again, which brings the preview
    // back after the recording.
    EXPECT_TRUE(Posted(IDC_REENUMERATE_DEVICE));
    EXPECT_FALSE(MenuGreyed(recordingMenu, ID_RECORDING_START));
    EXPECT_TRUE(MenuGreyed(recordingMenu, ID_RECORDING_STOP));
    // The duration comes from the recording's clock, which has not advanced, hence 0s.
    EXPECT_EQ(StatusPart(m_status, 2), L"Video Captured in 0s");
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(Recording, EachFailureStateShowsOneBoxAndResetsTheMenus) {
    struct Row {
        bool engine;
        int state;
        int stringId;  // 0: the failure box (string 185)
    };
    // The libraries number the same failure differently: string 187 belongs to engine state 9 but
    // reader state 8, and 126 to engine state 12 but reader state 10. State 11 with string 128 is
    // tested for the engine alone.
    const Row rows[] = {{true, 8, 0},   {true, 9, 187},  {true, 10, 186}, {true, 11, 128}, {true, 12, 126},
                        {false, 7, 0},  {false, 8, 187}, {false, 9, 186}, {false, 10, 126}};
    for (const Row& r : rows) {
        StartEngineRecording();
        // Engine states go through the callback the fake was given. Reader states call the
        // module's function directly, since the recording was started through the engine and that
        // start need not register a reader callback.
        if (r.engine)
            m_libraries.engineCallback(static_cast<CaptureEngineState>(r.state));
        else
            NotifySourceReaderStateCB(static_cast<SourceReaderStatus>(r.state));
        ASSERT_EQ(m_ui.boxes.size(), 1u) << r.state;
        EXPECT_EQ(m_ui.boxes[0].caption, L"VideoRecording Error") << r.state;
        wchar_t expected[100] = {};
        LoadStringW(GetModuleHandleW(nullptr), r.stringId ? r.stringId : IDS_VIDEORECORDING_FAILED, expected, 100);
        EXPECT_EQ(m_ui.boxes[0].text, expected) << r.state;
        // The general failure posts the stop command, while a failure with a reason of its own
        // posts the stopped command.
        EXPECT_TRUE(Posted(r.stringId ? ID_VIDEORECORD_STOPPED : ID_RECORDING_STOP)) << r.state;
        EXPECT_FALSE(MenuGreyed(GetSubMenu(m_menu, 5), ID_RECORDING_START)) << r.state;
        EXPECT_EQ(UIVideoRecording::GetVideoRecordingState(), 0) << r.state;
    }
    // A second report of the same failure shows no second box.
    StartEngineRecording();
    // The start emptied the box list, so a count of one covers both reports.
    ShowVideoRecordingFailedMessage();
    ShowVideoRecordingFailedMessage();
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

// A failure reported after the recording's file was finished (the camera unplugged during an
// H.264 recording: the AVI is closed first, then the failure is reported) keeps the file; a
// recording whose file was never finished loses it.
TEST_F(Recording, AFailureReportKeepsAFinishedFileAndDeletesAnUnfinishedOne) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished H.264 recording" : "unfinished recording");
        wchar_t path[260] = {};
        if (finished) {
            ASSERT_EQ(PrepareH264Recording(path), 1);
            // The muxer takes its path as UTF-8, while the module hands it out as wide text.
            const std::string utf8 = fs::path(path).u8string();
            ASSERT_EQ(OpenH264Muxer(utf8.c_str(), 64, 48, 30), 1);
            // Stopping closes the file, and that is what makes it count as finished when the
            // failure is reported.
            StopH264Recording();
        } else {
            StartEngineRecording();
            wcsncpy_s(path, UIVideoRecording::GetTargetPath(), _TRUNCATE);
            // The fake library writes nothing, so the test puts a file at the target path for the
            // failure report to delete.
            std::ofstream(fs::path(path)) << "part of a recording";
        }
        ASSERT_TRUE(fs::exists(path));
        m_ui.boxes.clear();
        ShowVideoRecordingFailedMessage();
        EXPECT_EQ(m_ui.boxes.size(), 1u);
        // The file must exist exactly when it was finished: kept in the first round, gone in the
        // second.
        EXPECT_EQ(fs::exists(path), finished);
        DestroyRecordStatusDialogs();
        UIVideoRecording::SetVideoRecordingState(0);
        // One file name a second: the next recording gets a name of its own.
        Sleep(1100);
    }
}

namespace {
// A small disk: room for three packets of an H.264 recording, then none.
int g_freeSpaceAnswers = 0;
// The seam takes a plain function, so the count is global. Calls 1 to 3 see 0, 1 and 2 and report
// 1,048,576 bytes free; from the fourth on the answer is 0.
long long ThreePacketsOfRoom(const char*) { return g_freeSpaceAnswers++ < 3 ? 1 << 20 : 0; }
}  // namespace

// The disk fills up during an H.264 recording: at the next tick of the recording's clock the
// recording ends as a failed one (one box, the stop command, the menus back), and its file stays,
// finished with its index and holding the three packets written. Later ticks report nothing more.
TEST_F(Recording, AFullDiskEndsAnH264RecordingAndKeepsItsFinishedFile) {
    wchar_t path[260] = {};
    ASSERT_EQ(PrepareH264Recording(path), 1);
    ASSERT_EQ(OpenH264Muxer(fs::path(path).u8string().c_str(), 64, 48, 30), 1);
    g_freeSpaceAnswers = 0;
    // Installed after the muxer is open, so that opening it cannot use up one of the three answers
    // with room.
    ostrel::ScopedOverride<H264FreeSpaceCheck> smallDisk(g_h264FreeSpaceSeam, &ThreePacketsOfRoom);
    const char idr[] = {0, 0, 0, 1, 0x65, char(0x88), char(0x84), 0x21, char(0xa0), 0x10};
    // Ten packets are offered and three find room. The other seven must be dropped without
    // spoiling the file.
    for (int i = 0; i < 10; ++i) WriteH264PacketCB(idr, sizeof idr);
    m_ui.boxes.clear();
    g_commands.clear();
    HWND dialog = GetRecordPreviewDialog();
    ASSERT_NE(dialog, nullptr);
    // Sending the clock's timer message by hand gives a tick at once, with no waiting for the real
    // timer.
    SendMessageW(dialog, WM_TIMER, 122, 0);

    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].caption, L"VideoRecording Error");
    EXPECT_EQ(m_ui.boxes[0].text, L"Something went wrong while recording this video");
    EXPECT_TRUE(Posted(ID_RECORDING_STOP));
    EXPECT_EQ(UIVideoRecording::GetVideoRecordingState(), 0);
    EXPECT_FALSE(MenuGreyed(GetSubMenu(m_menu, 5), ID_RECORDING_START));
    // The file: its RIFF size is its own, and its index names the three packets (with the
    // empty frame the AVI muxer puts in a gap of the timestamps).
    ASSERT_TRUE(fs::exists(path));
    std::ifstream in(fs::path(path), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), 12u);
    uint32_t riff = 0;
    memcpy(&riff, data.data() + 4, 4);
    // The RIFF size at offset 4 leaves out the first 8 bytes, the tag and the size itself. A file
    // that was not finished properly would not add up.
    EXPECT_EQ(riff + 8u, data.size());
    // Searched from the end, where the index stands, because the same four bytes could also turn
    // up in the data before it.
    const size_t index = data.rfind("idx1");
    ASSERT_NE(index, std::string::npos);
    uint32_t indexBytes = 0;
    memcpy(&indexBytes, data.data() + index + 4, 4);
    // Checked before the loop, so that a wrong index size cannot lead the reads past the end of
    // the data.
    ASSERT_LE(index + 8 + indexBytes, data.size());
    int indexed = 0;
    // An index entry is 16 bytes long, with the chunk's size in its last four, at offset 12.
    for (size_t entry = index + 8; entry + 16 <= index + 8 + indexBytes; entry += 16) {
        uint32_t size = 0;
        memcpy(&size, data.data() + entry + 12, 4);
        // The empty frames have size zero and are skipped, which leaves the packets that were
        // really written.
        if (size > 0) ++indexed;
    }
    EXPECT_EQ(indexed, 3);

    // The failure has been reported already, so another tick must not add a second box.
    SendMessageW(dialog, WM_TIMER, 122, 0);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(Recording, TheSleepStateMutesTheCallbacksAndStopsQuietly) {
    StartEngineRecording();
    m_libraries.engineCallback(static_cast<CaptureEngineState>(4));
    ASSERT_NE(GetTimeOverlay(), nullptr);
    // From here on a stop must take the library's sleep call, and reported states must have no
    // visible effect.
    UIVideoRecording::SetSleepState(1);
    m_libraries.calls.clear();
    UIVideoRecording::StopVideoCapture();
    EXPECT_EQ(m_libraries.calls, std::vector<std::string>{"EngineStopRecordSleep"});
    // The sleep stop leaves the recording marked as running; the clean-up waits for the resume.
    EXPECT_EQ(UIVideoRecording::GetVideoRecordingState(), 1);
    // Awake, states 8 and 12 would show a box and state 6 would remove the overlays. The two
    // checks below show that neither happens.
    for (int state : {8, 6, 12}) m_libraries.engineCallback(static_cast<CaptureEngineState>(state));
    NotifySourceReaderStateCB(static_cast<SourceReaderStatus>(7));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_NE(GetTimeOverlay(), nullptr);
    m_libraries.calls.clear();
    UIVideoRecording::DestroyRecordAfterResuming();
    EXPECT_EQ(m_libraries.calls, std::vector<std::string>{"EngineDestroyResume"});
    // The overlays that outlasted the sleep go with the destroy call made on resuming.
    EXPECT_EQ(GetTimeOverlay(), nullptr);
    UIVideoRecording::SetSleepState(0);
}

TEST_F(Recording, AStartThatFailsReportsWhenItsTimerExpires) {
    // Set before the start, so the library refuses to initialise the capture.
    m_libraries.results["EngineInitializeVideoCapture"] = E_FAIL;
    ConfigureToStartVideoRecord();
    EXPECT_FALSE(MenuGreyed(m_menu, ID_RECORDING_START));
    g_commands.clear();
    // Timer 123 is sent by hand, so the report is tested without waiting for the timer to run out.
    SendMessageW(GetRecordPreviewDialog(), WM_TIMER, 123, 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].caption, L"VideoRecording Error");
    EXPECT_TRUE(Posted(ID_VIDEORECORD_STOPPED));
}

// A start that fails is reported at once, not after a long wait: with the library's own reason
// when it gave one while failing (its report is handled first), else with the failure box.
TEST_F(Recording, AStartThatFailsIsReportedAtOnceWithItsReason) {
    struct Row {
        int reportedState;  // 0: the library gave no reason
        int stringId;
    } rows[] = {{0, IDS_VIDEORECORDING_FAILED},
                {12, IDS_VIDEORECORDING_INVALIDFILEPATH},
                {10, IDS_VIDEORECORDING_NOTSUPPORTED}};
    m_libraries.results["EngineInitializeVideoCapture"] = E_FAIL;
    // The result stays E_FAIL for the three rows; what differs is whether the library also reports
    // a reason.
    for (const Row& row : rows) {
        m_ui.boxes.clear();
        g_commands.clear();
        ConfigureToStartVideoRecord();
        ASSERT_NE(m_libraries.engineCallback, nullptr);
        // Called before the queue is pumped, so the library's reason arrives ahead of a failure
        // report that is still waiting there.
        if (row.reportedState) m_libraries.engineCallback(static_cast<CaptureEngineState>(row.reportedState));
        const DWORD end = GetTickCount() + 300;
        // The difference is taken as a signed number, which stays right when the tick count wraps
        // round to zero. The loop ends at the first box or after about 300 ms.
        while (m_ui.boxes.empty() && static_cast<int>(end - GetTickCount()) > 0) {
            Pump();
            Sleep(5);
        }
        ASSERT_EQ(m_ui.boxes.size(), 1u) << row.reportedState;
        wchar_t expected[100] = {};
        LoadStringW(GetModuleHandleW(nullptr), row.stringId, expected, 100);
        EXPECT_EQ(m_ui.boxes[0].text, expected) << row.reportedState;
        EXPECT_TRUE(Posted(ID_VIDEORECORD_STOPPED)) << row.reportedState;
        // Nothing more follows for the same failure.
        for (int i = 0; i < 10; ++i) {
            // About 50 ms of further pumping gives a late second report the chance to show up.
            Pump();
            Sleep(5);
        }
        EXPECT_EQ(m_ui.boxes.size(), 1u) << row.reportedState;
        // Resets the module so that the next row begins a new recording.
        UIVideoRecording::SetVideoRecordingState(0);
    }
}

// The main window minimised during a recording stays minimised, and the overlays hide with it.
TEST_F(Recording, AMinimisedMainWindowStaysMinimisedDuringARecording) {
    StartEngineRecording();
    m_libraries.engineCallback(static_cast<CaptureEngineState>(4));
    ASSERT_NE(GetTimeOverlay(), nullptr);
    ShowWindow(m_main, SW_MINIMIZE);
    // Placing the dialogs again is the step that could bring the main window back, so it runs
    // while the window is minimised.
    ResizeVideoRecordStateDialog();
    UIVideoRecording::ShowRecordStatusDialogs(SIZE_MINIMIZED);
    EXPECT_TRUE(IsIconic(m_main));
    EXPECT_FALSE(IsWindowVisible(GetTimeOverlay()));
    ShowWindow(m_main, SW_RESTORE);
    // The overlays depend on this call to return; restoring the main window is followed here by
    // the same notice the minimising had.
    UIVideoRecording::ShowRecordStatusDialogs(SIZE_RESTORED);
    EXPECT_TRUE(IsWindowVisible(GetTimeOverlay()));
}

TEST_F(Recording, TheStopButtonPostsTheStopCommandInsideItsBoundsOnly) {
    StartEngineRecording();
    m_libraries.engineCallback(static_cast<CaptureEngineState>(4));
    HWND stop = GetStopOverlay();
    ASSERT_NE(stop, nullptr);
    RECT r = {};
    GetWindowRect(stop, &r);
    // Passing two points converts both corners of the rectangle from screen to preview dialog
    // coordinates, which are the ones the button test works in.
    MapWindowPoints(nullptr, GetRecordPreviewDialog(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right - r.left, 62);
    // One pixel beyond the right edge must not count as a press.
    SetCoordinateToModifyState(r.right + 1, r.top);
    EXPECT_FALSE(Posted(ID_RECORDING_STOP));
    // The overlay is 62 pixels wide, so this point lies right on its far edge, and that edge still
    // counts as inside.
    SendMessageW(GetRecordPreviewDialog(), WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 62, r.top + 62));
    EXPECT_TRUE(Posted(ID_RECORDING_STOP));
}

TEST_F(Recording, SettingsDialogNeedsAFolderThatHoldsRecordings) {
    // Modeless, so the test can send commands to the dialog and look at it between them.
    const auto open = [] {
        return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DLG_VIDEOCAPTUREPROP), nullptr,
                                  VideoCaptureProc, 0);
    };
    HWND dialog = open();
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT);
    wchar_t first[10] = {};
    SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, L"mp4");
    // An empty path keeps the dialog open with the warning.
    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, L"");
    SendMessageW(dialog, WM_COMMAND, IDC_BTN_VCP_OK, 0);
    Pump();
    ASSERT_TRUE(IsWindow(dialog));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, L"Enter Path");
    // A folder too long for a recording's name is refused, not cut.
    m_ui.boxes.clear();
    // The folder has 243 characters. A separator and a 19-character file name would make 263, more
    // than the 260 of MAX_PATH.
    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, (L"C:\\" + std::wstring(240, L'a')).c_str());
    SendMessageW(dialog, WM_COMMAND, IDC_BTN_VCP_APPLY, 0);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    wchar_t invalid[100] = {};
    LoadStringW(GetModuleHandleW(nullptr), IDS_VIDEORECORDING_INVALIDFILEPATH, invalid, 100);
    EXPECT_EQ(m_ui.boxes[0].text, invalid);
    // Apply stays enabled after a refusal, so a corrected path can be applied.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_BTN_VCP_APPLY)));
    // A writable folder is taken and the dialog closes.
    m_ui.boxes.clear();
    const fs::path chosen = m_folder / "chosen";
    fs::create_directories(chosen);
    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, chosen.wstring().c_str());
    SendMessageW(dialog, WM_COMMAND, IDC_BTN_VCP_OK, 0);
    // Lets messages posted while closing be handled before the window is checked.
    Pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(fs::path(UIVideoRecording::GetVideoPath()), chosen);
    // Reached with a live window just when the check above has failed; it keeps the dialog out of
    // the following tests.
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

TEST_F(Recording, WriteProbeLeavesTheUsersFilesAlone) {
    const fs::path userFile = m_folder / "SampleFile.txt";
    { std::ofstream(userFile) << "the user's own notes"; }
    UIVideoRecording::SetVideoPath(m_folder.wstring().c_str());
    // Despite the function's name, 1 is the answer for a folder that can be written to.
    EXPECT_EQ(UIVideoRecording::IsPathWriteProtected(), 1);
    std::ifstream in(userFile);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "the user's own notes");
    // One entry, the user's file, means that the probe removed whatever it created.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);  // no probe left
    UIVideoRecording::SetVideoPath((m_folder / "missing").wstring().c_str());
    EXPECT_EQ(UIVideoRecording::IsPathWriteProtected(), 1);  // only a denied access counts as protected
    EXPECT_TRUE(m_ui.boxes.empty());
}

// The text of the raw alert as it opens.
std::string RawAlertText() {
    // Creating the dialog runs its initialisation, which fills in the text, so it can be read
    // without showing a modal alert.
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DLG_RAWDUMP), nullptr,
                                     RawDumpMsgProc, 0);
    // A readable marker instead of an empty text, since the tests print the returned string when a
    // check fails.
    if (!dialog) return "(no dialog)";
    wchar_t text[600] = {};
    GetDlgItemTextW(dialog, IDC_STC_RAWDUMPMSG, text, 600);
    DestroyWindow(dialog);
    // Each wide character is narrowed to one char, which is enough for the plain ASCII phrases
    // searched for.
    return std::string(text, text + wcslen(text));
}

TEST_F(Recording, RawAlertStatesTheDiskRateWithTwoDecimals) {
    UIVideoRecording::SetFileExtensionFormat(L"YUY2");
    const std::string text = RawAlertText();
    // YUY2 takes two bytes a pixel: 1920 x 1080 x 2 x 30 / 10^6 is 124.416, cut to whole megabytes
    // and then printed with two decimals.
    EXPECT_NE(text.find("for 1920 * 1080 resolution 30fps will consume ~124.00MB"), std::string::npos) << text;
}

TEST_F(Recording, AFormatChosenOnTheCapturePinPageReachesTheRawAlert) {
    // What the preview module hands on after the capture pin's page changed the format.
    capture::ForwardFormatText(L"Y8");
    // One byte a pixel: 1920 x 1080 x 30 / 10^6, in whole megabytes.
    const std::string text = RawAlertText();
    // The product is 62.208, half the YUY2 rate, so finding 62.00 shows that the forwarded format
    // replaced the one from SetUp.
    EXPECT_NE(text.find("~62.00MB"), std::string::npos) << text;
}

TEST_F(Recording, StartKeepsThePreviewsRecordForTheRestoreAfterReEnumeration) {
    const wchar_t* previewPath = L"\\\\?\\usb#vid_2e7c&pid_c144#7&2&0#{guid}";
    // This path differs from the recording module's path set in SetUp, so the last check can tell
    // which of the two was kept.
    UIPreview::SetSelectedDevicePathForPreview(previewPath);
    StartEngineRecording();
    const SourceReaderTechnique::DeviceProperty& kept = UIPreview::GetRestoreRecord();
    // Size and rate are those SetUp gave the device manager, now held in the record kept for the
    // restore.
    EXPECT_EQ(kept.uWidth, 1920u);
    EXPECT_EQ(kept.uHeight, 1080u);
    EXPECT_EQ(kept.uFrameRate, 30u);
    // The record takes the preview module's device path.
    EXPECT_STREQ(kept.tzVideoDevicePath, previewPath);
}
