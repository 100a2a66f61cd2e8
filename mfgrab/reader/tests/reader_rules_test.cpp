/*
 * Checks the portable reader rules without a camera or Media Foundation: format names and indexes,
 * matching of native types, device paths, frame-rate measuring, host states and the store for
 * Bayer values. Most tests run small tables of inputs and expected answers, chosen around the
 * edges where a rule changes. Time and frame counts are passed in by the test, so no result
 * depends on the real clock.
 */
#include "reader_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace mfgrab {
namespace {

// NV12 and the bare base subtype are valid GUIDs outside the list, and they must give null rather
// than some fallback name.
TEST(FormatList, NamesOfTheListedKindsOnly) {
    struct Case {
        Guid subtype;
        const char* name;
    } cases[] = {{kSubtypeMJPG, "MJPG"}, {kSubtypeUYVY, "UYVY"}, {kSubtypeYVYU, "YVYU"}, {kSubtypeYUY2, "YUY2"},
                 {kSubtypeL8, "L8"},     {kSubtypeL16, "L16"},   {kSubtypeH264, "H264"}, {kSubtypeNV12, nullptr},
                 {kSubtypeBase, nullptr}};
    for (const Case& c : cases) {
        const char* got = FormatListName(c.subtype);
        if (c.name == nullptr) {
            EXPECT_EQ(nullptr, got);
        } else {
            // An assertion, so that the comparison below is not reached with a null name.
            ASSERT_NE(nullptr, got);
            EXPECT_STREQ(c.name, got);
        }
    }
}

// The field is filled with x first, so untouched bytes can be recognised. Writing L8 changes three
// bytes, the two letters and the terminator; indexes 3 and 7 must still hold x.
TEST(FormatList, NameKeepsTheBytesAfterItsTerminator) {
    CameraProperty entry;
    std::memset(entry.szFormat, 'x', sizeof(entry.szFormat));
    WriteFormatName(entry, "L8");
    EXPECT_EQ('L', entry.szFormat[0]);
    EXPECT_EQ('8', entry.szFormat[1]);
    EXPECT_EQ('\0', entry.szFormat[2]);
    EXPECT_EQ('x', entry.szFormat[3]);
    EXPECT_EQ('x', entry.szFormat[7]);
}

// The array fixes which index stands for which subtype, so reordering the formats fails here.
TEST(FormatIndex, FiveFormatsAndNothingBeyond) {
    const Guid want[] = {kSubtypeUYVY, kSubtypeMJPG, kSubtypeH264, kSubtypeYUY2, kSubtypeYVYU};
    for (uint32_t i = 0; i < 5; ++i) {
        Guid g{};
        ASSERT_TRUE(SubtypeForFormatIndex(i, &g)) << i;
        EXPECT_EQ(want[i], g) << i;
    }
    // Starts with a subtype that no index yields, so a refused index that wrote to the output
    // would show. Both the first index past the end and the largest 32-bit value are refused.
    Guid untouched = kSubtypeNV12;
    EXPECT_FALSE(SubtypeForFormatIndex(5, &untouched));
    EXPECT_FALSE(SubtypeForFormatIndex(0xFFFFFFFFu, &untouched));
    EXPECT_EQ(kSubtypeNV12, untouched);
}

// Rates are compared as whole frames per second after an integer division. 60/2 gives 30 and
// matches the held 30, while 30000/1001 is about 29.97 and is cut to 29.
TEST(NativeTypeMatch, SubtypeSizeAndWholeRate) {
    const HeldFormat held{kSubtypeYUY2, 640, 480, 30};
    struct Case {
        NativeType type;
        bool matches;
    } cases[] = {
        {{kSubtypeYUY2, 640, 480, 30, 1}, true},
        {{kSubtypeYUY2, 640, 480, 60, 2}, true},
        {{kSubtypeYUY2, 640, 480, 30000, 1001}, false},  // 29 whole frames
        {{kSubtypeMJPG, 640, 480, 30, 1}, false},
        {{kSubtypeYUY2, 640, 360, 30, 1}, false},
        {{kSubtypeYUY2, 640, 480, 30, 0}, false},        // no usable rate
    };
    for (const Case& c : cases) EXPECT_EQ(c.matches, NativeTypeMatches(held, c.type));
    // The same 30000/1001 type does match once the held rate is 29. A denominator of 0 gives rate
    // 0 instead of a division by zero.
    EXPECT_TRUE(NativeTypeMatches(HeldFormat{kSubtypeYUY2, 640, 480, 29}, {kSubtypeYUY2, 640, 480, 30000, 1001}));
    EXPECT_EQ(0u, WholeFrameRate(30, 0));
}

// Only the base subtype together with zero size and zero rate counts as no choice; one differing
// field is enough to refuse. The wait is one frame's time in whole milliseconds: 1000/30 gives 33.
TEST(HeldFormat, NoFormatChosenAndWaitTime) {
    EXPECT_TRUE(IsNoFormatChosen({kSubtypeBase, 0, 0, 0}));
    EXPECT_FALSE(IsNoFormatChosen({kSubtypeYUY2, 0, 0, 0}));
    EXPECT_FALSE(IsNoFormatChosen({kSubtypeBase, 0, 0, 30}));
    EXPECT_EQ(33u, FrameWaitTime(30, 7));
    EXPECT_EQ(7u, FrameWaitTime(0, 7));  // a rate of 0 leaves the wait as it was
}

// 200 characters fit and come back whole. 400 do not, and are cut to one less than the buffer,
// which leaves room for the terminator. A null source gives an empty string.
TEST(DevicePath, CopiedWholeUpToTheBuffer) {
    std::wstring longPath(200, L'a');
    wchar_t buffer[kMaxDevicePath];
    CopyDevicePath(buffer, kMaxDevicePath, longPath.c_str());
    EXPECT_EQ(longPath, std::wstring(buffer));
    std::wstring tooLong(400, L'b');
    CopyDevicePath(buffer, kMaxDevicePath, tooLong.c_str());
    EXPECT_EQ(kMaxDevicePath - 1, std::wstring(buffer).size());
    CopyDevicePath(buffer, kMaxDevicePath, nullptr);
    EXPECT_EQ(L'\0', buffer[0]);
}

TEST(DevicePath, MatchesTheLinkUpToTheInterfaceGuidIgnoringCase) {
    // The first path differs from this link in letter case and in the GUID after the brace,
    // neither of which counts. The second differs in the product ID, c155 against c154, which lies
    // before the brace and must prevent a match.
    const wchar_t* link = L"\\\\?\\usb#vid_2560&pid_c154&mi_00#6&1234&0&0000#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";
    EXPECT_TRUE(DevicePathMatchesLink(
        L"\\\\?\\USB#VID_2560&PID_C154&MI_00#6&1234&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", link));
    EXPECT_FALSE(DevicePathMatchesLink(
        L"\\\\?\\usb#vid_2560&pid_c155&mi_00#6&1234&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", link));
    // Without a brace the whole strings are compared, so one extra character at the end is a
    // mismatch.
    EXPECT_TRUE(DevicePathMatchesLink(L"NoBrace", L"nobrace"));
    EXPECT_FALSE(DevicePathMatchesLink(L"NoBrace", L"nobrace2"));
    // Keys longer than 99 characters are compared whole.
    std::wstring a = std::wstring(150, L'k') + L"x{1}", b = std::wstring(150, L'K') + L"y{1}";
    // The first 150 characters differ only in case, so x against y right after them is all that
    // separates the keys. A comparison cut short before that point would wrongly match.
    EXPECT_FALSE(DevicePathMatchesLink(a.c_str(), b.c_str()));
}

TEST(FrameRateMeter, InjectedClockOneSecondWindows) {
    FrameRateMeter meter;
    uint32_t frames = 0;
    int takes = 0;
    // Hands over the frame count and resets it, as a real counter would. The number of calls shows
    // when the meter really collects.
    auto take = [&] {
        ++takes;
        uint32_t n = frames;
        frames = 0;
        return n;
    };
    frames = 10;
    EXPECT_EQ(0, meter.Measure(5000, take));  // starts the measurement
    EXPECT_EQ(0, meter.Measure(5999, take));  // within the first second: previous value (0)
    // Neither the starting call nor the one 999 ms later may take the count, or those frames would
    // be lost to the first full window.
    EXPECT_EQ(0, takes);
    frames = 30;
    // 6000 - 5000 is exactly 1000 ms, which already completes a window: 30 frames in one second
    // give 30.
    EXPECT_EQ(30, meter.Measure(6000, take));
    EXPECT_EQ(1, takes);
    EXPECT_EQ(0u, frames);
    frames = 45;
    EXPECT_EQ(30, meter.Measure(6500, take));  // reported again until the next full second
    // The window began at 6000, so the 45 frames are divided by 1.5 seconds, giving 30.
    EXPECT_EQ(30, meter.Measure(7500, take));  // 45 frames over 1.5 s
}

// The values 6 and 11 and the initial state belong to neither group, so no message reports them.
// No state in the table belongs to both, which means that a state is reported by one message at
// most.
TEST(HostStates, WhichMessageReportsWhichState) {
    struct Case {
        SourceReaderStatus state;
        bool notified, error;
    } cases[] = {{kNoSourceReaderState, false, false},
                 {SOURCEREADER_PREVIEW_STARTED, true, false},
                 {static_cast<SourceReaderStatus>(2), true, false},  // never set, but within the range
                 {SOURCEREADER_CAPTURE_STARTED, true, false},
                 {SOURCEREADER_CAPTURE_STOPPED, true, false},
                 {SOURCEREADER_RELEASED, true, false},
                 {static_cast<SourceReaderStatus>(6), false, false},
                 {SOURCEREADER_FAILED, false, true},
                 {SOURCEREADER_FRAMERATE_TOO_LOW, false, true},
                 {SOURCEREADER_RESOLUTION_NOT_SUPPORTED, false, true},
                 {SOURCEREADER_INVALID_FILE, false, true},
                 {static_cast<SourceReaderStatus>(11), false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.notified, IsNotifiedState(c.state)) << c.state;
        EXPECT_EQ(c.error, IsErrorState(c.state)) << c.state;
    }
}

TEST(BayerValueStore, KeepsItsOwnZeroFilledMatrixUntilReleased) {
    BayerValueStore store;
    EXPECT_EQ(nullptr, store.Values().colorCorrectionMatrix);
    float given[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    BayerPropPageValue values{1, 0, 1, 0, 2, 1, 5, 6, 7, given};
    store.Keep(values);
    const float* block = store.Values().colorCorrectionMatrix;
    ASSERT_NE(nullptr, block);
    EXPECT_NE(given, block) << "the host's floats are copied, not borrowed";
    EXPECT_EQ(7.0f, block[6]);
    EXPECT_EQ(5, store.Values().gammaLevel);
    // A record without a matrix takes the integers and leaves the block's values.
    BayerPropPageValue noMatrix{0, 1, 0, 1, 0, 0, 3, 3, 3, nullptr};
    // Changing the host's array after the first Keep must not reach the store: element 6 stays 7.
    // The unchanged pointer shows that the existing block is reused.
    given[6] = 70;
    store.Keep(noMatrix);
    EXPECT_EQ(block, store.Values().colorCorrectionMatrix);
    EXPECT_EQ(7.0f, block[6]);
    EXPECT_EQ(3, store.Values().gammaLevel);
    // Released: the pointer is cleared and the next record starts from zeros.
    store.ReleaseMatrix();
    EXPECT_EQ(nullptr, store.Values().colorCorrectionMatrix);
    store.Keep(noMatrix);
    // A record without a matrix still gets a block when none is held, and all its elements must be
    // zero, with nothing left of the released values.
    ASSERT_NE(nullptr, store.Values().colorCorrectionMatrix);
    for (size_t i = 0; i < BayerValueStore::kMatrixSize; ++i) EXPECT_EQ(0.0f, store.Values().colorCorrectionMatrix[i]);
}

// A record is kept until the recording set-up that uses it empties the store.
TEST(BayerValueStore, KeepsARecordUntilForgotten) {
    // Releasing the matrix and forgetting the record are separate steps. ReleaseMatrix drops only
    // the floats and the record still counts as kept; Forget also clears the integers and the kept
    // mark.
    BayerValueStore store;
    EXPECT_FALSE(store.Kept());
    float given[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    store.Keep(BayerPropPageValue{1, 0, 1, 0, 0x20, 0x101, 5, 6, 7, given});
    EXPECT_TRUE(store.Kept());
    store.ReleaseMatrix();
    EXPECT_TRUE(store.Kept()) << "the integers stay";
    EXPECT_EQ(0x20, store.Values().pixelOrder);
    store.Forget();
    EXPECT_FALSE(store.Kept());
    EXPECT_EQ(0, store.Values().pixelOrder);
    EXPECT_EQ(nullptr, store.Values().colorCorrectionMatrix);
}

}  // namespace
}  // namespace mfgrab
