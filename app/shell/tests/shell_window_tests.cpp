// The shell in-process, with the device enumerator, the camera libraries (their generated fakes),
// the boxes and the system's version answered by the test: start-up on a main window of its
// own, the menus and the status bar, the Devices menu's numbering, the shut-down order, the
// Extension Unit dispatch, control binding per family and the region-of-interest reads.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/source_reader_preview.h"
#include "devices/devices.h"
#include "ostrel_fakes/fake_exports.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/fake_device_enum.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using ostrel::testing::FakeDevice;
using shell_test::Items;
using shell_test::MakerPath;
using shell_test::MenuItem;
using shell_test::PathOf;
using shell_test::ShellTest;

// ---- start-up ------------------------------------------------------------------------------

TEST_F(ShellTest, MainWindowClassTitleMenusAndStatusBar) {
    // Runs with the defaults: Windows 10 and no devices. The menu and window state checked below
    // is what start-up alone leaves.
    Start();
    EXPECT_EQ(shell_test::ClassOf(g_hMainWnd), L"Veldra");
    wchar_t title[64] = {};
    GetWindowTextW(g_hMainWnd, title, 64);
    EXPECT_STREQ(title, L"Ostrel");
    const LONG_PTR style = GetWindowLongPtrW(g_hMainWnd, GWL_STYLE);
    // Only these bits are compared, so others such as the maximized or visible state do not
    // matter.
    EXPECT_EQ(style & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    EXPECT_TRUE(IsZoomed(g_hMainWnd));

    // The order of this bar gives the positions passed to Sub below: 0 is File, 1 Devices, 3
    // Capture, 6 Help.
    const std::vector<MenuItem> bar = Items(Bar());
    std::vector<std::wstring> captions;
    for (const MenuItem& item : bar) captions.push_back(item.text);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"File", L"Devices", L"Options", L"Capture", L"UVC Extension",
                                                   L"Recording", L"Help"}));
    // Reduces items to pairs of command and text for comparison. Separators get 0, so the result
    // does not depend on whatever ID they carry.
    auto texts = [](const std::vector<MenuItem>& items) {
        std::vector<std::pair<UINT, std::wstring>> out;
        for (const MenuItem& item : items) out.emplace_back(item.separator ? 0 : item.id, item.text);
        return out;
    };
    using Rows = std::vector<std::pair<UINT, std::wstring>>;
    EXPECT_EQ(texts(Items(Sub(0))), (Rows{{105, L"E&xit"}}));
    EXPECT_EQ(texts(Items(Sub(2))), (Rows{{32772, L"Video Renderer"}, {32774, L"Video Capture Pin"}}));
    EXPECT_EQ(texts(Items(Sub(3))), (Rows{{32777, L"Get Still Image(s)-Enter"}, {32778, L"Still Capture Properties"},
                                          {32905, L"Audio Capture Properties"}, {32816, L"Video Capture Properties"}}));
    EXPECT_EQ(Items(Sub(4)).size(), 1u);
    // The UVC Extension menu starts with a lone separator and no command.
    EXPECT_TRUE(Items(Sub(4))[0].separator);
    EXPECT_EQ(texts(Items(Sub(5))), (Rows{{32911, L"Record"}, {32912, L"Stop"}}));
    // Help is rebuilt at start-up with the one item that opens the About box.
    EXPECT_EQ(texts(Items(Sub(6))), (Rows{{104, L"About"}}));
    // No camera, no microphone: an empty Devices menu and no current camera.
    EXPECT_TRUE(Items(Sub(1)).empty());
    EXPECT_EQ(g_eSelectedCamera, CameraNone);
    // Row 2 of the Capture menu is 32905, the audio properties, which stays grey while no audio
    // device is chosen.
    EXPECT_TRUE(Items(Sub(3))[2].grayed);

    HWND status = GetDlgItem(g_hMainWnd, 1000);
    ASSERT_TRUE(status);
    EXPECT_EQ(shell_test::ClassOf(status), L"msctls_statusbar32");
    EXPECT_TRUE(IsWindowVisible(status));
    EXPECT_TRUE(GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(status, g_hStatusBar);

    WNDCLASSEXW child = {};
    // GetClassInfoExW needs the structure size filled in beforehand. The lookup shows that
    // start-up registered the class of the IR data window although no such window exists yet.
    child.cbSize = sizeof(child);
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"IR data Window", &child));
    EXPECT_EQ(child.lpfnWndProc, &ChildWndProc);
    EXPECT_TRUE(GetClassLongPtrW(g_hMainWnd, GCLP_HICON));
    EXPECT_TRUE(GetClassLongPtrW(g_hMainWnd, GCLP_HICONSM));
    // Nothing during start-up was reported to the user, not even the lack of a camera.
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(ShellTest, AcceleratorsOpenTheAboutBox) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(109));
    ASSERT_TRUE(table);
    ACCEL entries[4] = {};
    // The array has room for four entries, so a result of 2 means the table really holds two and
    // was not cut off. The two unused entries stay zero and are skipped in the loop.
    ASSERT_EQ(CopyAcceleratorTableW(table, entries, 4), 2);
    for (const ACCEL& a : entries) {
        if (!a.cmd) continue;
        EXPECT_EQ(a.cmd, 104);
        EXPECT_TRUE(a.fVirt & FALT);
    }
    // The two keys may stand in either order in the resource, but both must be there.
    EXPECT_TRUE((entries[0].key == '?' && entries[1].key == '/') || (entries[0].key == '/' && entries[1].key == '?'));
}

// Returning TRUE for WM_INITDIALOG lets Windows set the default focus; FALSE for everything else
// leaves it to the default dialog handling. The template can thus be measured without the shell's
// own procedure.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Each line of the About box fits its control, so none is cut at a word (the dialog's font and
// the controls' sizes are fixed).
TEST_F(ShellTest, TheAboutBoxLinesFitTheirControls) {
    // Built straight from the template, so the shell need not be started for this test.
    HWND about = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(103), nullptr, PlainDialogProc, 0);
    ASSERT_TRUE(about);
    int statics = 0;
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {}, text[128] = {};
        GetClassNameW(child, cls, 32);
        // Only static controls that carry text are measured: other classes, the icon and empty
        // labels are passed over.
        if (_wcsicmp(cls, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON ||
            !GetWindowTextW(child, text, 128))
            continue;
        HDC dc = GetDC(child);
        // A fresh DC has the system font selected. The control's own font has to be put in first,
        // or the measured width would belong to another font. The old one goes back before the DC
        // is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        RECT box = {};
        GetClientRect(child, &box);
        // The line is measured unwrapped, and a client rectangle starts at 0, so its right side is
        // the available width.
        EXPECT_LE(extent.cx, box.right) << "\"" << text << "\" is cut";
        // Counting guards against a loop that finds no label and so checks nothing: the total must
        // come to two.
        ++statics;
    }
    EXPECT_EQ(statics, 2);  // the version line and the maker's notice
    DestroyWindow(about);
}

TEST_F(ShellTest, OnWindows7TheAudioPropertiesItemIsRemoved) {
    // The version has to be set before Start, because start-up reads it when it builds the menus.
    // 6.1 is Windows 7.
    m_os.Set(6, 1);
    Start();
    EXPECT_EQ(g_bWindows7, 1);
    const std::vector<MenuItem> capture = Items(Sub(3));
    // Three of the usual four items are left: the audio entry is deleted, not greyed, so Video
    // Capture Properties moves up from row 3 to row 2.
    ASSERT_EQ(capture.size(), 3u);
    for (const MenuItem& item : capture) EXPECT_NE(item.id, 32905u);
}

// The Rhyolite camera's restore record and the path table are read before anything fills them:
// both start zeroed, whatever the memory held before.
TEST_F(ShellTest, RestoreRecordAndPathTableStartZeroed) {
    // The table is filled with a visible character first, so finding zeros later proves that
    // start-up cleared it.
    for (auto& path : g_VideoDevicePaths) std::fill(std::begin(path), std::end(path), L'X');
    // Leave freed blocks of the record's size filled with a pattern, where the next one may come from.
    for (int i = 0; i < 8; ++i) {
        auto* dirty = new unsigned char[sizeof(SourceReaderTechnique::DeviceProperty)];
        std::memset(dirty, 0xA5, sizeof(SourceReaderTechnique::DeviceProperty));
        delete[] dirty;
    }
    // With the old record deleted and the pointer null, the record checked below has to be one
    // that start-up created.
    delete g_DeviceProperty;
    g_DeviceProperty = nullptr;
    Start();
    ASSERT_NE(g_DeviceProperty, nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(g_DeviceProperty);
    // The comparison is by raw bytes, padding included, so the whole block has to be zeroed and
    // not just its named members.
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(*g_DeviceProperty), [](unsigned char b) { return b == 0; }));
    for (const auto& path : g_VideoDevicePaths)
        EXPECT_TRUE(std::all_of(std::begin(path), std::end(path), [](wchar_t c) { return c == 0; }));
}

// The keys of the preview act alike in the main window and in the IR data window: each becomes
// a command of the main window.
std::vector<WPARAM> g_commands;
// The window's real procedure, kept while RecordCommands takes its place. It is a global because a
// window procedure has no parameter for test data.
WNDPROC g_mainProc = nullptr;
// Notes each command ID and then passes every message on, so the window still behaves as usual.
// The low word is the ID; the high word carries the notification code and is dropped.
LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
    return CallWindowProcW(g_mainProc, window, message, wParam, lParam);
}

TEST_F(ShellTest, EnterSpaceAndGActAsTheirCommandsFromBothWindows) {
    Start();
    // The IR window is created by hand from the class that start-up registered, since no camera is
    // there to open one.
    HWND irWindow = CreateWindowExW(0, L"IR data Window", L"IR data Window", WS_SYSMENU, 0, 0, 100, 100, g_hMainWnd,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(irWindow);
    EXPECT_TRUE(GetDlgItem(irWindow, 1002));  // its status bar
    g_mainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_hMainWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordCommands)));
    // The recorder sits on the main window only, so keys sent to the IR window are seen only if
    // that window passes them on as commands.
    for (HWND target : {g_hMainWnd, irWindow}) {
        g_commands.clear();
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_SPACE), WPARAM('G'), WPARAM('H')})
            SendMessageW(target, WM_KEYDOWN, key, 0);
        // Four keys give three commands: Enter 32777, Space 10157 and G 10161, while H gives none.
        // The list is read without pumping messages, so the commands must be sent, not posted.
        EXPECT_EQ(g_commands, (std::vector<WPARAM>{32777, 10157, 10161}));
    }
    // The original procedure goes back before the test ends, so that later messages and the
    // shut-down no longer pass through the recorder.
    SetWindowLongPtrW(g_hMainWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
    DestroyWindow(irWindow);
}

// ---- the Devices menu ------------------------------------------------------------------------

class DevicesMenuTest : public ShellTest {
protected:
    // Lists the fake devices but does not start the shell. Each test calls Start itself, because
    // start-up is what reads these lists into the Devices menu.
    void SetUp() override {
        ShellTest::SetUp();
        m_devices.SetDevices(CLSID_VideoInputDeviceCategory,
                             {FakeDevice{MakerPath(CameraAgate), L"Camera A"},
                              FakeDevice{MakerPath(CameraRhyolite), L"Rhyolite_USB"},
                              FakeDevice{MakerPath(CameraSodalite), L""},  // no name: no entry
                              FakeDevice{MakerPath(CameraTopaz), L"Camera C"}});
        m_devices.SetDevices(CLSID_AudioInputDeviceCategory, {FakeDevice{L"", L"Mic 1"}, FakeDevice{L"", L"Mic 2"}});
    }
};

TEST_F(DevicesMenuTest, VideoItemKIsListEntryKThenTheAudioItems) {
    Start();
    const std::vector<MenuItem> items = Items(Sub(1));
    // Four video entries, one separator and two microphones. Camera A takes 1015, the two-stream
    // camera takes both 1016 and 1017, the nameless one takes no number, and Camera C follows at
    // 1018.
    ASSERT_EQ(items.size(), 7u);
    const std::vector<std::pair<UINT, std::wstring>> expected = {
        {1015, L"Camera A"}, {1016, L"Rhyolite_USB - H264"}, {1017, L"Rhyolite_USB - MJPG/YUY2"},
        {1018, L"Camera C"}, {0, L""},                       {1009, L"Mic 1"},
        {1010, L"Mic 2"}};
    for (size_t i = 0; i < items.size(); ++i) {
        // Separators are compared as 0 whatever ID they hold, and their text is not checked.
        EXPECT_EQ(items[i].separator ? 0u : items[i].id, expected[i].first) << i;
        if (!items[i].separator) {
            EXPECT_EQ(items[i].text, expected[i].second) << i;
        }
    }
    // The fake cameras cannot stream: the failed first preview leaves no item checked and no
    // camera bound; no audio device is chosen yet.
    for (const MenuItem& item : items) EXPECT_FALSE(item.checked) << item.id;
    EXPECT_EQ(g_bHIDBound, 0);
    // With no preview running, start-up does not even try to open the control connection.
    EXPECT_TRUE(ostrel_fakes::Calls("InitExtensionUnit").empty());
    // The first camera is nevertheless the selected one: a failed preview does not undo the
    // selection.
    EXPECT_EQ(g_eSelectedCamera, CameraAgate);
    EXPECT_TRUE(Items(Sub(3))[2].grayed);
}

// Audio item j is command 1009 + j, and the video commands start at 1015: at most six audio
// items, so that no audio item ever carries a video command.
TEST_F(ShellTest, AtMostSixAudioItems) {
    std::vector<FakeDevice> microphones;
    // Eight microphones are offered, two more than the menu takes.
    for (int i = 0; i < 8; ++i) microphones.push_back(FakeDevice{L"", L"Mic " + std::to_wstring(i + 1)});
    m_devices.SetDevices(CLSID_AudioInputDeviceCategory, microphones);
    Start();
    const std::vector<MenuItem> items = Items(Sub(1));
    ASSERT_EQ(items.size(), 7u);  // the separator and six microphones
    // Row 0 is the separator, so row j holds audio item j - 1. The last, row 6, has command 1014,
    // one below the first video command.
    for (size_t j = 1; j < items.size(); ++j) EXPECT_EQ(items[j].id, 1009u + j - 1);
}

TEST_F(DevicesMenuTest, ACommandSelectsItsListEntryAlsoBehindTheTwoStreamCamera) {
    Start();
    // 1018 - 1015 is 3. List entry 0 is Camera A, 1 and 2 are the two streams of the Rhyolite
    // camera, and 3 is Camera C.
    VideoMenuDevice(1018);
    // The paths are compared without regard to case, because the selected path may have been
    // converted to upper case.
    EXPECT_EQ(_wcsicmp(g_SelectddevicePath, MakerPath(CameraTopaz).c_str()), 0) << g_SelectddevicePath;
    EXPECT_EQ(DevicesClass::GetInstance()->GetDeviceIndex(), 3);
    EXPECT_EQ(g_eSelectedCamera, CameraTopaz);
    // Its preview cannot start either: nothing is checked afterwards.
    for (const MenuItem& item : Items(Sub(1))) EXPECT_FALSE(item.checked) << item.id;
}

TEST_F(DevicesMenuTest, AnOutOfRangeCommandStopsTheOldDeviceAndStartsNothing) {
    Start();
    // 1030 - 1015 is 15, well past the last entry 3. The path of the camera selected at start-up
    // must survive such a command.
    VideoMenuDevice(1030);
    EXPECT_EQ(_wcsicmp(g_SelectddevicePath, MakerPath(CameraAgate).c_str()), 0) << g_SelectddevicePath;
}

// ---- shut-down -------------------------------------------------------------------------------

TEST_F(DevicesMenuTest, ClosingTheWindowRunsTheShutDownOrderAndQuitsWithZero) {
    Start();
    // Starts as TRUE, so a failed query cannot pass for the shadow being off. The shell switches
    // this system-wide setting off while it runs and has to switch it back on when it ends.
    BOOL shadow = TRUE;
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0);
    EXPECT_FALSE(shadow);
    // Drops the calls made during start-up, so the log compared below holds only those of the
    // shut-down, in their exact order.
    ostrel_fakes::ClearLog();
    ostrel_testing::DebugOutputCapture trace;
    EXPECT_EQ(Stop(), 0);

    EXPECT_EQ(ostrel_fakes::Log(), (std::vector<std::string>{"DeinitExtensionUnit()", "DeinitExtUnit()"}));
    const std::vector<std::wstring> lines = trace.Lines();
    // Gives the position of the first matching line, or the number of lines when there is none.
    auto at = [&](const wchar_t* text) {
        return std::find(lines.begin(), lines.end(), std::wstring(text)) - lines.begin();
    };
    const auto stop = at(L"Stop preview\r\n");
    const auto unregister = at(L"UnRegisterVideoDeviceNotifications....\r\n");
    // Three comparisons are needed. A missing line gets the position lines.size(), so without the
    // last one an absent second line would still seem to come after the first.
    EXPECT_LT(stop, static_cast<long long>(lines.size()));
    EXPECT_LT(stop, unregister);
    EXPECT_LT(unregister, static_cast<long long>(lines.size()));
    // Every moniker of the lists is released.
    EXPECT_EQ(m_devices.TotalReferencesHeld(), 0);
    // An empty string is enough here, so only the first character of each path is checked.
    for (const auto& path : g_VideoDevicePaths) EXPECT_EQ(path[0], L'\0');
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadow, 0);
    EXPECT_TRUE(shadow);
}

// ---- the Extension Unit command -------------------------------------------------------------

struct DialogRun {
    // One request for a modal dialog as the shell made it: which template, which procedure and
    // which owner.
    int resource = 0;
    DLGPROC procedure = nullptr;
    HWND owner = nullptr;
};
std::vector<DialogRun> g_runs;
// Takes the place of the modal dialog call. It notes the request and answers IDOK at once, so no
// window opens and the test does not wait for a user.
INT_PTR RecordDialog(HINSTANCE, int resource, HWND owner, DLGPROC procedure, LPARAM) {
    g_runs.push_back({resource, procedure, owner});
    return IDOK;
}

// The procedure is held by name, so the tables can be read and a mismatch is reported as text.
struct Expected {
    int resource;
    const wchar_t* procedure;
};

// The model dialogs as the product lists them: with hidctl bound, and without it.
const std::map<int, Expected> kWithHidctl = {
    {0, {141, L"ExtensionUnitProcTopaz"}},      {1, {142, L"SensorSettingProc"}},
    {2, {137, L"ExtensionUnitProcAzurite"}},    {3, {137, L"ExtensionUnitProcAzurite"}},
    {4, {143, L"ExtensionUnitProcBarite"}},     {5, {145, L"ExtensionUnitProcOlivine"}},
    {6, {147, L"ExtensionUnitProcPeridot"}},    {7, {148, L"ExtensionUnitProcGalena"}},
    {8, {156, L"ExtensionUnitProcNephrite"}},   {9, {165, L"ExtensionUnitProcStereo"}},
    {10, {153, L"ExtensionUnitProcAgate"}},     {11, {166, L"ExtensionUnitProcXenotime"}},
    {12, {162, L"ExtensionUnitProcKyanite"}},   {13, {170, L"ExtensionUnitProcBeryl"}},
    {14, {169, L"ExtensionUnitProcJasper"}},    {15, {151, L"ExtensionUnitProcIolite"}},
    {16, {168, L"ExtensionUnitProcUnakite"}},   {18, {167, L"ExtensionUnitProcZoisite"}},
    {19, {162, L"ExtensionUnitProcTourmaline"}}, {20, {176, L"ExtensionUnitProcQuartzite"}},
    {21, {173, L"ExtensionUnitProcMagnetite"}}, {22, {165, L"ExtensionUnitProcStereo"}},
    {24, {162, L"ExtensionUnitProcLazurite"}},  {25, {166, L"ExtensionUnitProcZircon"}},
    {27, {197, L"ExtensionUnitProcRhodonite"}}, {28, {198, L"ExtensionUnitProcDolomite"}},
    {29, {1935, L"ExtensionUnitProcRealgar"}},  {30, {1936, L"ExtensionUnitProcJadeite"}},
    {32, {1937, L"ExtensionUnitProcEpidote"}},  {33, {166, L"ExtensionUnitProcBasalt"}},
    {34, {1938, L"ExtensionUnitProcVariscite"}}, {38, {1940, L"ExtensionUnitProcHematite"}},
    {39, {206, L"ExtensionUnitProcHalite"}},    {41, {211, L"ExtensionUnitProcDiopside"}},
    {42, {207, L"ExtensionUnitProcOrpiment"}},  {43, {212, L"ExtensionUnitProcEnstatite"}},
    {45, {214, L"ExtensionUnitProcFluorite"}},  {46, {215, L"ExtensionUnitProcBarcode"}},
    {47, {216, L"ExtensionUnitProcAndesite"}},  {48, {217, L"ExtensionUnitProcGarnet"}},
    {49, {219, L"ExtensionUnitProcWulfenite"}}, {50, {221, L"ExtensionUnitProcSpinel"}},
};
// Type 46 appears in both tables with the same dialog; the other types here have no dialog while
// hidctl is bound. Types 35 and 36 share template 1939 but not their procedure, so the template
// number alone does not identify a dialog.
const std::map<int, Expected> kWithoutHidctl = {
    {17, {1932, L"ExtensionUnitProcDovran"}},    {23, {1934, L"ExtensionUnitProcRutile"}},
    {35, {1939, L"ExtensionUnitProcMarcasite"}}, {36, {1939, L"ExtensionUnitProcCinnabar"}},
    {40, {204, L"ExtensionUnitProcPrehnite"}},   {44, {208, L"ExtensionUnitProcRhyolite"}},
    {46, {215, L"ExtensionUnitProcBarcode"}},
};

TEST_F(ShellTest, ExtensionUnitCommandReachesEachTypesDialogProcedure) {
    Start();
    shell::g_dialogRunnerSeam.Replace(RecordDialog);
    for (int bound = 0; bound <= 1; ++bound) {
        const std::map<int, Expected>& table = bound ? kWithHidctl : kWithoutHidctl;
        // Goes one step beyond the listed types at both ends, since the tables cover 0 to 50. The
        // gaps and the outer values must end in the message box.
        for (int type = -1; type <= 51; ++type) {
            g_runs.clear();
            m_ui.boxes.clear();
            ostrel::devices::SelectCamera(static_cast<CameraEnum>(type));
            // Set by hand, because no device is connected that could make the binding real.
            g_bHIDBound = bound;
            // A new capture each round, so a line logged for one type is not found again for the
            // next.
            ostrel_testing::DebugOutputCapture trace;
            SendMessageW(g_hMainWnd, WM_COMMAND, 10151, 0);
            auto row = table.find(type);
            if (row == table.end()) {
                EXPECT_TRUE(g_runs.empty()) << "type " << type << " bound " << bound;
                EXPECT_EQ(m_ui.boxes, std::vector<std::wstring>{L"UVC Extension is not supported\r\n"})
                    << "type " << type << " bound " << bound;
                const auto lines = trace.Lines();
                const bool logged = std::find(lines.begin(), lines.end(),
                                              L"default case...UVC Extension is not supported\r\n") != lines.end();
                // An equality, not just a presence check: the debug line must appear when hidctl
                // is bound and must be absent when it is not, while the box is shown in both
                // cases.
                EXPECT_EQ(logged, bound == 1) << "type " << type;
                continue;
            }
            // Fatal, because the checks below read the first record.
            ASSERT_EQ(g_runs.size(), 1u) << "type " << type << " bound " << bound;
            const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(type);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(g_runs[0].resource, row->second.resource) << "type " << type;
            // The name ties the lookup entry to the expected table, and the next check ties the
            // procedure that was run to that entry. Only both together show that the right dialog
            // was asked for.
            EXPECT_STREQ(entry->procedureName, row->second.procedure) << "type " << type;
            EXPECT_EQ(g_runs[0].procedure, entry->procedure) << "type " << type;
            EXPECT_EQ(g_runs[0].owner, g_hMainWnd);
            EXPECT_TRUE(m_ui.boxes.empty()) << "type " << type;
        }
    }
}

TEST_F(ShellTest, TheDovranDialogStartsTheLedRefreshUnlessTheCameraStreamsYuy2) {
    Start();
    shell::g_dialogRunnerSeam.Replace(RecordDialog);
    ostrel::devices::SelectCamera(CameraDovran);
    g_bHIDBound = 0;
    g_bDovranYUY2 = 0;
    ShowExtensionUnitDialog();
    // KillTimer succeeds only if the timer exists, so this one call both asks whether it was
    // running and removes it for the second half.
    EXPECT_TRUE(KillTimer(g_hMainWnd, 170));  // it was running
    g_bDovranYUY2 = 1;
    // A running timer is planted first; otherwise the failing KillTimer below would prove only
    // that none was started, not that the old one was stopped.
    SetTimer(g_hMainWnd, 170, 2000, nullptr);
    ShowExtensionUnitDialog();
    EXPECT_FALSE(KillTimer(g_hMainWnd, 170));  // stopped before the dialog
    g_bDovranYUY2 = 0;
}

// Each tick of the LED refresh timer mirrors the Dovran camera's LED in its dialog.
TEST_F(ShellTest, TheLedRefreshTimerReadsTheDovranLed) {
    Start();
    ostrel_fakes::ClearLog();
    // The timer message is sent directly, so one tick is tested without waiting for the interval,
    // and exactly one read must follow.
    SendMessageW(g_hMainWnd, WM_TIMER, 170, 0);
    EXPECT_EQ(ostrel_fakes::Calls("GetVideoControlRequest"), std::vector<std::string>{"GetVideoControlRequest(15)"});
}

TEST_F(ShellTest, TheGarnetDialogIsFollowedByTheCamerasModeRead) {
    Start();
    shell::g_dialogRunnerSeam.Replace(RecordDialog);
    // The shell has the Garnet camera selected; the engine has not built its graph and still
    // holds the camera it had.
    const int engineCamera = DShowManager::GetInstance()->GetSelectedCamera();
    ostrel::devices::SelectCamera(CameraGarnet);
    DShowManager::GetInstance()->SetSelectedDeviceEnum(engineCamera);
    g_bHIDBound = 1;
    // The fake answers success with mode 2. A single call is then expected, although the engine
    // does not hold the Garnet camera.
    ostrel_fakes::Serve("GetCameraMode_Garnet", 1, {2});
    ShowExtensionUnitDialog();
    EXPECT_EQ(ostrel_fakes::Calls("GetCameraMode_Garnet").size(), 1u);
}

// The dialogs read the shell through their host: the selected camera, the serial text of the
// bound camera ("00" when it has none), the stream-mode callback and the two format flags.
TEST_F(ShellTest, TheDialogsHostAnswersFromTheShell) {
    Start();
    xudialogs::DialogHost& host = xudialogs::Host();
    ostrel::devices::SelectCamera(CameraXenotime);
    EXPECT_EQ(host.SelectedCamera(), CameraXenotime);
    wchar_t serial[16] = {};
    g_szCameraSerial[0] = L'\0';
    host.GetSerialText(serial, 16);
    EXPECT_STREQ(serial, L"00");
    host.SetSerialText(L"A1B2C3");
    EXPECT_STREQ(g_szCameraSerial, L"A1B2C3");
    // Room for four characters means three and the terminator, so "A1B2C3" is cut to "A1B" and the
    // call does not fail.
    host.GetSerialText(serial, 4);
    EXPECT_STREQ(serial, L"A1B");
    g_szCameraSerial[0] = L'\0';
    // The stream mode goes to the capture engine's callback once the frame-storage camera's
    // preview registered it (it stays registered for the process); before that nothing takes it.
    const int modeBefore = g_eMagnetiteStreamMode;
    // Whether a callback is registered depends on what ran earlier in this process, so the
    // expectations are worked out from the present state and not fixed.
    const bool registered = RegisteredStreamModeCallback() != nullptr;
    EXPECT_EQ(host.ReportStreamMode(3), registered);
    EXPECT_EQ(g_eMagnetiteStreamMode, registered ? 3 : modeBefore);
    g_eMagnetiteStreamMode = modeBefore;
    g_bDovranYUY2 = 1;
    EXPECT_EQ(host.DovranYuy2Flag(), 1);
    g_bDovranYUY2 = 0;
    g_bWulfeniteUYVY = 1;
    EXPECT_EQ(host.UyvyFormatSelectedWulfenite(), 1);
    g_bWulfeniteUYVY = 0;
}

// ---- control binding per family ----------------------------------------------------------------

struct BindCase {
    // One camera to bind, with the calls and the flag it should lead to. In the calls, %s stands
    // for the path as given and %S for the same path in upper case.
    const char* name;
    std::wstring path;
    int hidResult;                  // what InitExtensionUnit answers
    std::vector<std::string> calls;  // the fakes' log, in order (%s: the path)
    int bound;
};

std::vector<std::string> WithPath(const std::vector<std::string>& calls, const std::wstring& path) {
    // Narrows character by character, which holds for device paths made of plain ASCII.
    const std::string narrow(path.begin(), path.end());
    std::vector<std::string> out;
    for (std::string call : calls) {
        // The search is case-sensitive, so a %S placeholder is left alone here and filled in by
        // the caller. At most one placeholder per call is replaced.
        const size_t at = call.find("%s");
        if (at != std::string::npos) call.replace(at, 2, narrow);
        out.push_back(call);
    }
    return out;
}

TEST_F(ShellTest, BindingPerCameraFamily) {
    Start();
    const std::wstring dovran = PathOf(CameraVIDTable[1], CameraPIDTable[CameraDovran]);
    // Each family first closes the old connection. A plain HID camera is then opened by path, and
    // the flag follows the answer; an unknown camera is not opened at all, even though the fake
    // would succeed. The families with their own library close that too, open it and then still
    // try the HID one. Rhyolite is the exception: HID is tried first and its own library
    // afterwards.
    const BindCase cases[] = {
        {"HID camera", MakerPath(CameraTopaz), 1, {"DeinitExtensionUnit()", "InitExtensionUnit(\"%s\")"}, 1},
        {"HID camera not answering", MakerPath(CameraAgate), 0, {"DeinitExtensionUnit()", "InitExtensionUnit(\"%s\")"}, 0},
        {"unknown camera", PathOf(L"1234", L"5678"), 1, {"DeinitExtensionUnit()"}, 0},
        {"Dovran", dovran, 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitSorethExtensionUnit(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Rutile", MakerPath(CameraRutile), 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitExtensionUnitRutile(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Rutile, third product ID", MakerPath(31), 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitExtensionUnitRutile(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Marcasite", MakerPath(CameraMarcasite), 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitExtensionUnitMarcasite(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Cinnabar", MakerPath(CameraCinnabar), 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitExtensionUnitCinnabar(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Prehnite", MakerPath(CameraPrehnite), 0,
         {"DeinitExtensionUnit()", "DeinitExtUnit()", "InitExtensionUnitPrehnite(\"%s\")", "InitExtensionUnit(\"%s\")"}, 0},
        {"Rhyolite", MakerPath(CameraRhyolite), 0,
         {"DeinitExtensionUnit()", "InitExtensionUnit(\"%s\")", "DeinitExtUnit()", "InitExtensionUnitRhyolite(\"%S\")"}, 0},
    };
    DevicesClass* devices = DevicesClass::GetInstance();
    for (const BindCase& c : cases) {
        // Clears the log and the served answers of the previous case, so it has to come before the
        // new answer is set.
        ostrel_fakes::Reset();
        ostrel_fakes::Serve("InitExtensionUnit", c.hidResult);
        wcscpy_s(g_szBindDevicePath, c.path.c_str());
        wcscpy_s(g_SelectddevicePath, c.path.c_str());
        // The path is held in two globals and in the device object, and all three must agree. The
        // two calls that follow refresh the HID support and camera type from it before the binding
        // relies on them.
        devices->SetSelectedDevicePath(c.path.c_str());
        devices->IsSelectedCamHIDSupport();
        devices->UpdateSelectedCameraEnum();
        // The flag starts as the opposite of what is expected, so a binding that never writes it
        // fails in both directions.
        g_bHIDBound = 1 - c.bound;
        BindCameraControl();
        // The predicates upper-case the selected path; the binding path goes out as it was.
        std::wstring upper = c.path;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
        std::vector<std::string> expected = WithPath(c.calls, c.path);
        for (std::string& call : expected) {
            const size_t at = call.find("%S");
            if (at != std::string::npos) call.replace(at, 2, std::string(upper.begin(), upper.end()));
        }
        // The whole log is compared, so an extra call or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(ostrel_fakes::Log(), expected) << c.name;
        EXPECT_EQ(g_bHIDBound, c.bound) << c.name;
    }
}

TEST_F(ShellTest, TheFrameStorageCameraIsSwitchedToMasterModeWhenBound) {
    Start();
    const std::wstring path = MakerPath(CameraMagnetite);
    wcscpy_s(g_szBindDevicePath, path.c_str());
    wcscpy_s(g_SelectddevicePath, path.c_str());
    DevicesClass* devices = DevicesClass::GetInstance();
    devices->SetSelectedDevicePath(path.c_str());
    devices->IsSelectedCamHIDSupport();
    // The engine's camera is set directly, since no graph is built here that would set it.
    DShowManager::GetInstance()->SetSelectedDeviceEnum(CameraMagnetite);
    ostrel_fakes::Serve("InitExtensionUnit", 1);
    ostrel_fakes::Serve("SetStreamModeMagnetite", 1);
    // Starts at 3 so that the 1 found afterwards must have been written by the binding.
    g_eMagnetiteStreamMode = 3;
    BindCameraControl();
    EXPECT_EQ(ostrel_fakes::Calls("SetStreamModeMagnetite"), std::vector<std::string>{"SetStreamModeMagnetite(1)"});
    EXPECT_EQ(g_eMagnetiteStreamMode, 1);
    // The engine object is shared by the whole process, so its camera is reset for the tests that
    // follow.
    DShowManager::GetInstance()->SetSelectedDeviceEnum(CameraNone);
}

// ---- region-of-interest reads --------------------------------------------------------------------

TEST_F(ShellTest, EachCameraTypeReadsItsRegionModes) {
    Start();
    // Six of the types read a focus region as well, always before the exposure region. Types
    // missing from this map must make no call at all.
    const std::map<int, std::vector<std::string>> reads = {
        {10, {"GetExpRoiModeAgate"}},
        {11, {"GetAFRoiModeXenotime", "GetExpRoiModeXenotime"}},
        {12, {"GetExpRoiModeKyanite"}},
        {13, {"GetExpRoiModeBeryl"}},
        {14, {"GetAFRoiModeJasper", "GetExpRoiModeJasper"}},
        {15, {"GetExpRoiModeIolite"}},
        {19, {"GetExpRoiModeTourmalineUSB"}},
        {20, {"GetExpRoiModeQuartzite"}},
        {21, {"GetExpRoiModeMagnetite"}},
        {24, {"GetExpRoiModeLazurite"}},
        {25, {"GetAFRoiModeZircon", "GetExpRoiModeZircon"}},
        {30, {"GetExpRoiModeJadeite"}},
        {32, {"GetExpRoiModeEpidote"}},
        {33, {"GetAFRoiModeBasalt", "GetExpRoiModeBasalt"}},
        {41, {"GetExpRoiMode_Diopside"}},
        {42, {"GetAFRoiModeOrpiment", "GetExpRoiModeOrpiment"}},
        {43, {"GetAFRoiMode_Enstatite", "GetExpRoiMode_Enstatite"}},
        {47, {"GetExpRoiModeAndesite"}},
    };
    for (int type = -1; type <= 51; ++type) {
        // Without served answers only the attempt to read counts here; what the shell does with
        // the values is tested separately.
        ostrel_fakes::Reset();
        ostrel::devices::SelectCamera(static_cast<CameraEnum>(type));
        GetROIStateForSelectedDevice();
        std::vector<std::string> names;
        // The log has entries in the form of a name and arguments in brackets. Cutting at the
        // bracket keeps the name, so the arguments do not matter.
        for (const std::string& call : ostrel_fakes::Log()) names.push_back(call.substr(0, call.find('(')));
        auto row = reads.find(type);
        EXPECT_EQ(names, row == reads.end() ? std::vector<std::string>{} : row->second) << "type " << type;
    }
}

TEST_F(ShellTest, RegionModesSetOrClearTheClickFlags) {
    Start();
    // Mode 2 sets the click flag, and 1 and 3 clear it. Mode 0 depends on the camera: Xenotime and
    // Agate keep the flag at 1, while Quartzite clears it. A failed read changes nothing, even
    // though the mode it would have delivered is 2. Where no focus read is named, the focus flag
    // must stay at 0.
    const struct {
        int type;
        const char* focusRead;
        const char* exposureRead;
        int mode;
        int served;  // the read's result (0: failed)
        int focusBefore, exposureBefore, focusAfter, exposureAfter;
    } cases[] = {
        {CameraXenotime, "GetAFRoiModeXenotime", "GetExpRoiModeXenotime", 2, 1, 0, 0, 1, 1},
        {CameraXenotime, "GetAFRoiModeXenotime", "GetExpRoiModeXenotime", 1, 1, 1, 1, 0, 0},
        {CameraXenotime, "GetAFRoiModeXenotime", "GetExpRoiModeXenotime", 3, 1, 1, 1, 0, 0},
        {CameraXenotime, "GetAFRoiModeXenotime", "GetExpRoiModeXenotime", 0, 1, 1, 1, 1, 1},
        {CameraXenotime, "GetAFRoiModeXenotime", "GetExpRoiModeXenotime", 2, 0, 0, 0, 0, 0},
        {CameraDiopside, nullptr, "GetExpRoiMode_Diopside", 2, 1, 0, 0, 0, 1},
        {CameraDiopside, nullptr, "GetExpRoiMode_Diopside", 3, 1, 0, 1, 0, 0},
        {CameraQuartzite, nullptr, "GetExpRoiModeQuartzite", 0, 1, 0, 1, 0, 0},
        {CameraAgate, nullptr, "GetExpRoiModeAgate", 0, 1, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        ostrel_fakes::Reset();
        // The last value differs between the two reads, 4 for focus and 6 for exposure, so the
        // window size checked below shows which read it was taken from.
        if (c.focusRead) ostrel_fakes::Serve(c.focusRead, c.served, {static_cast<uint32_t>(c.mode), 10, 20, 4});
        ostrel_fakes::Serve(c.exposureRead, c.served, {static_cast<uint32_t>(c.mode), 30, 40, 6});
        g_bAFRoiManual = c.focusBefore;
        g_bAERoiManual = c.exposureBefore;
        ostrel::devices::SelectCamera(static_cast<CameraEnum>(c.type));
        GetROIStateForSelectedDevice();
        EXPECT_EQ(g_bAFRoiManual, c.focusAfter) << c.exposureRead << " mode " << c.mode;
        EXPECT_EQ(g_bAERoiManual, c.exposureAfter) << c.exposureRead << " mode " << c.mode;
        // After a failed read the size may still be the one left by an earlier case, so it is
        // checked only when the read succeeded.
        if (c.served) {
            EXPECT_EQ(g_uAEWindowSize, 6) << c.exposureRead;
        }
    }
    // The click flags are shared by the whole process and are cleared for later tests.
    xudialogs::ResetClickState();
}

}  // namespace

namespace {

// The still command and the Enter key reach the capture engine's still request (with no preview
// running it is skipped, and says so).
TEST_F(ShellTest, TheStillCommandAndEnterReachTheEnginesStill) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    // Points the still folder at the temporary directory, so nothing this test might write lands
    // in a real still folder.
    GetTempPathW(MAX_PATH, g_szStillPath);
    // The first round sends the menu command and the second the Enter key; the same debug line in
    // both shows that they end in the same request.
    for (bool key : {false, true}) {
        // Each round has its own capture, so the line from the menu command cannot satisfy the
        // check for the key.
        ostrel_testing::DebugOutputCapture trace;
        if (key)
            SendMessageW(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
        else
            SendMessageW(g_hMainWnd, WM_COMMAND, 32777, 0);
        const auto lines = trace.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::wstring(L"Still capture skipped\r\n")), lines.end()) << key;
    }
}

}  // namespace
