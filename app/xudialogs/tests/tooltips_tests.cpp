// Tool tips per camera type: list lengths, the tips actually created, the walk that stops at the
// first entry without a control, and the log lines of that stop.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "ostrel_testing/debug_output_capture.h"
#include "fake_camera.h"
#include "xudialogs/host.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

using dialog_test::TipsOf;

bool Logged(ostrel_testing::DebugOutputCapture& capture, const std::wstring& text) {
    for (const std::wstring& line : capture.Lines())
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

struct TypeCase {
    int cameraType, resource, entries, created;
};
const TypeCase kCases[] = {
    {0, 141, 14, 14},   {2, 137, 3, 3},     {3, 137, 3, 3},     {4, 143, 10, 10},   {5, 145, 10, 10},
    {6, 147, 7, 7},     {7, 148, 9, 9},     {8, 156, 4, 4},     {9, 165, 9, 9},     {10, 153, 31, 7},
    {11, 166, 43, 43},  {12, 162, 37, 33},  {13, 170, 36, 36},  {14, 169, 40, 36},  {15, 151, 26, 26},
    {16, 168, 27, 27},  {17, 1932, 18, 18}, {19, 162, 37, 33},  {20, 176, 31, 31},  {21, 173, 33, 33},
    {23, 1934, 20, 20}, {24, 162, 37, 33},  {25, 166, 43, 43},  {27, 197, 6, 6},    {28, 198, 7, 7},
    {30, 1936, 21, 21}, {32, 1937, 33, 13}, {33, 166, 43, 43},  {34, 1938, 27, 19}, {38, 1940, 26, 15},
    {39, 206, 11, 11},  {41, 211, 12, 12},  {42, 207, 44, 44},  {43, 212, 12, 12},  {45, 214, 9, 9},
    {46, 215, 37, 37},  {47, 216, 27, 27},  {48, 217, 18, 18},  {49, 219, 23, 23},  {50, 221, 17, 17},
};

class ToolTipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_test::InitControls();
        xudialogs::SetUserPrompts(&m_prompts);
    }
    void TearDown() override { xudialogs::SetUserPrompts(nullptr); }
    fake::Prompts m_prompts;
};

TEST_F(ToolTipsTest, ListLengthsAndTipsCreatedPerCameraType) {
    ToolTipControl* tips = ToolTipControl::GetInstance();
    ASSERT_TRUE(tips);
    for (const TypeCase& c : kCases) {
        const TipList* list = FindTipList(c.cameraType);
        ASSERT_TRUE(list) << c.cameraType;
        EXPECT_EQ(list->count, c.entries) << c.cameraType;
        HWND dialog = dialog_test::Open(c.resource, PlainProc);
        ASSERT_TRUE(dialog) << c.resource;
        const int result = tips->CreateTooltipForControls(dialog, c.cameraType);
        EXPECT_EQ(result, c.created == c.entries ? 1 : 0) << c.cameraType;
        EXPECT_EQ(tips->ControlCount(), c.entries) << c.cameraType;
        EXPECT_EQ(static_cast<int>(TipsOf(dialog).size()), c.created) << c.cameraType;
        DestroyWindow(dialog);
    }
    EXPECT_TRUE(m_prompts.messages.empty());  // every tool was added
    // One dialog design, one control list; each camera type has strings of its own.
    EXPECT_EQ(FindTipList(25)->controlIds, FindTipList(11)->controlIds);
    EXPECT_EQ(FindTipList(33)->controlIds, FindTipList(11)->controlIds);
    EXPECT_EQ(FindTipList(19)->controlIds, FindTipList(12)->controlIds);
    EXPECT_NE(FindTipList(25)->stringIds, FindTipList(11)->stringIds);
    EXPECT_EQ(FindTipList(3)->stringIds, FindTipList(2)->stringIds);
}

TEST_F(ToolTipsTest, AgateStopsAtItsEighthEntryAndLogsIt) {
    ostrel_testing::DebugOutputCapture capture;
    HWND dialog = dialog_test::Open(153, PlainProc);
    ASSERT_EQ(ToolTipControl::GetInstance()->CreateTooltipForControls(dialog, 10), 0);
    EXPECT_EQ(TipsOf(dialog).size(), 7u);
    EXPECT_TRUE(Logged(capture, L"Couldn't create the handle for Specified control"));
    EXPECT_TRUE(Logged(capture, L"Initialize tool tip control failed"));
    EXPECT_TRUE(Logged(capture, L"CreateTooltipForControls::AssignControlID failed"));
    DestroyWindow(dialog);
}

TEST_F(ToolTipsTest, TypesWithoutListCreateNothingAndLogNoFailure) {
    for (int type : {1, 18, 22, 26, 29, 31, 35, 36, 37, 40, 44, -1, 51}) {
        ostrel_testing::DebugOutputCapture capture;
        HWND dialog = dialog_test::Open(167, PlainProc);
        EXPECT_EQ(ToolTipControl::GetInstance()->CreateTooltipForControls(dialog, type), 1) << type;
        EXPECT_TRUE(TipsOf(dialog).empty()) << type;
        EXPECT_FALSE(Logged(capture, L"failed")) << type;
        DestroyWindow(dialog);
    }
}

TEST_F(ToolTipsTest, OneSingletonAndTheTipTextOfTheStringTable) {
    ToolTipControl* first = ToolTipControl::GetInstance();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ToolTipControl::GetInstance(), first);
    HWND dialog = dialog_test::Open(173, PlainProc);
    ASSERT_EQ(first->CreateTooltipForControls(dialog, 21), 1);
    // The first tip of the frame-storage camera belongs to its "Normal" scene radio.
    HWND control = GetDlgItem(dialog, 1955);
    bool found = false;
    for (HWND tip : TipsOf(dialog)) {
        wchar_t text[400] = {};
        TTTOOLINFOW info = {};
        info.cbSize = sizeof(info);
        info.hwnd = dialog;
        info.uId = reinterpret_cast<UINT_PTR>(control);
        info.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 400, reinterpret_cast<LPARAM>(&info));
        if (std::wstring(text) == L" The normal un-processed UYVY or MJPEG image stream from the camera.") found = true;
        EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 340);
    }
    EXPECT_TRUE(found);
    DestroyWindow(dialog);
    // A tip whose string has line breaks keeps them.
    wchar_t text[260] = {};
    const TipList* magnetite = FindTipList(21);
    for (int i = 0; i < magnetite->count; ++i) {
        if (magnetite->controlIds[i] != 1970) continue;
        LoadStringW(GetModuleHandleW(nullptr), magnetite->stringIds[i], text, 260);
    }
    EXPECT_NE(std::wstring(text).find(L"previous frame.\n"), std::wstring::npos);
}

// The record the product hands comctl32 (48 bytes in the shipped 32-bit build, the version-6
// one) is taken whole: each tool reads back with its flags, dialog, control and text.
TEST_F(ToolTipsTest, EachToolReadsBackThroughTheFullRecord) {
#if !defined(_WIN64)
    static_assert(sizeof(TTTOOLINFOW) == 48, "the record of the 32-bit build");
#endif
    HWND dialog = dialog_test::Open(173, PlainProc);
    ASSERT_EQ(ToolTipControl::GetInstance()->CreateTooltipForControls(dialog, 21), 1);
    const std::vector<HWND> tips = TipsOf(dialog);
    ASSERT_EQ(tips.size(), 33u);
    for (HWND tip : tips) {
        ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        wchar_t text[1024] = {};  // enumeration copies the whole text
        TTTOOLINFOW info = {};
        info.cbSize = sizeof(info);
        info.lpszText = text;
        ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(info.cbSize, sizeof(info));
        EXPECT_EQ(info.uFlags & 0x91u, 0x91u);
        EXPECT_EQ(info.hwnd, dialog);
        EXPECT_EQ(GetParent(reinterpret_cast<HWND>(info.uId)), dialog);
        EXPECT_GT(wcslen(text), 0u);
    }
    DestroyWindow(dialog);
}

// The program's manifest puts the dialogs on version 6 of the common controls; this test program
// carries the same manifest, so the loader binds comctl32 to that assembly (the side-by-side copy,
// not the system one). Only version 6 takes the full tool record (48 bytes in the shipped 32-bit
// build): with an older version the add fails and the manifest box shows.
TEST_F(ToolTipsTest, RunsUnderCommonControls6AndAddsATipWithTheFullRecord) {
#if !defined(_WIN64)
    static_assert(sizeof(TTTOOLINFOW) == 48, "the version-6 record of the 32-bit build");
#endif
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    ASSERT_TRUE(comctl);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(comctl, path, MAX_PATH);
    std::wstring lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << "comctl32 from " << lower;
    EXPECT_NE(lower.find(L"common-controls"), std::wstring::npos) << "comctl32 from " << lower;
    EXPECT_NE(lower.find(L"_6.0."), std::wstring::npos) << "comctl32 from " << lower;

    HWND dialog = dialog_test::Open(173, PlainProc);
    ASSERT_TRUE(dialog);
    ToolTipControl* tips = ToolTipControl::GetInstance();
    ASSERT_EQ(CreateToolTip(dialog, GetDlgItem(dialog, 1955), tips), 1);
    const std::vector<HWND> made = TipsOf(dialog);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(SendMessageW(made[0], TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_TRUE(m_prompts.messages.empty());  // no "Wrong project manifest!"
    DestroyWindow(dialog);
}

}  // namespace
