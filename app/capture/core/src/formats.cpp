/*
 * Translates between video formats, media subtype GUIDs, display names and still types, and picks
 * the capture technique and capability that fit a format. The lookups scan small constant tables
 * from the top and the first match wins; a miss is reported as false, null or -1, depending on the
 * return type. Frame rates and intervals are converted with integer division. No function changes
 * shared state, so they can be called in any order.
 */
#include "capture_core/formats.h"

#include <cwchar>

namespace capture {

namespace {

struct FormatRow {
    VideoFormatEnum format;
    Guid subtype;
    const wchar_t* name;
};

// Read in both directions, by subtype and by format, so one row serves three lookups. A format
// without a row has neither a name nor a subtype here.
const FormatRow kFormats[] = {
    {VideoFormat_MJPG, subtype::MJPG, L"MJPG"}, {VideoFormat_YUY2, subtype::YUY2, L"YUY2"},
    {VideoFormat_Y8, subtype::Y8, L"Y8"},       {VideoFormat_BY8, subtype::BY8, L"BY8"},
    {VideoFormat_Y16, subtype::Y16, L"Y16"},    {VideoFormat_UYVY, subtype::UYVY, L"UYVY"},
    {VideoFormat_RGB24, subtype::RGB24, L"RGB24"}, {VideoFormat_I420, subtype::I420, L"I420"},
    {VideoFormat_Y12, subtype::Y12, L"Y12"},    {VideoFormat_H264, subtype::H264, L"H264"},
    {VideoFormat_NV12, subtype::NV12, L"NV12"},
};

struct NameRow {
    Guid subtype;
    const wchar_t* name;
};

// GetSubTypeName's table, in the order it is tried (YVYU and YVU9 carry the names they always had).
const NameRow kSubtypeNames[] = {
    {subtype::RGB24, L"RGB24"}, {subtype::RGB32, L"RGB32"}, {subtype::RGB555, L"RGB555"},
    {subtype::RGB565, L"RGB565"}, {subtype::YUY2, L"YUY2"}, {subtype::YVYU, L"YUYU"},
    {subtype::YUYV, L"YUYV"},   {subtype::IYUV, L"IYUV"},   {subtype::UYVY, L"UYVY"},
    {subtype::YV12, L"YV12"},   {subtype::YVU9, L"YUV9"},   {subtype::Y411, L"Y411"},
    {subtype::Y41P, L"Y41P"},   {subtype::Y211, L"Y211"},   {subtype::AYUV, L"AYUV"},
    {subtype::MJPG, L"MJPG"},   {subtype::BY8, L"BY8"},     {subtype::Y8, L"Y8"},
    {subtype::Y16, L"Y16"},     {subtype::Y12, L"Y12"},     {subtype::H264, L"H264"},
    {subtype::NV12, L"NV12"},   {subtype::I420, L"I420"},
};

struct StillNameRow {
    const wchar_t* name;
    int stillType;
};

// Covers more names than kStillSubtypes: BY10, UYVY and H264 have a still type here but no subtype
// there, so StillSubtypeOfName returns false for them.
const StillNameRow kStillNames[] = {
    {L"MJPG", StillFormat_MJPG}, {L"YUY2", StillFormat_YUY2}, {L"Y8", StillFormat_Y8},
    {L"BY8", StillFormat_BY8},   {L"Y16", StillFormat_Y16},   {L"BY10", StillFormat_BY10},
    {L"UYVY", StillFormat_UYVY}, {L"RGB24", StillFormat_RGB24}, {L"Y12", StillFormat_Y12},
    {L"H264", StillFormat_YUY2},
};

const NameRow kStillSubtypes[] = {
    {subtype::MJPG, L"MJPG"}, {subtype::YUY2, L"YUY2"}, {subtype::Y8, L"Y8"},    {subtype::BY8, L"BY8"},
    {subtype::Y16, L"Y16"},   {subtype::Y12, L"Y12"},   {subtype::RGB24, L"RGB24"},
};

struct StillSubtypeRow {
    Guid subtype;
    int trigger;  // still type when the still pin is triggered, -1 none
    int grab;     // still type when the preview grabber takes the frame, -1 none
};

// Triggering and grabbing are kept apart because they accept different subtypes: Y16 has a still
// type when the pin is triggered but -1 for the grabber, which takes only MJPG, YUY2 and UYVY.
const StillSubtypeRow kStillTypes[] = {
    {subtype::MJPG, StillFormat_MJPG, StillFormat_MJPG}, {subtype::YUY2, StillFormat_YUY2, StillFormat_YUY2},
    {subtype::Y8, StillFormat_Y8, -1},                   {subtype::BY8, StillFormat_BY8, -1},
    {subtype::Y16, StillFormat_Y16, -1},                 {subtype::UYVY, StillFormat_UYVY, StillFormat_UYVY},
    {subtype::RGB24, StillFormat_RGB24, -1},             {subtype::Y12, StillFormat_Y12, -1},
};

// The null tests must come first, since wcscmp needs two valid strings. Two null pointers do not
// count as equal, and case matters.
bool SameText(const wchar_t* a, const wchar_t* b) { return a && b && std::wcscmp(a, b) == 0; }

}  // namespace

// On false, *format is left as it was, so the caller must check the result before using it.
bool VideoFormatOfSubtype(const Guid& subtype, VideoFormatEnum* format) {
    for (const FormatRow& row : kFormats) {
        if (row.subtype == subtype) {
            *format = row.format;
            return true;
        }
    }
    return false;
}

const wchar_t* VideoFormatName(int format) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return row.name;
    }
    return nullptr;
}

// The pointer leads into the constant table: it stays valid for the whole run and must not be
// freed. Null means the format has no row.
const Guid* SubtypeOfVideoFormat(int format) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return &row.subtype;
    }
    return nullptr;
}

// Fills all six elements of out whatever the result; on false the text is "Inval", which is still
// a usable string.
bool SubtypeName(const Guid& subtype, wchar_t out[6]) {
    const wchar_t* name = L"Inval";
    bool found = false;
    for (const NameRow& row : kSubtypeNames) {
        if (row.subtype == subtype) {
            name = row.name;
            found = true;
            break;
        }
    }
    size_t i = 0;
    // Copies at most five characters, and the next loop fills the rest with zeros, so out is
    // always terminated. "Y8" gets four zeros, while "RGB555" becomes "RGB55".
    for (; i < 5 && name[i]; ++i) out[i] = name[i];
    for (; i < 6; ++i) out[i] = L'\0';
    return found;
}

int StillTypeOfName(const wchar_t* name) {
    for (const StillNameRow& row : kStillNames) {
        if (SameText(row.name, name)) return row.stillType;
    }
    return -1;
}

bool StillSubtypeOfName(const wchar_t* name, Guid* subtype) {
    for (const NameRow& row : kStillSubtypes) {
        if (SameText(row.name, name)) {
            *subtype = row.subtype;
            return true;
        }
    }
    return false;
}

int StillTypeForTrigger(const Guid& subtype) {
    for (const StillSubtypeRow& row : kStillTypes) {
        if (row.subtype == subtype) return row.trigger;
    }
    return -1;
}

// A result of -1 has two sources: the subtype has no row, or its row rules out grabbing, as with
// Y8.
int StillTypeForGrab(const Guid& subtype) {
    for (const StillSubtypeRow& row : kStillTypes) {
        if (row.subtype == subtype) return row.grab;
    }
    return -1;
}

int TechniqueForFormat(VideoFormatEnum format, bool rutileOnWindows81) {
    const bool sourceReaderFormat = format == VideoFormat_Y8 || format == VideoFormat_BY8 ||
                                    format == VideoFormat_Y16 || format == VideoFormat_H264;
    // The || binds tighter than the ?:, so either condition alone selects the source reader.
    return sourceReaderFormat || rutileOnWindows81 ? kTechniqueSourceReader : kTechniqueCaptureEngine;
}

int TechniqueForRequest(int requested, int current, const Guid& captureSubtype, bool rutileOnWindows81) {
    // A request counts only if it names one of the two known techniques; any other value keeps the
    // current one. The checks below come later so that they can overrule even a valid request.
    int technique = requested == kTechniqueCaptureEngine || requested == kTechniqueSourceReader ? requested : current;
    if (captureSubtype == subtype::Y8 || captureSubtype == subtype::Y12 || captureSubtype == subtype::Y16 ||
        captureSubtype == subtype::H264) {
        technique = kTechniqueSourceReader;
    }
    if (rutileOnWindows81) technique = kTechniqueSourceReader;
    return technique;
}

Guid MediaFoundationSubtype(const Guid& subtype) {
    // Media Foundation identifies RGB24 by a different GUID than DirectShow does; the other
    // subtypes pass through unchanged.
    return subtype == subtype::RGB24 ? subtype::MFVideoFormatRGB24 : subtype;
}

uint32_t FrameRateOfInterval(int64_t averageTimePerFrame) {
    // Only the low 32 bits take part in the division, and testing them, not the full value, is
    // what prevents a division by zero.
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(averageTimePerFrame & 0xFFFFFFFF));
    if (low == 0) return 0;
    // Intervals are in 100 ns units, 10,000,000 to the second, and the fraction is dropped: 333333
    // gives 30, but 333667 gives 29. Intervals from 10,000,001 up to the int32_t maximum give 0.
    return static_cast<uint32_t>(10000000 / low);
}

// The inverse, also rounded down: 30 frames per second gives 333333, which FrameRateOfInterval
// turns back into 30. A rate of zero returns false and leaves the output untouched.
bool IntervalOfFrameRate(uint32_t framesPerSecond, int64_t* averageTimePerFrame) {
    if (framesPerSecond == 0) return false;
    *averageTimePerFrame = static_cast<int64_t>(10000000u / framesPerSecond);
    return true;
}

int ChooseCapability(const Capability* caps, size_t count, int32_t width, int32_t height, const Guid& subtype) {
    for (size_t i = 0; i < count; ++i) {
        // Entries without videoInfo are skipped but still counted, so the result is an index into
        // caps itself. Width, height and subtype must match exactly; there is no nearest size, and
        // an empty list gives -1.
        if (caps[i].videoInfo && caps[i].width == width && caps[i].height == height && caps[i].subtype == subtype) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace capture
