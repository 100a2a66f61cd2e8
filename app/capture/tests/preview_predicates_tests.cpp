// The preview module's model tests on a device path: the frame-storage camera and the HDMI
// bridge (the tests the shared device rules gained for it).
#include <gtest/gtest.h>

#include <string>

#include "devices/camera_types.h"
#include "ostrel/camera_ids.h"

using ostrel::devices::ModelTest;
using ostrel::devices::PathPassesModelTest;

namespace {
std::wstring PathOf(const wchar_t* vid, const wchar_t* pid) {
    return std::wstring(L"\\\\?\\usb#vid_") + vid + L"&pid_" + pid + L"#6&3a1b2c&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}";
}
}  // namespace

TEST(PreviewPredicates, FrameStorageAndHdmiBridge) {
    std::wstring storvik = PathOf(ostrel::kMakerVendorId, ostrel::kCameraPidTable[21]);
    EXPECT_TRUE(PathPassesModelTest(ModelTest::FrameStorage, storvik.data()));
    EXPECT_EQ(storvik.find(L"VID_"), 8u);  // upper-cased in place
    std::wstring hdmiOnMaker = PathOf(ostrel::kMakerVendorId, ostrel::kCameraPidTable[37]);
    EXPECT_FALSE(PathPassesModelTest(ModelTest::MorvaneHdmi, hdmiOnMaker.data()));
    std::wstring hdmi = PathOf(ostrel::kCameraVidTable[1], ostrel::kCameraPidTable[37]);
    EXPECT_TRUE(PathPassesModelTest(ModelTest::MorvaneHdmi, hdmi.data()));
    EXPECT_FALSE(PathPassesModelTest(ModelTest::FrameStorage, hdmi.data()));
}
