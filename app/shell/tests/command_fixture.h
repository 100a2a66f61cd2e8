// The main window in the test process with the engine door, the shell's "open", the dialogs
// and the session state answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine_door_double.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace shell_test {

// The dialogs the commands open: recorded, answered at once (or -1: could not be created).
inline std::vector<int> g_dialogs;
inline INT_PTR g_dialogAnswer = 0;
inline INT_PTR RecordDialog(HINSTANCE, int resource, HWND, DLGPROC, LPARAM) {
    g_dialogs.push_back(resource);
    return g_dialogAnswer;
}

class CommandTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell::g_dialogRunnerSeam.Replace(RecordDialog);
        shell::ResetSessionState();
        g_dialogs.clear();
        g_dialogAnswer = 0;
        shell::ResetMainWindowFlags();
        capture::ResetShellViewState();
    }
    LRESULT Command(int id, LPARAM lParam = 0) { return SendMessageW(g_hMainWnd, WM_COMMAND, id, lParam); }
    void InitMenu() { SendMessageW(g_hMainWnd, WM_INITMENU, reinterpret_cast<WPARAM>(Bar()), 0); }
    void Answer(EngineAction action, int value) { m_actions.answers[action] = value; }
    const MenuItem* Find(const std::vector<MenuItem>& items, UINT id) {
        m_items = items;
        for (const MenuItem& item : m_items)
            if (item.id == id) return &item;
        return nullptr;
    }
    bool Grayed(int id) { return (GetMenuState(Bar(), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    bool Checked(int id) { return (GetMenuState(Bar(), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    // The WM_COMMAND identifiers waiting in the main window's queue (taken from it).
    std::vector<int> PostedCommands() {
        std::vector<int> ids;
        MSG msg;
        while (PeekMessageW(&msg, g_hMainWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ids.push_back(LOWORD(msg.wParam));
        return ids;
    }

    RecordingEngineDoor m_actions;
    RecordingShellCalls m_shell;
    ostrel::ScopedOverride<capture::EngineDoor> m_engineOverride{capture::g_engineDoorSeam, m_actions};
    ostrel::ScopedOverride<shell::CameraDialogs> m_dialogsOverride{shell::g_cameraDialogsSeam, m_actions};
    ostrel::ScopedOverride<shell::ShellCalls> m_shellOverride{shell::g_shellCallsSeam, m_shell};
    std::vector<MenuItem> m_items;
};

}  // namespace shell_test
