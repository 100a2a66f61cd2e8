/*
 * Checks the rules that decide whether and how a recording may start: file extension, frame size,
 * system name, camera path, refusal order, choice of transform and the MP4 output constants.
 * Nearly every test runs a local table of cases through one rule function and then adds single
 * checks for the edges the table cannot show. The tests share no state and open no camera, so they
 * can run in any order. A failure here means an accepted input, a reported status or a number has
 * changed.
 */
#include "record_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"

namespace mfgrab {
namespace {

// The second argument is the list position where the search starts: 0 includes ".mp4", while
// kFirstRawExtension skips it and leaves the raw formats. The whole text must match, so ".mp4 "
// with a trailing blank is refused.
TEST(RecordTargets, ExtensionTableFromEitherIndex) {
    struct Case {
        const wchar_t* extension;
        bool fromZero, fromRaw;
    } cases[] = {
        {L".mp4", true, false}, {L".MP4", true, false}, {L".yuy2", true, true}, {L".uyvy", true, true},
        {L".mjpg", true, true}, {L".y16", true, true},  {L".by8", true, true},  {L".y8", true, true},
        {L".Y12", true, true},  {L".avi", false, false}, {L"", false, false},   {L".mp4 ", false, false},
    };
    for (const Case& c : cases) {
        // The function needs a writable buffer, hence the copy. Both calls share it, so the second
        // sees whatever the first left there.
        std::wstring copy = c.extension;
        EXPECT_EQ(c.fromZero, IsRecordFileExtensionSupported(&copy[0], 0)) << copy;
        EXPECT_EQ(c.fromRaw, IsRecordFileExtensionSupported(&copy[0], kFirstRawExtension)) << copy;
    }
    std::wstring upper = L".Y12";
    EXPECT_TRUE(IsRecordFileExtensionSupported(&upper[0], 0));
    EXPECT_EQ(L".y12", upper) << "lower-cased in the buffer it was given";
    std::wstring mp4 = L".mp4";
    // The list has eight entries at places 0 to 7, so a search from 8 finds nothing, even for a
    // listed extension.
    EXPECT_FALSE(IsRecordFileExtensionSupported(&mp4[0], 8));
    EXPECT_FALSE(IsRecordFileExtensionSupported(nullptr, 0));
}

// 2448x2048 and 2880x2160 are at places 13 and 14, so they pass only when the longer part of the
// list is compared. The two 3840 sizes are at 15 and 16, outside both limits, and are refused on
// either system.
TEST(RecordSizes, TableWithItsSystemRows) {
    struct Case {
        uint32_t width, height;
        bool beforeWindows10, windows10;
    } cases[] = {
        {640, 352, true, true},    {1280, 720, true, true},    {1920, 1080, true, true},  {1920, 675, true, true},
        {640, 482, true, true},    {2448, 2048, false, true},  {2880, 2160, false, true}, {3840, 1350, false, false},
        {3840, 2160, false, false}, {640, 481, false, false},  {1920, 1088, false, false}, {0, 0, false, false},
    };
    for (const Case& c : cases) {
        // A found size gives its place and a missing one gives -1. The test has to be >= 0 because
        // 640x352 is at place 0.
        EXPECT_EQ(c.beforeWindows10, FindRecordResolution(c.width, c.height, RecordResolutionsChecked(false)) >= 0)
            << c.width << "x" << c.height;
        EXPECT_EQ(c.windows10, FindRecordResolution(c.width, c.height, RecordResolutionsChecked(true)) >= 0)
            << c.width << "x" << c.height;
    }
    // The last argument is how many rows are compared, not the last place: row 16 is reached only
    // with the full count.
    EXPECT_EQ(8, FindRecordResolution(640, 482, 15));
    EXPECT_EQ(16, FindRecordResolution(3840, 2160, kRecordResolutionCount));
}

TEST(RecordSizes, RestrictedEntryOnlyForTheRestrictedCameras) {
    EXPECT_TRUE(IsRecordResolutionAccepted(kRestrictedResolutionIndex, false));
    // With true as the second argument only this one entry is refused; place 6 below still passes.
    EXPECT_FALSE(IsRecordResolutionAccepted(kRestrictedResolutionIndex, true));
    EXPECT_TRUE(IsRecordResolutionAccepted(6, true));
    // -1 is what FindRecordResolution returns for an unknown size, so its result can be passed on
    // without a check in between.
    EXPECT_FALSE(IsRecordResolutionAccepted(-1, false));
}

// Windows 11 counts as well, and text after the name does no harm. The blank before the number is
// needed: "windows10" does not match.
TEST(RecordSizes, Windows10NamesInAnyCase) {
    EXPECT_TRUE(IsWindows10Name(L"Microsoft Windows 10 Pro"));
    EXPECT_TRUE(IsWindows10Name(L"MICROSOFT WINDOWS 11 HOME|C:\\WINDOWS"));
    EXPECT_FALSE(IsWindows10Name(L"Microsoft Windows 7 Professional"));
    EXPECT_FALSE(IsWindows10Name(L"Microsoft Windows Server 2019 Standard"));
    EXPECT_FALSE(IsWindows10Name(L"windows10"));
    EXPECT_FALSE(IsWindows10Name(nullptr));
}

TEST(CameraTests, VendorAndProductAnywhereInAnyCase) {
    const std::wstring pid = ostrel::kCameraPidTable[CameraNephrite];
    const std::wstring lowerPid = L"c008";
    // The paths below spell out C008, so the test stops here if the table holds another product
    // ID.
    ASSERT_EQ(L"C008", pid);
    const wchar_t* vendor = ostrel::kMakerVendorId;
    struct Case {
        std::wstring path;
        bool found;
    } cases[] = {
        {L"\\\\?\\USB#VID_2E7C&PID_C008&MI_00#7&1&0&0000#{65e8773d}", true},
        {L"\\\\?\\usb#vid_2e7c&pid_c008#7&1&0&0000#{65e8773d}", true},
        {L"\\\\?\\usb#vid_04b4&pid_c008#x", false},             // another vendor of the table
        {L"\\\\?\\usb#vid_2e7c&pid_c009#6&C008&0#x", true},      // the bare product ID inside the instance part
        {L"\\\\?\\usb#vid_2e7c&pid_c009#x", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        // Unlike the extension check, which lower-cases its buffer, this search must leave the
        // path alone; the comparison with c.path proves it.
        std::wstring path = c.path;
        EXPECT_EQ(c.found, PathHasVendorAndProduct(path.c_str(), vendor, pid.c_str())) << c.path;
        EXPECT_EQ(c.found, PathHasVendorAndProduct(path.c_str(), vendor, lowerPid.c_str())) << c.path;
        EXPECT_EQ(c.path, path) << "the path is not changed";
    }
    EXPECT_EQ(std::wstring(L"2E7C"), ostrel::kCameraVidTable[0]) << "the table itself stays as it is";
    EXPECT_FALSE(PathHasVendorAndProduct(L"vid_2e7c", L"", L"x"));
    EXPECT_FALSE(PathHasVendorAndProduct(nullptr, vendor, pid.c_str()));
}

// Target, size and rate are judged in that order and the first failure wins: the first row fails
// all three and reports InvalidFile, the third has a bad size and a rate of 5 and reports the
// size. The lowest rate accepted is 10.
TEST(RecordChecks, OrderAndOutcomes) {
    struct Case {
        bool target, size;
        uint32_t rate;
        RecordRefusal refusal;
        int state;
        uint32_t result;
    } cases[] = {
        {false, false, 0, RecordRefusal::InvalidFile, 10, 0xC00D36BE},
        {false, true, 30, RecordRefusal::InvalidFile, 10, 0xC00D36BE},
        {true, false, 5, RecordRefusal::ResolutionNotSupported, 9, 0xC00D36B5},
        {true, true, 9, RecordRefusal::FrameRateTooLow, 8, 0xC00D3E8C},
        {true, true, 0, RecordRefusal::FrameRateTooLow, 8, 0xC00D3E8C},
        {true, true, 10, RecordRefusal::None, 0, 0},
        {true, true, 200, RecordRefusal::None, 0, 0},
    };
    for (const Case& c : cases) {
        const RecordRefusal refusal = CheckRecording(c.target, c.size, c.rate);
        EXPECT_EQ(c.refusal, refusal) << c.rate;
        const RefusalOutcome outcome = OutcomeOf(refusal);
        EXPECT_EQ(c.state, outcome.state);
        EXPECT_EQ(c.result, static_cast<uint32_t>(outcome.result));
    }
}

TEST(RecordChecks, StopOnlyWhileRecordingOrAfterAFailure) {
    for (int state = 0; state <= 11; ++state) {
        // The numbers 8, 9 and 10, which OutcomeOf gives as refusal states, are among those that
        // cannot be stopped.
        const bool expected = state == 3 || state == 7;
        EXPECT_EQ(expected, CanStopRecord(static_cast<SourceReaderStatus>(state))) << state;
    }
}

// The camera flags make a difference only for Y16: the first flag wins when both are set, the
// second alone gives SixteenBit, and neither gives Mono.
TEST(CaptureTransforms, ChoiceBySubtypeAndCamera) {
    const CaptureCameras none{};
    const CaptureCameras nephrite{true, false};
    const CaptureCameras family{false, true};
    struct Case {
        Guid subtype;
        CaptureCameras cameras;
        CaptureTransform transform;
    } cases[] = {
        {kSubtypeY16, nephrite, CaptureTransform::Mosaic10},
        {kSubtypeY16, CaptureCameras{true, true}, CaptureTransform::Mosaic10},
        {kSubtypeY16, family, CaptureTransform::SixteenBit},
        {kSubtypeY16, none, CaptureTransform::Mono},
        {kSubtypeY8, nephrite, CaptureTransform::Mono},
        {kSubtypeY12, family, CaptureTransform::Mono},
        {kSubtypeBY8, none, CaptureTransform::Mosaic8},
        {kSubtypeH264, none, CaptureTransform::PassThrough},
        {kSubtypeMJPG, nephrite, CaptureTransform::MjpegDecoder},
        {kSubtypeYUY2, nephrite, CaptureTransform::None},
        {kSubtypeNV12, none, CaptureTransform::None},
    };
    for (const Case& c : cases) EXPECT_EQ(c.transform, ChooseCaptureTransform(c.subtype, c.cameras));
}

// The limit itself counts as fast. Read as a ratio, 10000000 / 66666 is about 150.0015 frames per
// second.
TEST(CaptureTransforms, FrameRateConverterFrom150) {
    EXPECT_FALSE(UsesFrameRateConverter(149));
    EXPECT_TRUE(UsesFrameRateConverter(150));
    EXPECT_TRUE(UsesFrameRateConverter(200));
    EXPECT_EQ(10000000u, kConvertedRateNumerator);
    EXPECT_EQ(66666u, kConvertedRateDenominator);
}

TEST(Mp4OutputType, BitRateAndHeader) {
    // The rate is width * height * 16: 1280 * 720 * 16 = 14745600.
    EXPECT_EQ(14745600u, Mp4AverageBitRate(1280, 720));
    EXPECT_EQ(33177600u, Mp4AverageBitRate(1920, 1080));
    // The product is 2 to the power 36, whose low 32 bits are 0, so the rate wraps instead of
    // stopping at a maximum.
    EXPECT_EQ(static_cast<uint32_t>(65536ull * 65536ull * 16ull), Mp4AverageBitRate(65536, 65536)) << "32 bits";
    EXPECT_EQ(100u, kMp4H264Profile);
    const uint8_t sps[] = {0x00, 0x00, 0x00, 0x01, 0x67, 0x42, 0xC0, 0x1E};
    const uint8_t pps[] = {0x00, 0x00, 0x00, 0x01, 0x68, 0xCE, 0x3C, 0x80};
    EXPECT_EQ(0, std::memcmp(kMp4SequenceHeader, sps, sizeof(sps)));
    EXPECT_EQ(0, std::memcmp(kMp4SequenceHeader + 16, pps, sizeof(pps)));
    // Byte 15 is the last one before the second block at 16, so this also pins the length of the
    // first block.
    EXPECT_EQ(0x40, kMp4SequenceHeader[15]);
}

}  // namespace
}  // namespace mfgrab
