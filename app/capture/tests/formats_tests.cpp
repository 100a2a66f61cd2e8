// The format vocabulary: format kinds and names, the subtype-name table, still types, the
// recording technique, frame-rate arithmetic (with the rate of 0) and the capability choice.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "capture_core/formats.h"
#include "capture_core/graph_plan.h"

using namespace capture;

// Checks each kind in both directions, subtype to kind and kind to subtype, so an entry changed on
// one side only is noticed.
TEST(Formats, ElevenKindsWithTheirNames) {
    struct Row {
        Guid subtype;
        VideoFormatEnum format;
        const wchar_t* name;
    };
    const Row rows[] = {
        {subtype::MJPG, VideoFormat_MJPG, L"MJPG"}, {subtype::YUY2, VideoFormat_YUY2, L"YUY2"},
        {subtype::Y8, VideoFormat_Y8, L"Y8"},       {subtype::BY8, VideoFormat_BY8, L"BY8"},
        {subtype::Y16, VideoFormat_Y16, L"Y16"},    {subtype::UYVY, VideoFormat_UYVY, L"UYVY"},
        {subtype::RGB24, VideoFormat_RGB24, L"RGB24"}, {subtype::I420, VideoFormat_I420, L"I420"},
        {subtype::Y12, VideoFormat_Y12, L"Y12"},    {subtype::H264, VideoFormat_H264, L"H264"},
        {subtype::NV12, VideoFormat_NV12, L"NV12"},
    };
    for (const Row& row : rows) {
        VideoFormatEnum format = VideoFormat_YUY2;
        // ASSERT rather than EXPECT: when the lookup fails, format still holds its preset value
        // and the comparisons after it would mean nothing.
        ASSERT_TRUE(VideoFormatOfSubtype(row.subtype, &format));
        EXPECT_EQ(format, row.format);
        EXPECT_STREQ(VideoFormatName(row.format), row.name);
        EXPECT_EQ(*SubtypeOfVideoFormat(row.format), row.subtype);
    }
    // Outside the table: nothing changes, and 6 names no kind.
    VideoFormatEnum format = VideoFormat_Y16;
    EXPECT_FALSE(VideoFormatOfSubtype(subtype::RGB32, &format));
    EXPECT_EQ(format, VideoFormat_Y16);
    EXPECT_EQ(VideoFormatName(6), nullptr);
    EXPECT_EQ(SubtypeOfVideoFormat(6), nullptr);
}

// The caller's buffer has six cells, five characters and the terminator, so RGB565 comes out as
// "RGB56". An unknown subtype still writes text, "Inval", and only the return value tells it from
// a real name.
TEST(Formats, SubtypeNamesAreCutToFiveCharacters) {
    struct Row {
        Guid subtype;
        const wchar_t* name;
        bool found;
    };
    const Row rows[] = {
        {subtype::YVYU, L"YUYU", true},  {subtype::YVU9, L"YUV9", true},   {subtype::RGB565, L"RGB56", true},
        {subtype::RGB555, L"RGB55", true}, {subtype::RGB24, L"RGB24", true}, {subtype::MJPG, L"MJPG", true},
        {subtype::I420, L"I420", true},  {ostrel::SubtypeFromCode(0x12345678), L"Inval", false},
    };
    for (const Row& row : rows) {
        wchar_t out[6];
        // Filled with a visible character so that a terminator the function failed to write can't
        // go unnoticed.
        std::wmemset(out, L'x', 6);
        EXPECT_EQ(SubtypeName(row.subtype, out), row.found);
        EXPECT_STREQ(out, row.name);
        // Checked for short names too: "MJPG" ends at cell 4, yet cell 5 must also have been
        // cleared.
        EXPECT_EQ(out[5], L'\0');
    }
}

// Covers three lookups with different ranges. Names are matched case-sensitively ("yuy2" gives
// -1), and H264 shares still type 1 with YUY2.
TEST(Formats, StillTypes) {
    struct Row {
        const wchar_t* name;
        int stillType;
    };
    const Row names[] = {{L"MJPG", 0}, {L"YUY2", 1}, {L"Y8", 2},    {L"BY8", 3},  {L"Y16", 4},  {L"BY10", 5},
                         {L"UYVY", 6}, {L"RGB24", 7}, {L"Y12", 8}, {L"H264", 1}, {L"NV12", -1}, {L"yuy2", -1}};
    for (const Row& row : names) EXPECT_EQ(StillTypeOfName(row.name), row.stillType);
    EXPECT_EQ(StillTypeOfName(nullptr), -1);

    // Starts from a subtype that neither successful call returns, so both results have to come
    // from a write.
    Guid s = subtype::UYVY;
    EXPECT_TRUE(StillSubtypeOfName(L"RGB24", &s));
    EXPECT_EQ(s, subtype::RGB24);
    EXPECT_TRUE(StillSubtypeOfName(L"YUY2", &s));
    EXPECT_EQ(s, subtype::YUY2);
    s = subtype::MJPG;
    EXPECT_FALSE(StillSubtypeOfName(L"UYVY", &s));  // keeps the capability's own subtype
    EXPECT_EQ(s, subtype::MJPG);

    // The trigger and grab lookups take a subtype and are narrower than the one by name: Y8 is
    // type 2 by name but -1 for a grab, and NV12 has no type for a trigger.
    EXPECT_EQ(StillTypeForTrigger(subtype::Y12), StillFormat_Y12);
    EXPECT_EQ(StillTypeForTrigger(subtype::NV12), -1);
    EXPECT_EQ(StillTypeForTrigger(subtype::I420), -1);
    EXPECT_EQ(StillTypeForGrab(subtype::UYVY), StillFormat_UYVY);
    EXPECT_EQ(StillTypeForGrab(subtype::Y8), -1);
}

// The format alone decides for the first group. For the second, the flag switches from the capture
// engine to the source reader.
TEST(Formats, RecordingTechnique) {
    for (VideoFormatEnum f : {VideoFormat_Y8, VideoFormat_BY8, VideoFormat_Y16, VideoFormat_H264}) {
        EXPECT_EQ(TechniqueForFormat(f, false), kTechniqueSourceReader) << f;
    }
    for (VideoFormatEnum f : {VideoFormat_Y12, VideoFormat_UYVY, VideoFormat_MJPG, VideoFormat_YUY2}) {
        EXPECT_EQ(TechniqueForFormat(f, false), kTechniqueCaptureEngine) << f;
        EXPECT_EQ(TechniqueForFormat(f, true), kTechniqueSourceReader) << f;
    }
    // Arguments are the requested technique, the current one, the subtype and the flag. A request
    // of 0 is granted for MJPG, but Y12 or a set flag turns it into 1.
    EXPECT_EQ(TechniqueForRequest(0, 1, subtype::MJPG, false), 0);
    EXPECT_EQ(TechniqueForRequest(7, 1, subtype::MJPG, false), 1);  // other values keep the current one
    EXPECT_EQ(TechniqueForRequest(0, 0, subtype::Y12, false), 1);
    EXPECT_EQ(TechniqueForRequest(0, 0, subtype::BY8, false), 0);   // the request rule forces only grey and H.264
    EXPECT_EQ(TechniqueForRequest(0, 0, subtype::YUY2, true), 1);
}

// Intervals count 100-nanosecond units, and both directions drop the fraction: 10,000,000 / 333333
// gives 30, and 10,000,000 / 30 gives 333333.
TEST(Formats, FrameRateArithmetic) {
    EXPECT_EQ(FrameRateOfInterval(333333), 30u);
    EXPECT_EQ(FrameRateOfInterval(666666), 15u);
    EXPECT_EQ(FrameRateOfInterval(400000), 25u);
    EXPECT_EQ(FrameRateOfInterval(0), 0u);
    EXPECT_EQ(FrameRateOfInterval(0x100000000LL), 0u);  // only the low 32 bits count
    int64_t interval = 1234;
    EXPECT_TRUE(IntervalOfFrameRate(30, &interval));
    EXPECT_EQ(interval, 333333);
    // A rate of 0 keeps the capability's own interval instead of dividing by zero.
    interval = 1234;
    EXPECT_FALSE(IntervalOfFrameRate(0, &interval));
    EXPECT_EQ(interval, 1234);
    // RGB24 has its own GUID in Media Foundation and must be translated; YUY2 passes through
    // unchanged.
    EXPECT_EQ(MediaFoundationSubtype(subtype::RGB24), subtype::MFVideoFormatRGB24);
    EXPECT_EQ(MediaFoundationSubtype(subtype::YUY2), subtype::YUY2);
}

// Size and subtype must both match exactly. Index 1 has the wanted values but its first field is
// false, so the search goes on to 2, and the equal entry at 3 is not reached.
TEST(Formats, CapabilityChoice) {
    const Capability caps[] = {
        {true, 640, 480, subtype::MJPG},  {false, 1280, 720, subtype::YUY2}, {true, 1280, 720, subtype::YUY2},
        {true, 1280, 720, subtype::YUY2}, {true, 640, 480, subtype::YUY2},
    };
    EXPECT_EQ(ChooseCapability(caps, 5, 1280, 720, subtype::YUY2), 2);  // first VIDEOINFO match, index order
    EXPECT_EQ(ChooseCapability(caps, 5, 640, 480, subtype::YUY2), 4);
    // No nearest size and no other subtype is substituted; -1 tells the caller that nothing fits.
    EXPECT_EQ(ChooseCapability(caps, 5, 800, 600, subtype::YUY2), -1);
    EXPECT_EQ(ChooseCapability(caps, 5, 1280, 720, subtype::UYVY), -1);
}

// Running wins over the third flag, which alone means Stopped. Without any flag the graph is
// Empty.
TEST(GraphState, FromTheFlags) {
    EXPECT_EQ(GraphStateOf(false, false, false, false), GraphState::Empty);
    EXPECT_EQ(GraphStateOf(true, false, false, false), GraphState::Built);
    EXPECT_EQ(GraphStateOf(true, true, true, false), GraphState::Running);
    EXPECT_EQ(GraphStateOf(true, false, true, false), GraphState::Stopped);
    EXPECT_EQ(GraphStateOf(true, false, false, true), GraphState::Paused);
    // A built or paused graph is released too (it holds the camera open).
    EXPECT_TRUE(DeInitReleasesGraph(GraphState::Built, false));
    EXPECT_TRUE(DeInitReleasesGraph(GraphState::Paused, false));
    EXPECT_TRUE(DeInitReleasesGraph(GraphState::Stopped, false));
    // An Empty state still needs a release when the second argument is true; only Empty with false
    // leaves nothing to do.
    EXPECT_TRUE(DeInitReleasesGraph(GraphState::Empty, true));
    EXPECT_FALSE(DeInitReleasesGraph(GraphState::Empty, false));
}

// Both conditions must hold: this one error code and a retry count below 3. The limit keeps a
// persistent failure from rebuilding the graph endlessly, and another failure code isn't retried
// even at count 0.
TEST(GraphState, RunFailureRetries) {
    EXPECT_TRUE(ShouldRebuildAfterRunFailure(0x800705AAu, 0));
    EXPECT_TRUE(ShouldRebuildAfterRunFailure(0x800705AAu, 2));
    EXPECT_FALSE(ShouldRebuildAfterRunFailure(0x800705AAu, 3));
    EXPECT_FALSE(ShouldRebuildAfterRunFailure(0x80004005u, 0));
}
