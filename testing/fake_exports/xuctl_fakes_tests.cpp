// xuctl's generated fakes, called as a caller calls xuctl.dll (through xuctl.h's imports).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel_fakes/fake_exports.h"
#include "xuctl.h"

namespace {

using Lines = std::vector<std::string>;

TEST(XuctlFakesTest, LogsCallsAndServesAnswers) {
    // Answers and log are shared by the whole process, and the last check compares the entire log,
    // so leftovers must go first.
    ostrel_fakes::Reset();
    BYTE value = 7;
    EXPECT_EQ(GetQFactorValueRutile(&value), 0);  // answers nothing by default
    EXPECT_EQ(value, 7);

    // Each value is cast to the type of its own out-parameter: 300 needs the WORD and 70000 the
    // DWORD.
    ostrel_fakes::Serve("GetFirmwareVersionRhyolite", 1, {1, 2, 300, 70000});
    BYTE major = 0, minor = 0;
    WORD build = 0;
    DWORD extra = 0;
    EXPECT_EQ(GetFirmwareVersionRhyolite(&major, &minor, &build, &extra), 1);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(build, 300);
    EXPECT_EQ(extra, 70000u);

    ostrel_fakes::Serve("GetFirmwareVersionMarcasite", 1, {4, 3, 2, 1, 9});
    BYTE version[5] = {0, 0, 0, 0, 0x55};
    EXPECT_EQ(GetFirmwareVersionMarcasite(version), 1);
    EXPECT_EQ(version[0], 4);
    EXPECT_EQ(version[3], 1);
    EXPECT_EQ(version[4], 0x55);  // a four-byte array takes four values

    // The path buffer is both input and output. The log below expects the lower-case text, so the
    // argument has to be logged before the served text overwrites it.
    ostrel_fakes::Serve("InitExtensionUnitRutile", 1, {}, L"\\\\?\\USB#VID_1234");
    wchar_t path[260] = L"\\\\?\\usb#vid_1234";
    EXPECT_EQ(InitExtensionUnitRutile(path), 1);
    EXPECT_EQ(std::wstring(path), L"\\\\?\\USB#VID_1234");
    EXPECT_EQ(SetAFROICustomMode(10, 20, 30, 40), 0);
    // The log must show -1 with its sign and 65536 in full, not cut to 16 bits.
    EXPECT_EQ(SetExpROICoordRutile(-1, 65536), 0);

    EXPECT_EQ(ostrel_fakes::Log(),
              (Lines{"GetQFactorValueRutile()", "GetFirmwareVersionRhyolite()", "GetFirmwareVersionMarcasite()",
                     "InitExtensionUnitRutile(\"\\\\?\\usb#vid_1234\")", "SetAFROICustomMode(10,20,30,40)",
                     "SetExpROICoordRutile(-1,65536)"}));
}

}  // namespace
