// The fixture of the model dialogs' tests: every case starts as the program does (nothing kept by
// any dialog, no manual ROI, no click, fakes answering nothing), with the prompts and the host
// answered by the test, and opens a camera type's dialog in-process the way the program would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace dialog_test {

using Log = std::vector<std::string>;

// The calls of `first` followed by those of `rest`.
inline Log Then(Log first, const Log& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// One row of a dialog's action table: what the user does and the calls it must make, in order.
struct ActionCase {
    const char* what;
    std::function<void(HWND)> act;
    Log calls;
};

class ModelDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitControls(); }
    void SetUp() override {
        xudialogs::ResetModelDialogStates();
        ostrel_fakes::Reset();
        xudialogs::ResetClickState();
        xudialogs::SetUserPrompts(&m_prompts);
        xudialogs::SetDialogHost(&m_host);
    }
    void TearDown() override {
        Close();
        xudialogs::SetUserPrompts(nullptr);
        xudialogs::SetDialogHost(nullptr);
    }
    // The dialog the program opens for a camera type (closing the one open before).
    HWND OpenType(int cameraType) {
        Close();
        m_host.camera = cameraType;
        const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(cameraType);
        m_dialog = entry ? dialog_test::Open(entry->resource, entry->procedure) : nullptr;
        return m_dialog;
    }
    // As OpenType, for a type that must have a dialog.
    void Open(int cameraType) {
        ASSERT_NE(OpenType(cameraType), nullptr) << cameraType;
    }
    void Close() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = nullptr;
    }
    // On the open dialog, or (as the free helpers) on any window.
    bool Checked(int id) { return dialog_test::Checked(m_dialog, id); }
    bool Enabled(int id) { return dialog_test::Enabled(m_dialog, id); }
    static bool Checked(HWND dialog, int id) { return dialog_test::Checked(dialog, id); }
    static bool Enabled(HWND dialog, int id) { return dialog_test::Enabled(dialog, id); }
    static HWND Open(int resource, DLGPROC proc) { return dialog_test::Open(resource, proc); }

    fake::Prompts m_prompts;
    fake::Host m_host;
    HWND m_dialog = nullptr;
};

// The same, for a dialog opened straight from its template and procedure (again on each Open).
template <int resource, DLGPROC procedure>
class TemplateDialogTest : public ModelDialogTest {
protected:
    void TearDown() override {
        ModelDialogTest::TearDown();
        xudialogs::g_hExtensionUnitDlg = nullptr;
    }
    HWND Open() {
        Close();
        m_dialog = dialog_test::Open(resource, procedure);
        EXPECT_TRUE(m_dialog);
        return m_dialog;
    }
};

// The user action of one row of a control table: a click on a radio or box, a button press, or
// choosing a list entry.
enum class Act { Click, Button, Choose };
inline void Perform(HWND dialog, Act act, int control, int index = 0) {
    switch (act) {
    case Act::Click: Click(dialog, control); break;
    case Act::Button: Command(dialog, control, BN_CLICKED); break;
    case Act::Choose: Choose(dialog, control, index); break;
    }
}

}  // namespace dialog_test

using dialog_test::ModelDialogTest;
