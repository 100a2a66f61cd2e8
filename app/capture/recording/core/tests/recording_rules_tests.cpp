// The recording control's decisions: format list, raw sizes and the raw alert, file names,
// and the reactions to the two libraries' states.
#include <gtest/gtest.h>

#include "recording/recording_rules.h"

using namespace recording;

// With the first argument true, the list holds a single entry, avi when H264 is running and mp4
// for the other formats tried. With it false, mp4 comes first and the raw extension of the running
// format second.
TEST(RecordingRules, FormatListFollowsTheCameraAndTheRunningFormat) {
    using List = std::vector<std::string>;
    EXPECT_EQ(FormatListEntries(true, "H264"), List{"avi"});
    EXPECT_EQ(FormatListEntries(true, "MJPG"), List{"mp4"});
    EXPECT_EQ(FormatListEntries(true, "h264"), List{"mp4"});  // exactly "H264"
    EXPECT_EQ(FormatListEntries(false, "YUY2"), (List{"mp4", "yuy2"}));
    EXPECT_EQ(FormatListEntries(false, "BY8"), (List{"mp4", "by8"}));
    // A format without a raw extension still fills the second place, as an empty string, so the
    // list keeps two entries.
    EXPECT_EQ(FormatListEntries(false, "H264"), (List{"mp4", ""}));
    EXPECT_EQ(FormatListEntries(false, "NV12"), (List{"mp4", ""}));
    EXPECT_TRUE(IsRawExtension("MJPG"));
    EXPECT_FALSE(IsRawExtension("mp4"));
    EXPECT_FALSE(IsRawExtension("avi"));
}

TEST(RecordingRules, RawSizesAndTheTwoThatNeedWindows10) {
    EXPECT_TRUE(IsResolutionSupported(1920, 1080, false));
    EXPECT_TRUE(IsResolutionSupported(2880, 2160, false));
    // The last argument decides both 3840-wide sizes: the same pairs are refused with false and
    // accepted with true.
    EXPECT_FALSE(IsResolutionSupported(3840, 2160, false));
    EXPECT_FALSE(IsResolutionSupported(3840, 1350, false));
    EXPECT_TRUE(IsResolutionSupported(3840, 2160, true));
    EXPECT_TRUE(IsResolutionSupported(3840, 1350, true));
    // The flag opens no free range: one row more than 1080 is refused even with it set, and so is
    // the upright 480 x 640.
    EXPECT_FALSE(IsResolutionSupported(1920, 1081, true));
    EXPECT_FALSE(IsResolutionSupported(480, 640, true));
}

TEST(RecordingRules, RawAlertStatesWholeMegabytesWithTwoDecimals) {
    EXPECT_EQ(RawBytesPerPixel("BY8"), 1u);
    EXPECT_EQ(RawBytesPerPixel("y8"), 1u);
    EXPECT_EQ(RawBytesPerPixel("YUY2"), 2u);
    // 1920 x 1080 x 30 x 2 is 124,416,000 bytes; a megabyte is 1,000,000 bytes here and the rest
    // is cut off, giving 124.
    EXPECT_EQ(RawMegabytesPerSecond(1920, 1080, 30, 2), 124u);
    EXPECT_EQ(RawDumpMessage(1920, 1080, 30, "YUY2"),
              "The Raw video to be recorded for 1920 * 1080 resolution 30fps will consume ~124.00MB of the disk "
              "space for per second. Maximum recording can be done only for 30 seconds. Proceed with video "
              "recording?");
    // At one byte per pixel the rate is 62,208,000 bytes, cut to 62 before formatting, so the
    // decimals read 00.
    EXPECT_NE(RawDumpMessage(1920, 1080, 30, "BY8").find("~62.00MB"), std::string::npos);
    EXPECT_NE(RawDumpMessage(640, 480, 5, "Y16").find("~3.00MB"), std::string::npos);  // 3.072 -> 3
}

TEST(RecordingRules, FileNamesCarryTheWholeFolderOrNothing) {
    const LocalTime t{2026, 3, 7, 9, 5, 2};
    // Month, day and time parts are padded to two digits, so names in one folder sort by time.
    EXPECT_EQ(RecordingFileName(L"C:\\Videos", t, L"mp4"), L"C:\\Videos\\20260307-090502.mp4");
    // A long folder is kept whole, not cut: recordings land where the user chose.
    const std::wstring longFolder = L"C:\\" + std::wstring(200, L'a');
    // The folder has 3 + 200 = 203 characters; the separator, the 15-character stamp and .yuy2 add
    // 21, making 224.
    ASSERT_TRUE(FolderHoldsRecordings(longFolder));
    EXPECT_EQ(RecordingFileName(longFolder, t, L"yuy2"), longFolder + L"\\20260307-090502.yuy2");
    // A folder that leaves no room for the name is refused, never cut.
    const std::wstring tooLong = L"C:\\" + std::wstring(236, L'a');
    // 239 characters plus the 21 of a yuy2 name come to 260, which is already refused.
    EXPECT_FALSE(FolderHoldsRecordings(tooLong));
    // An empty string is the sign of refusal, so a caller has to test for it before using the
    // name.
    EXPECT_EQ(RecordingFileName(L"C:\\" + std::wstring(250, L'a'), t, L"mp4"), L"");
    EXPECT_FALSE(FolderHoldsRecordings(L""));
}

TEST(RecordingRules, StateReactionsOfBothLibraries) {
    // The string number is 0 on every row except those with ShowError.
    struct Row {
        int state;
        StateAction action;
        int stringId;
    };
    const Row reader[] = {
        {0, StateAction::Ignore, 0},
        {1, StateAction::ShowPreview, 0},
        {2, StateAction::Ignore, 0},
        {3, StateAction::RecordingStarted, 0},
        {4, StateAction::ResetMenus, 0},
        {5, StateAction::Released, 0},
        {6, StateAction::Ignore, 0},
        {7, StateAction::Failed, 0},
        {8, StateAction::ShowError, 187},
        {9, StateAction::ShowError, 186},
        {10, StateAction::ShowError, 126},
        {11, StateAction::Ignore, 0},
    };
    for (const Row& r : reader) {
        const StateReaction got = SourceReaderReaction(r.state);
        EXPECT_EQ(got.action, r.action) << r.state;
        EXPECT_EQ(got.stringId, r.stringId) << r.state;
    }
    // The engine numbers its states differently, so the tables cannot be shared: 8 is an error box
    // for the reader but Failed here.
    const Row engine[] = {
        {1, StateAction::Ignore, 0},
        {2, StateAction::ShowPreview, 0},
        {3, StateAction::Ignore, 0},
        {4, StateAction::RecordingStarted, 0},
        {5, StateAction::Ignore, 0},
        {6, StateAction::StoppedReenumerate, 0},
        {7, StateAction::Ignore, 0},
        {8, StateAction::Failed, 0},
        {9, StateAction::ShowError, 187},
        {10, StateAction::ShowError, 186},
        {11, StateAction::ShowError, 128},
        {12, StateAction::ShowError, 126},
        {13, StateAction::Ignore, 0},
    };
    for (const Row& r : engine) {
        const StateReaction got = CaptureEngineReaction(r.state);
        EXPECT_EQ(got.action, r.action) << r.state;
        EXPECT_EQ(got.stringId, r.stringId) << r.state;
    }
}
