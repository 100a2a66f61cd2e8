// The version text and the manual paths.
#include <gtest/gtest.h>

#include <string>

#include "shell/help_rules.h"
#include "shell/shell_rules.h"

namespace {

TEST(FileVersion, FourPartsFromTheTwoWords) {
    wchar_t text[20];
    shell::FormatFileVersion(0x00010002u, 0x00030004u, text, 20);
    EXPECT_STREQ(text, L"1.2.3.4");
    shell::FormatFileVersion(0xFFFFFFFFu, 0xFFFFFFFFu, text, 20);
    EXPECT_STREQ(text, L"65535.65535.65535.6");  // bounded by the 20-character buffer
}

TEST(Manual, StringsPerCameraType) {
    EXPECT_EQ(shell::ManualStringFor(10), 117);
    EXPECT_EQ(shell::ManualStringFor(24), shell::ManualStringFor(12));
    EXPECT_EQ(shell::ManualStringFor(25), shell::ManualStringFor(11));
    EXPECT_EQ(shell::ManualStringFor(19), 127);
    // No manual: the sensor-setting board, the types from 20 on except the two shared ones, none.
    for (int type : {-1, 1, 20, 21, 22, 23, 26, 44, 50}) EXPECT_EQ(shell::ManualStringFor(type), 0) << type;
}

TEST(Manual, PathsLongerThanWindowsAllowsAreRefused) {
    wchar_t out[260];
    ASSERT_TRUE(shell::JoinManualPath(L"C:\\windows", L"\\Z\\a.pdf", out, 260));
    EXPECT_STREQ(out, L"C:\\windows\\Z\\a.pdf");
    const std::wstring dir(250, L'd');
    EXPECT_TRUE(shell::JoinManualPath(dir.c_str(), L"\\12345678", out, 260));  // 259 characters
    EXPECT_FALSE(shell::JoinManualPath(dir.c_str(), L"\\123456789", out, 260));
    EXPECT_STREQ(out, L"");
}

TEST(CopyLowerBounded, BoundedAndLowerCased) {
    wchar_t out[8];
    EXPECT_EQ(shell::CopyLowerBounded(out, 8, L"\\\\?\\USB#VID_ABCD"), 7u);
    EXPECT_STREQ(out, L"\\\\?\\usb");
}

}  // namespace
