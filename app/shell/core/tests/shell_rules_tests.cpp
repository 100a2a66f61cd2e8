// The shell's window-free decisions, each checked over every camera type against the lists the
// product's documentation gives.
#include <gtest/gtest.h>

#include <set>

#include "shell/shell_rules.h"

namespace {

using shell::ExtensionUnitRoute;

TEST(FitToWindowDefault, EveryCameraType) {
    const std::set<int> fitted = {5,  10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 23, 24, 25, 27, 28, 29, 30, 32,
                                  33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
    // The loop runs past both ends, from -2 to 52, so that types outside the enumeration are shown
    // to be unfitted too.
    for (int type = -2; type <= 52; ++type)
        EXPECT_EQ(shell::IsFitToWindowDefaultFor(type), fitted.count(type) == 1) << "type " << type;
}

// Types without a model dialog: the HDMI bridge (37) and the two folded Rutile slots.
bool HasDialog(int type) { return type >= 0 && type <= 50 && type != 26 && type != 31 && type != 37; }

TEST(ExtensionUnitRoute, WithHidctlBound) {
    // The set joins two reasons: family types, which are refused while hidctl is bound, and 26, 31
    // and 37, which have no dialog. Types -1 and 51 are refused by the range test in the loop.
    const std::set<int> notSupported = {17, 23, 35, 36, 37, 40, 44, 26, 31};
    for (int type = -1; type <= 51; ++type) {
        const ExtensionUnitRoute route = shell::RouteExtensionUnit(type, true, HasDialog(type));
        if (type >= 0 && type <= 50 && !notSupported.count(type))
            EXPECT_EQ(route, ExtensionUnitRoute::Dialog) << "type " << type;
        else
            EXPECT_EQ(route, ExtensionUnitRoute::NotSupportedLogged) << "type " << type;
    }
}

TEST(ExtensionUnitRoute, WithoutHidctl) {
    // These are the six family types and 46, the barcode camera. Type 46 is also absent from the
    // refused set of the bound case, so it opens its dialog either way.
    const std::set<int> withDialog = {17, 23, 35, 36, 40, 44, 46};
    for (int type = -1; type <= 51; ++type) {
        const ExtensionUnitRoute route = shell::RouteExtensionUnit(type, false, HasDialog(type));
        EXPECT_EQ(route, withDialog.count(type) ? ExtensionUnitRoute::Dialog : ExtensionUnitRoute::NotSupported)
            << "type " << type;
    }
}

// Types 46 and 0 would each open a dialog on the route tried here if they had one, so the missing
// dialog alone decides the result.
TEST(ExtensionUnitRoute, ATypeWithoutATemplateNeverOpensOne) {
    EXPECT_EQ(shell::RouteExtensionUnit(46, false, false), ExtensionUnitRoute::NotSupported);
    EXPECT_EQ(shell::RouteExtensionUnit(0, true, false), ExtensionUnitRoute::NotSupportedLogged);
}

// Mode 2 sets the flag, and modes 1 and 3 clear it. Unknown modes such as 4, 5 and 255 leave it
// alone, and mode 0 does so unless zeroClears is given: a flag of 1 then becomes 0.
TEST(RoiFlagAfterRead, ModesSetClearOrLeaveTheFlag) {
    const struct {
        int mode, before;
        bool zeroClears;
        int after;
    } cases[] = {
        {2, 0, false, 1}, {2, 1, false, 1}, {1, 1, false, 0}, {3, 1, false, 0}, {0, 1, false, 1},
        {4, 1, false, 1}, {4, 0, false, 0}, {255, 1, false, 1}, {0, 1, true, 0},  {2, 0, true, 1},
        {3, 1, true, 0},  {5, 1, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::RoiFlagAfterRead(c.mode, c.before, c.zeroClears), c.after)
            << "mode " << c.mode << " before " << c.before << " zeroClears " << c.zeroClears;
}

// The two ranges touch without overlapping: 1014 is the last audio command, 1015 the first video
// command and 1065 the last.
TEST(DeviceCommands, RangesOfTheDevicesMenu) {
    EXPECT_TRUE(shell::IsAudioDeviceCommand(1009));
    EXPECT_TRUE(shell::IsAudioDeviceCommand(1014));
    EXPECT_FALSE(shell::IsAudioDeviceCommand(1015));
    EXPECT_TRUE(shell::IsVideoDeviceCommand(1015));
    EXPECT_TRUE(shell::IsVideoDeviceCommand(1065));
    EXPECT_FALSE(shell::IsVideoDeviceCommand(1066));
    EXPECT_FALSE(shell::IsVideoDeviceCommand(1008));
}

// The count leaves out the terminator, so a buffer of 5 reports 4. The buffer is reused on
// purpose: a shorter or null source has to replace the earlier text.
TEST(CopyBounded, CutsAndTerminates) {
    wchar_t out[5];
    EXPECT_EQ(shell::CopyBounded(out, 5, L"abcdefg"), 4u);
    EXPECT_STREQ(out, L"abcd");
    EXPECT_EQ(shell::CopyBounded(out, 5, L"ab"), 2u);
    EXPECT_STREQ(out, L"ab");
    EXPECT_EQ(shell::CopyBounded(out, 5, nullptr), 0u);
    EXPECT_STREQ(out, L"");
    // With room for one character only the terminator fits, giving an empty string and a count of
    // 0.
    EXPECT_EQ(shell::CopyBounded(out, 1, L"xyz"), 0u);
    EXPECT_STREQ(out, L"");
    EXPECT_EQ(shell::CopyBounded(nullptr, 5, L"xyz"), 0u);
}

}  // namespace
