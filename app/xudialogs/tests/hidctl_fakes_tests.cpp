// hidctl's generated fakes, which the dialog tests link in place of hidctl.dll: what they log and
// what they answer. Portable: they are plain functions of hidctl.h's signatures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hidctl.h"
#include "hidctl_fakes.h"

namespace {

using Lines = std::vector<std::string>;

class HidctlFakesTest : public ::testing::Test {
protected:
    void SetUp() override { hidctl_fakes::Reset(); }
};

TEST_F(HidctlFakesTest, ByDefaultAnswersNothingAndLeavesOutputs) {
    unsigned char major = 7, minor = 8;
    unsigned short third = 9, fourth = 10;
    EXPECT_EQ(ReadFirmwareVersion(&major, &minor, &third, &fourth), 0);
    EXPECT_EQ(major + minor + third + fourth, 7 + 8 + 9 + 10);
    unsigned char level = 5;
    EXPECT_EQ(GetGpioLevel(3, &level), 0);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(SetAFRoiModeXenotime(2, 100, 200, 3), 0);
    EXPECT_EQ(hidctl_fakes::Log(),
              (Lines{"ReadFirmwareVersion()", "GetGpioLevel(3)", "SetAFRoiModeXenotime(2,100,200,3)"}));
}

TEST_F(HidctlFakesTest, ServesResultsOutputsBytesAndText) {
    hidctl_fakes::Serve("ReadISPFirmwareVersion", 1, {2, 10, 300, 4000});
    unsigned char major = 0, minor = 0;
    unsigned short third = 0, fourth = 0;
    EXPECT_EQ(ReadISPFirmwareVersion(&major, &minor, &third, &fourth), 1);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 10);
    EXPECT_EQ(third, 300);
    EXPECT_EQ(fourth, 4000);

    // Byte arrays are logged and served by the length argument before them.
    hidctl_fakes::Serve("CameraRegRead", 1, {0xAB, 0xCD});
    const unsigned char address[2] = {0x30, 0x12};
    unsigned char data[3] = {0, 0, 0x55};
    EXPECT_EQ(CameraRegRead(0x60, 2, address, 2, data), 1);
    EXPECT_EQ(data[0], 0xAB);
    EXPECT_EQ(data[1], 0xCD);
    EXPECT_EQ(data[2], 0x55);
    const unsigned char value[1] = {0x1F};
    EXPECT_EQ(CameraRegWrite(0x60, 2, address, 1, value), 0);

    hidctl_fakes::Serve("ReadMCUFirmwareVersion", 1, {}, L"0.9");
    wchar_t text[260] = L"";
    EXPECT_EQ(ReadMCUFirmwareVersion(text), 1);
    EXPECT_EQ(std::wstring(text), L"0.9");

    // A second export name of one function is a fake of its own.
    hidctl_fakes::Serve("SetFlipModeGypsum", 1);
    EXPECT_EQ(SetFlipModeGypsum(3), 1);
    EXPECT_EQ(SetFlipModeDiopside(3), 0);

    EXPECT_EQ(hidctl_fakes::Log(),
              (Lines{"ReadISPFirmwareVersion()", "CameraRegRead(96,2,{48,18},2)", "CameraRegWrite(96,2,{48,18},1,{31})",
                     "ReadMCUFirmwareVersion(\"\")", "SetFlipModeGypsum(3)", "SetFlipModeDiopside(3)"}));
    EXPECT_EQ(hidctl_fakes::Calls("SetFlipModeGypsum"), Lines{"SetFlipModeGypsum(3)"});
    hidctl_fakes::Reset();
    EXPECT_EQ(SetFlipModeGypsum(3), 0);  // served answers are forgotten
}

}  // namespace
