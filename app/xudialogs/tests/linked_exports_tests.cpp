// The program's binding: the helpers' table holds hidctl's exports, and with hidctl.dll loaded
// and no camera bound every helper call fails quietly.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;

TEST(LinkedExportsTest, HelpersCallTheDllWithoutACamera) {
    const SharedCameraExports& e = CameraExports();
    EXPECT_EQ(&e, &LinkedCameraExports());
    EXPECT_EQ(e.readFirmwareVersion, &ReadFirmwareVersion);
    EXPECT_EQ(e.readIspFirmwareVersionHalite, &ReadISPFirmwareVersionHalite);
    EXPECT_EQ(e.getInputGpioLevel, &GetInputGpioLevel);
    EXPECT_EQ(e.cameraRegWrite, &CameraRegWrite);
    ASSERT_EQ(e.focusRoiCount, 7u);
    ASSERT_EQ(e.exposureRoiCount, 20u);

    fake::Prompts prompts;
    fake::Host host;
    host.camera = 11;
    SetUserPrompts(&prompts);
    SetDialogHost(&host);
    ShowFirmwareVersion();
    GetISPFirmwareVersion();
    SetAFROIManualValue(10, 20);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(g_uRoiClickX, 10);
    SetUserPrompts(nullptr);
    SetDialogHost(nullptr);
}

// Each model dialog with its features, on the real DLLs with no camera: opens, reads nothing, closes.
TEST(LinkedExportsTest, FeatureDialogsOpenAndCloseWithoutACamera) {
    dialog_test::InitControls();
    fake::Prompts prompts;
    SetUserPrompts(&prompts);
    for (int type : {21, 11, 25, 33, 42, 10, 13, 14, 20, 34, 49, 12, 19, 24, 32, 2, 3, 9, 18, 22, 27, 28, 29, 41, 43,
                     45, 46, 48, 47, 30, 15, 38, 39, 0, 4, 7, 50, 5, 6, 8, 16}) {
        const DialogProcedureEntry* entry = FindDialogProcedure(type);
        ASSERT_NE(entry, nullptr) << type;
        HWND dialog = dialog_test::Open(entry->resource, entry->procedure);
        ASSERT_TRUE(dialog) << type;
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        DestroyWindow(dialog);
    }
    EXPECT_TRUE(prompts.messages.empty());
    SetUserPrompts(nullptr);
}

}  // namespace
