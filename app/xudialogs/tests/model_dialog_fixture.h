// The fixture of the model dialog tests: hidctl's and xuctl's generated fakes reset, the prompts and
// the host answered by the test, and the dialog of a camera type opened modeless from the program's
// templates through the dispatch table (its procedure and resource).
#pragma once

#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

class ModelDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override {
        ostrel_fakes::Reset();
        xudialogs::SetUserPrompts(&m_prompts);
        xudialogs::SetDialogHost(&m_host);
    }
    void TearDown() override {
        Close();
        xudialogs::SetUserPrompts(nullptr);
        xudialogs::SetDialogHost(nullptr);
    }
    void Open(int type) {
        Close();
        m_host.camera = type;
        const xudialogs::DialogProcedureEntry* entry = xudialogs::FindDialogProcedure(type);
        ASSERT_NE(entry, nullptr) << type;
        m_dialog = dialog_test::Open(entry->resource, entry->procedure);
        ASSERT_TRUE(m_dialog) << type;
    }
    void Close() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = nullptr;
    }
    bool Checked(int id) { return dialog_test::Checked(m_dialog, id); }
    bool Enabled(int id) { return dialog_test::Enabled(m_dialog, id); }

    fake::Prompts m_prompts;
    fake::Host m_host;
    HWND m_dialog = nullptr;
};
