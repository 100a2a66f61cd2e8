// The fixture of a model dialog's table tests: the fakes' log and answers reset, the prompts and
// host doubles installed, and the dialog opened modeless from its template (again on each Open).
#pragma once

#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"

namespace dialog_test {

template <int resource, DLGPROC procedure>
class ModelDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitControls(); }
    void SetUp() override {
        ostrel_fakes::Reset();
        xudialogs::SetUserPrompts(&m_prompts);
        xudialogs::SetDialogHost(&m_host);
    }
    void TearDown() override {
        if (m_dialog) DestroyWindow(m_dialog);
        xudialogs::SetUserPrompts(nullptr);
        xudialogs::SetDialogHost(nullptr);
        xudialogs::g_hExtensionUnitDlg = nullptr;
    }
    HWND Open() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = dialog_test::Open(resource, procedure);
        EXPECT_TRUE(m_dialog);
        return m_dialog;
    }
    HWND m_dialog = nullptr;
    fake::Prompts m_prompts;
    fake::Host m_host;
};

}  // namespace dialog_test
