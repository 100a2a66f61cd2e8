// Every frame size a recording may have, with its place in the size list, written out here as the
// recording rules give them (width and height as numbers, not the list's texts): a mistyped size
// in the list refuses a size users record and accepts one they do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>

#include "record_rules.h"

using namespace mfgrab;

namespace {

struct Size {
    uint32_t width, height;
    int index;  // place in the list
};

const Size kRecordSizes[] = {
    {640, 352, 0},    {640, 360, 1},    {640, 480, 2},   {672, 380, 3},    {1280, 720, 4},  {1920, 1072, 5},
    {1920, 1080, 6},  {1600, 1302, 7},  {640, 482, 8},   {1600, 722, 9},   {1224, 1024, 10}, {1280, 722, 11},
    {1920, 675, 12},  {2448, 2048, 13}, {2880, 2160, 14}, {3840, 1350, 15}, {3840, 2160, 16},
};

}  // namespace

TEST(RecordSizeList, EverySizeInItsPlaceOnEitherSystem) {
    for (const Size& s : kRecordSizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // Windows 10 and 11 compare the first 15 sizes, older systems the first 13.
        EXPECT_EQ(FindRecordResolution(s.width, s.height, RecordResolutionsChecked(true)), s.index < 15 ? s.index : -1);
        EXPECT_EQ(FindRecordResolution(s.width, s.height, RecordResolutionsChecked(false)), s.index < 13 ? s.index : -1);
        EXPECT_EQ(FindRecordResolution(s.width, s.height, kRecordResolutionCount), s.index);
    }
    // Near misses of sizes in the list.
    for (const Size& s : {Size{1224, 1042, -1}, Size{1280, 721, -1}, Size{480, 640, -1}, Size{1920, 1088, -1}}) {
        EXPECT_EQ(FindRecordResolution(s.width, s.height, kRecordResolutionCount), -1) << s.width << " x " << s.height;
    }
}

TEST(RecordExtensionList, TheEightExtensionsInTheirPlaces) {
    const wchar_t* const extensions[] = {L".mp4", L".yuy2", L".uyvy", L".mjpg", L".y16", L".by8", L".y8", L".y12"};
    for (unsigned index = 0; index < 8; ++index) {
        wchar_t any[8], raw[8], upper[8];
        wcscpy(any, extensions[index]);
        wcscpy(raw, extensions[index]);
        wcscpy(upper, extensions[index]);
        for (wchar_t* c = upper; *c; ++c) *c = static_cast<wchar_t>(towupper(*c));
        EXPECT_TRUE(IsRecordFileExtensionSupported(any, 0)) << index;
        EXPECT_EQ(IsRecordFileExtensionSupported(raw, kFirstRawExtension), index >= 1) << index;
        EXPECT_TRUE(IsRecordFileExtensionSupported(upper, 0)) << index;
    }
    for (const wchar_t* other : {L".avi", L".y10", L".mp", L".yuv"}) {
        wchar_t text[8];
        wcscpy(text, other);
        EXPECT_FALSE(IsRecordFileExtensionSupported(text, 0));
    }
}
