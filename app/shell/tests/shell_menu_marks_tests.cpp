// The Options menu's check marks as the user sees them after each command: every toggling
// command moves the mark of its own item, and only that one (Freeze Frame 10157, Fit To Window
// 10160, the Nephrite camera's IR data window 10159, the Garnet and Wulfenite cameras' IR data
// window 10165). Commands go to the real main window as WM_COMMAND; the marks are read from the
// real menu after it opens again (WM_INITMENU).
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <vector>

#include "capture/engine_globals.h"
#include "engine_door_double.h"
#include "ostrel/camera_enum.h"
#include "shell/app_globals.h"
#include "command_fixture.h"

namespace {

using shell_test::EngineAction;
using shell_test::CommandTest;

const int kMarked[] = {10157, 10159, 10160, 10165};

class MenuMarks : public CommandTest {
protected:
    // The check mark of each of the four items the menu holds now.
    std::map<int, bool> Marks() {
        std::map<int, bool> marks;
        for (int id : kMarked) {
            const UINT state = GetMenuState(Bar(), id, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1)) marks[id] = (state & MF_CHECKED) != 0;
        }
        return marks;
    }
    // The command, then the menu opened again; the marks the user then sees.
    std::map<int, bool> AfterCommand(int id) {
        Command(id);
        InitMenu();
        return Marks();
    }
};

}  // namespace

TEST_F(MenuMarks, FreezeAndFitMarkOnlyTheirOwnItems) {
    Start();
    ostrel::devices::SelectCamera(CameraAgate);
    Answer(EngineAction::PreviewRunning, 1);
    InitMenu();
    ASSERT_EQ(Marks(), (std::map<int, bool>{{10157, false}, {10160, false}}));

    EXPECT_EQ(AfterCommand(10157), (std::map<int, bool>{{10157, true}, {10160, false}}));
    // Fit To Window turns its mark over at once, before the menu opens again.
    Command(10160);
    EXPECT_EQ(Marks(), (std::map<int, bool>{{10157, true}, {10160, true}}));
    InitMenu();
    EXPECT_EQ(Marks(), (std::map<int, bool>{{10157, true}, {10160, true}}));
    EXPECT_EQ(AfterCommand(10157), (std::map<int, bool>{{10157, false}, {10160, true}}));
    EXPECT_EQ(AfterCommand(10160), (std::map<int, bool>{{10157, false}, {10160, false}}));
}

TEST_F(MenuMarks, NephriteIRDataWindowMarksItsItem) {
    Start();
    ostrel::devices::SelectCamera(CameraNephrite);
    Answer(EngineAction::PreviewRunning, 1);
    InitMenu();
    ASSERT_EQ(Marks(), (std::map<int, bool>{{10157, false}, {10159, false}, {10160, false}}));
    EXPECT_EQ(AfterCommand(10159), (std::map<int, bool>{{10157, false}, {10159, true}, {10160, false}}));
    EXPECT_EQ(AfterCommand(10159), (std::map<int, bool>{{10157, false}, {10159, false}, {10160, false}}));
}

// The Wulfenite camera at 4440 x 2160 gets its IR data window from Video Capture Pin; the mark
// of 10165 says that window is shown, not minimised.
TEST_F(MenuMarks, WulfeniteIRDataWindowMarkFollowsTheWindow) {
    Start();
    ostrel::devices::SelectCamera(CameraWulfenite);
    Answer(EngineAction::PreviewRunning, 1);
    Answer(EngineAction::CurrentWidth, 4440);
    Answer(EngineAction::CurrentHeight, 2160);
    Command(32774);
    ASSERT_NE(g_hIRDataWnd, nullptr);
    InitMenu();
    std::map<int, bool> marks = Marks();
    ASSERT_EQ(marks.count(10165), 1u);
    EXPECT_EQ(marks.count(10159), 0u);
    EXPECT_EQ(marks[10165], !IsIconic(g_hIRDataWnd));
    for (int i = 0; i < 2; ++i) {
        const bool shownBefore = !IsIconic(g_hIRDataWnd);
        marks = AfterCommand(10165);
        EXPECT_EQ(!IsIconic(g_hIRDataWnd), !shownBefore);
        EXPECT_EQ(marks, (std::map<int, bool>{{10157, false}, {10160, false}, {10165, !shownBefore}}));
    }
}
