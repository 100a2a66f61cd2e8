// The firmware-only dialogs of the Prehnite and Rhyolite cameras, in-process with xuctl's fakes.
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

constexpr int kPrehnite = 204, kPrehniteButton = 1213;
constexpr int kRhyolite = 208, kRhyoliteButton = 2903;

// Message boxes go to m_prompts, so a button press records its text, title, flags and owner
// instead of blocking the run. g_hExtensionUnitDlg is shared by the whole program, so it is
// cleared both before and after a test; a handle left by an earlier case would spoil the null
// checks below.
class FirmwareDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override {
        ostrel_fakes::Reset();
        SetUserPrompts(&m_prompts);
        g_hExtensionUnitDlg = nullptr;
    }
    void TearDown() override {
        // m_prompts dies with the fixture, so its pointer must be withdrawn here.
        SetUserPrompts(nullptr);
        g_hExtensionUnitDlg = nullptr;
    }
    fake::Prompts m_prompts;
};

// One dialog's successful reading: the values its export hands back in answer, and the message box
// that must come of them, with type holding the MB_ flags.
struct Case {
    const char* name;
    int resource, button;
    DLGPROC procedure;
    std::string exportName;
    std::vector<uint32_t> answer;
    const wchar_t* text;
    const wchar_t* title;
    UINT type;
};

// The first three values are shown in decimal and Rhyolite's fourth in lower-case hex, so {1, 2,
// 300, 0xBEEF} becomes 1.2.300.beef.
TEST_F(FirmwareDialogs, TheButtonShowsTheVersionOrTheFailureEveryTime) {
    const Case cases[] = {
        {"Prehnite", kPrehnite, kPrehniteButton, ExtensionUnitProcPrehnite, "GetFirmwareVersionPrehnite", {1, 2, 300},
         L"Firmware Version : 1.2.300", L"Firmware Version", MB_OK | MB_TASKMODAL},
        {"Rhyolite", kRhyolite, kRhyoliteButton, ExtensionUnitProcRhyolite, "GetFirmwareVersionRhyolite",
         {1, 2, 300, 0xBEEF}, L"Firmware Version : 1.2.300.beef", L"Vantor_FW_Updater", MB_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls and messages pile up across rows, and both are compared as whole lists below, so
        // each row starts with them empty.
        ostrel_fakes::Reset();
        m_prompts.messages.clear();
        HWND d = dialog_test::Open(c.resource, c.procedure);
        ASSERT_TRUE(d);
        Serve(c.exportName, 1, c.answer);
        dialog_test::Command(d, c.button, BN_CLICKED);
        dialog_test::Command(d, c.button, BN_CLICKED);  // nothing is cached: read again
        // The export now returns 0 but still supplies numbers: the failure text must follow from
        // the result, and 9.9.9 must not be shown.
        Serve(c.exportName, 0, {9, 9, 9, 9});
        dialog_test::Command(d, c.button, BN_CLICKED);
        // Exactly three calls, one per press, which also shows that opening the dialog reads
        // nothing.
        EXPECT_EQ(Log(), (Lines{c.exportName + "()", c.exportName + "()", c.exportName + "()"}));
        ASSERT_EQ(m_prompts.messages.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(m_prompts.messages[i].text, c.text);
            EXPECT_EQ(m_prompts.messages[i].title, c.title);
            EXPECT_EQ(m_prompts.messages[i].type, c.type);
            EXPECT_EQ(m_prompts.messages[i].owner, d);
        }
        // Both dialogs share the failure box's title and flags, although Rhyolite's success box
        // has a title of its own and plain MB_OK.
        EXPECT_EQ(m_prompts.messages[2].text, L"Failed to fetch firmware version");
        EXPECT_EQ(m_prompts.messages[2].title, L"Firmware Version");
        EXPECT_EQ(m_prompts.messages[2].type, static_cast<UINT>(MB_OK | MB_TASKMODAL));
        EXPECT_EQ(m_prompts.messages[2].owner, d);
        EXPECT_TRUE(dialog_test::TipsOf(d).empty());
        DestroyWindow(d);
    }
}

// Removing the camera ends the Prehnite dialog; the Rhyolite dialog is not kept and stays.
TEST_F(FirmwareDialogs, OnlyThePrehniteDialogIsEndedByTheRemovalOfItsCamera) {
    // Rhyolite opens first, while the handle is still null, so the check after it proves that this
    // dialog does not register itself.
    HWND rhyolite = dialog_test::Open(kRhyolite, ExtensionUnitProcRhyolite);
    ASSERT_TRUE(rhyolite);
    EXPECT_EQ(g_hExtensionUnitDlg, nullptr);
    HWND prehnite = dialog_test::Open(kPrehnite, ExtensionUnitProcPrehnite);
    ASSERT_TRUE(prehnite);
    EXPECT_EQ(g_hExtensionUnitDlg, prehnite);
    CloseExtensionUnitDialog();
    EXPECT_EQ(g_hExtensionUnitDlg, nullptr);
    EXPECT_TRUE(IsWindow(rhyolite));
    DestroyWindow(prehnite);
    DestroyWindow(rhyolite);
}

// A dialog procedure is a plain function pointer with no room for captured state, so the test
// passes its choices to ClosingProc through these, set before each modal run.
DLGPROC g_inner = nullptr;
UINT g_closeMessage = 0;
WPARAM g_closeParam = 0;

INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted rather than sent: the message waits in the queue until the modal loop runs, after the
    // inner procedure has initialised the dialog.
    if (message == WM_INITDIALOG) PostMessageW(dialog, g_closeMessage, g_closeParam, 0);
    return g_inner(dialog, message, wParam, lParam);
}

// DialogBoxParamW returns only once the dialog has ended, so a way out that is ignored hangs the
// test instead of failing it. Cancel must give IDOK too.
TEST_F(FirmwareDialogs, EveryWayOutEndsTheModalDialogWithOk) {
    const struct {
        int resource;
        DLGPROC procedure;
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {kPrehnite, ExtensionUnitProcPrehnite, WM_CLOSE, 0},
        {kRhyolite, ExtensionUnitProcRhyolite, WM_COMMAND, IDOK},
        {kRhyolite, ExtensionUnitProcRhyolite, WM_COMMAND, IDCANCEL},
        {kRhyolite, ExtensionUnitProcRhyolite, WM_CLOSE, 0},  // the close box arrives as Cancel
    };
    for (const auto& c : cases) {
        g_inner = c.procedure;
        g_closeMessage = c.message;
        g_closeParam = c.wParam;
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.resource), nullptr, ClosingProc, 0), IDOK)
            << c.resource << " " << c.message << " " << c.wParam;
    }
}

}  // namespace
