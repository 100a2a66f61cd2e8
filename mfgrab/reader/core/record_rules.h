// The recording's decision rules, kept apart from Media Foundation so they build and test
// natively: which targets and frame sizes may be recorded, the order of the three checks before
// a recording rebuilds the pipeline, camera tests on the held device path, the transform a
// capture stream gets, and the numbers of the MP4 output type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader_rules.h"

namespace mfgrab {

// --- targets ---------------------------------------------------------------------------------
// Index 0 is the MP4 container, 1 to 7 the raw frame streams.
constexpr size_t kRecordExtensionCount = 8;
extern const wchar_t* const RecordFileExtensionTable[kRecordExtensionCount];
constexpr unsigned kFirstRawExtension = 1;

// Lower-cases `extension` in place (the caller passes its own copy) and tells whether it equals
// one of the table's entries from `first` on. An empty extension never matches.
bool IsRecordFileExtensionSupported(wchar_t* extension, unsigned first);

// --- frame sizes -----------------------------------------------------------------------------
constexpr size_t kRecordResolutionCount = 17;
extern const char* const RecordResolutionTable[kRecordResolutionCount];
// Entries compared: the larger sizes only on Windows 10 and 11; the last two never.
constexpr size_t RecordResolutionsChecked(bool windows10) { return windows10 ? 15 : 13; }
// The one entry refused for a few camera types.
constexpr int kRestrictedResolutionIndex = 8;  // "640 * 482"

// Index of the size among the first `checked` entries, or -1. The text is the size formatted
// as "%d * %d", compared exactly.
int FindRecordResolution(uint32_t width, uint32_t height, size_t checked);

// The verdict on a size: accepted unless it is absent or is the restricted entry on a camera
// that cannot record it.
bool IsRecordResolutionAccepted(int index, bool restrictedCamera);

// Whether an operating system's name says Windows 10 or 11, in any letter case.
bool IsWindows10Name(const wchar_t* name);

// --- camera tests ----------------------------------------------------------------------------
// Whether the device path contains the vendor ID and the product ID, both anywhere and in any
// letter case; nothing given is changed.
bool PathHasVendorAndProduct(const wchar_t* devicePath, const wchar_t* vendorId, const wchar_t* productId);

// --- the checks before a recording ---------------------------------------------------------------
enum class RecordRefusal { None, InvalidFile, ResolutionNotSupported, FrameRateTooLow };
constexpr uint32_t kMinimumRecordFrameRate = 10;

// The first check that refuses, in the order target, frame size, frame rate.
RecordRefusal CheckRecording(bool targetAccepted, bool resolutionAccepted, uint32_t frameRate);

struct RefusalOutcome {
    SourceReaderStatus state;
    int32_t result;  // HRESULT
};
// The state and the result a refusal reports.
RefusalOutcome OutcomeOf(RecordRefusal refusal);

// Results the recording reports, as HRESULT bits.
constexpr int32_t kResultInvalidFileFormat = static_cast<int32_t>(0xC00D36BE);
constexpr int32_t kResultNotAccepting = static_cast<int32_t>(0xC00D36B5);
constexpr int32_t kResultInvalidFormat = static_cast<int32_t>(0xC00D3E8C);

// A stop is accepted while a recording runs or after one failed.
constexpr bool CanStopRecord(SourceReaderStatus state) {
    return state == SOURCEREADER_CAPTURE_STARTED || state == SOURCEREADER_FAILED;
}

// --- the capture transform ----------------------------------------------------------------------
constexpr Guid kSubtypeY16 = SubtypeFromCode(Fourcc('Y', '1', '6', ' '));
constexpr Guid kSubtypeY8 = SubtypeFromCode(Fourcc('Y', '8', ' ', ' '));
constexpr Guid kSubtypeY12 = SubtypeFromCode(Fourcc('Y', '1', '2', ' '));
constexpr Guid kSubtypeBY8 = SubtypeFromCode(Fourcc('B', 'Y', '8', ' '));

enum class CaptureTransform {
    None,          // drawn as it comes
    PassThrough,   // H.264: to the hardware decoder for the preview, to the sink unchanged
    Mosaic10,      // the 10-bit Bayer transform
    SixteenBit,    // the outside 16-bit transform
    Mono,          // the outside grey-scale transform
    Mosaic8,       // the 8-bit Bayer transform
    MjpegDecoder,  // the first MJPEG decoder of the system
};

// Camera types that decide the transform of a 16-bit grey stream.
struct CaptureCameras {
    bool nephrite = false;
    bool sixteenBitFamily = false;  // Fluorite, Enstatite, Diopside, Dolomite or Realgar
};

// The transform a capture stream of `subtype` gets. H.264 gets none: its samples go to the
// hardware decoder for the preview and to the sink writer unchanged, so a decoding transform
// would never see one (and would leave the recording without a sample).
CaptureTransform ChooseCaptureTransform(const Guid& subtype, const CaptureCameras& cameras);

// From this rate on the transform's types are described at the frame-rate converter's rate.
constexpr uint32_t kFrameRateConverterFrom = 150;
constexpr uint32_t kConvertedRateNumerator = 10000000;
constexpr uint32_t kConvertedRateDenominator = 66666;
constexpr bool UsesFrameRateConverter(uint32_t frameRate) { return frameRate >= kFrameRateConverterFrom; }

// --- the MP4 output type -------------------------------------------------------------------------
constexpr uint32_t kMp4H264Profile = 100;  // High
// Sixteen bits per pixel and second, in 32 bits.
constexpr uint32_t Mp4AverageBitRate(uint32_t width, uint32_t height) { return width * height * 16u; }
// The parameter sets given to the sink for streams it encodes itself.
constexpr size_t kMp4SequenceHeaderSize = 24;
extern const uint8_t kMp4SequenceHeader[kMp4SequenceHeaderSize];

}  // namespace mfgrab
