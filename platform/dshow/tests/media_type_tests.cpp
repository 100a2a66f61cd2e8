/*
 * Checks that a media type value owns its format block: a copy gets a separate block with equal
 * contents and a move empties the source. The video header is handed out when both the format type
 * and the block size allow it. Partial types match on the fields they set.
 */
#include <gtest/gtest.h>

#include "ostrel_dshow/media_type.h"
#include "ostrel_testing/dshow_helpers.h"

using ostrel::dshow::MediaType;
using ostrel::dshow::VideoInfoOf;

TEST(MediaType, CopiesOwnTheirFormatBlock) {
    MediaType a(*ostrel::testing::NewVideoType(MEDIASUBTYPE_YUY2, 4, 2, 16, 0, 16));
    MediaType b = a;
    ASSERT_NE(a.pbFormat, b.pbFormat);
    EXPECT_TRUE(b == a);
    b.VideoInfo()->bmiHeader.biWidth = 8;
    EXPECT_EQ(a.VideoInfo()->bmiHeader.biWidth, 4);
    MediaType moved(std::move(b));
    EXPECT_EQ(b.pbFormat, nullptr);
    EXPECT_EQ(moved.VideoInfo()->bmiHeader.biWidth, 8);
}

TEST(MediaType, VideoInfoNeedsTheFormatTypeAndAFullHeader) {
    MediaType mt;
    mt.formattype = FORMAT_VideoInfo;
    // One byte short, so the size check alone must refuse: the format type is already right.
    mt.AllocFormat(sizeof(VIDEOINFOHEADER) - 1);
    EXPECT_EQ(mt.VideoInfo(), nullptr);
    mt.AllocFormat(sizeof(VIDEOINFOHEADER));
    EXPECT_NE(mt.VideoInfo(), nullptr);
    mt.formattype = FORMAT_VideoInfo2;
    EXPECT_EQ(VideoInfoOf(&mt), nullptr);
    EXPECT_EQ(VideoInfoOf(nullptr), nullptr);
}

TEST(MediaType, PartialTypesMatchOnTheirSpecifiedFields) {
    MediaType full(*ostrel::testing::NewVideoType(MEDIASUBTYPE_UYVY, 4, 2, 16, 0, 16));
    MediaType partial;
    partial.majortype = MEDIATYPE_Video;
    EXPECT_TRUE(partial.IsPartiallySpecified());
    EXPECT_TRUE(full.MatchesPartial(partial));
    partial.subtype = MEDIASUBTYPE_YUY2;
    // The major types still agree, but YUY2 is now asked for and the full type is UYVY.
    EXPECT_FALSE(full.MatchesPartial(partial));
}
