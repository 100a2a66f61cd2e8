/*
 * Judges whether a recording may start and which transform its frames need. FindRecordResolution
 * turns a size into a table index, and IsRecordResolutionAccepted turns that index into a yes or
 * no. CheckRecording takes such answers as booleans and gives a refusal, which OutcomeOf
 * translates into a state and a result code. ChooseCaptureTransform stands apart from that chain.
 * Nothing is remembered between calls, but IsRecordFileExtensionSupported rewrites the text it is
 * given.
 */
#include "record_rules.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

namespace mfgrab {

const wchar_t* const RecordFileExtensionTable[kRecordExtensionCount] = {
    L".mp4", L".yuy2", L".uyvy", L".mjpg", L".y16", L".by8", L".y8", L".y12",
};

// The spacing must stay exactly as FindRecordResolution prints it, because sizes are compared as
// text. The order counts too: callers limit the search to the first entries, and
// kRestrictedResolutionIndex names a position.
const char* const RecordResolutionTable[kRecordResolutionCount] = {
    "640 * 352",   "640 * 360",   "640 * 480",   "672 * 380",   "1280 * 720",  "1920 * 1072",
    "1920 * 1080", "1600 * 1302", "640 * 482",   "1600 * 722",  "1224 * 1024", "1280 * 722",
    "1920 * 675",  "2448 * 2048", "2880 * 2160", "3840 * 1350", "3840 * 2160",
};

const uint8_t kMp4SequenceHeader[kMp4SequenceHeaderSize] = {
    0x00, 0x00, 0x00, 0x01, 0x67, 0x42, 0xC0, 0x1E, 0x96, 0x54, 0x05, 0x01,
    0xE9, 0x80, 0x80, 0x40, 0x00, 0x00, 0x00, 0x01, 0x68, 0xCE, 0x3C, 0x80,
};

namespace {

std::wstring Folded(const wchar_t* text, wint_t (*fold)(wint_t)) {
    // A null text becomes an empty one, so the callers can pass null.
    std::wstring out = text ? text : L"";
    for (wchar_t& c : out) c = static_cast<wchar_t>(fold(static_cast<wint_t>(c)));
    return out;
}

}  // namespace

// Lower-cases the caller's buffer in place, so it must be writable and stays changed whatever the
// answer. The extension includes its dot, and the entries before `first` are not accepted.
bool IsRecordFileExtensionSupported(wchar_t* extension, unsigned first) {
    if (!extension) return false;
    for (wchar_t* c = extension; *c; ++c) *c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*c)));
    for (size_t index = first; index < kRecordExtensionCount; ++index) {
        if (std::wcscmp(extension, RecordFileExtensionTable[index]) == 0) return true;
    }
    return false;
}

// Looks at the first `checked` entries: 1280 by 720 prints as "1280 * 720" and gives 4, but -1
// when `checked` is 4.
int FindRecordResolution(uint32_t width, uint32_t height, size_t checked) {
    char text[25] = {};
    std::snprintf(text, sizeof(text), "%d * %d", static_cast<int>(width), static_cast<int>(height));
    if (checked > kRecordResolutionCount) checked = kRecordResolutionCount;
    for (size_t index = 0; index < checked; ++index) {
        if (std::strcmp(text, RecordResolutionTable[index]) == 0) return static_cast<int>(index);
    }
    return -1;
}

bool IsRecordResolutionAccepted(int index, bool restrictedCamera) {
    if (index < 0) return false;
    return !(index == kRestrictedResolutionIndex && restrictedCamera);
}

bool IsWindows10Name(const wchar_t* name) {
    const std::wstring lower = Folded(name, std::towlower);
    return lower.find(L"windows 10") != std::wstring::npos || lower.find(L"windows 11") != std::wstring::npos;
}

bool PathHasVendorAndProduct(const wchar_t* devicePath, const wchar_t* vendorId, const wchar_t* productId) {
    const std::wstring path = Folded(devicePath, std::towupper);
    const std::wstring vendor = Folded(vendorId, std::towupper);
    const std::wstring product = Folded(productId, std::towupper);
    // An empty ID has to be refused explicitly, since find reports an empty text as present at
    // position 0.
    if (vendor.empty() || path.find(vendor) == std::wstring::npos) return false;
    return !product.empty() && path.find(product) != std::wstring::npos;
}

// The first failed test decides, so a rejected file is reported as InvalidFile even if the frame
// rate is too low as well.
RecordRefusal CheckRecording(bool targetAccepted, bool resolutionAccepted, uint32_t frameRate) {
    if (!targetAccepted) return RecordRefusal::InvalidFile;
    if (!resolutionAccepted) return RecordRefusal::ResolutionNotSupported;
    if (frameRate < kMinimumRecordFrameRate) return RecordRefusal::FrameRateTooLow;
    return RecordRefusal::None;
}

RefusalOutcome OutcomeOf(RecordRefusal refusal) {
    switch (refusal) {
        case RecordRefusal::InvalidFile:
            return {SOURCEREADER_INVALID_FILE, kResultInvalidFileFormat};
        case RecordRefusal::ResolutionNotSupported:
            return {SOURCEREADER_RESOLUTION_NOT_SUPPORTED, kResultNotAccepting};
        case RecordRefusal::FrameRateTooLow:
            return {SOURCEREADER_FRAMERATE_TOO_LOW, kResultInvalidFormat};
        // Leaves the switch for the neutral pair below, whose state IsNotifiedState and
        // IsErrorState are not meant to report.
        case RecordRefusal::None:
            break;
    }
    return {kNoSourceReaderState, 0};
}

CaptureTransform ChooseCaptureTransform(const Guid& subtype, const CaptureCameras& cameras) {
    if (subtype == kSubtypeY16) {
        // Tested before the family flag, so Mosaic10 wins if a caller sets both.
        if (cameras.nephrite) return CaptureTransform::Mosaic10;
        return cameras.sixteenBitFamily ? CaptureTransform::SixteenBit : CaptureTransform::Mono;
    }
    if (subtype == kSubtypeY8 || subtype == kSubtypeY12) return CaptureTransform::Mono;
    if (subtype == kSubtypeBY8) return CaptureTransform::Mosaic8;
    if (subtype == kSubtypeH264) return CaptureTransform::PassThrough;
    if (subtype == kSubtypeMJPG) return CaptureTransform::MjpegDecoder;
    return CaptureTransform::None;
}

}  // namespace mfgrab
