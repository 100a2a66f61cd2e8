// The capture engine's format vocabulary: the format kind of a capture subtype, the short names
// shown in menus and the status bar, the still types handed to the still grabber, the recording
// technique a format calls for, and the frame-rate arithmetic of a capture format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/guid.h"
#include "ostrel/shared_types.h"

namespace capture {

using ostrel::Guid;

namespace subtype {
constexpr Guid MJPG = ostrel::SubtypeFromCode(ostrel::Fourcc('M', 'J', 'P', 'G'));
constexpr Guid YUY2 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', 'U', 'Y', '2'));
constexpr Guid UYVY = ostrel::SubtypeFromCode(ostrel::Fourcc('U', 'Y', 'V', 'Y'));
constexpr Guid YVYU = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', 'V', 'Y', 'U'));
constexpr Guid YUYV = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', 'U', 'Y', 'V'));
constexpr Guid IYUV = ostrel::SubtypeFromCode(ostrel::Fourcc('I', 'Y', 'U', 'V'));
constexpr Guid YV12 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', 'V', '1', '2'));
constexpr Guid YVU9 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', 'V', 'U', '9'));
constexpr Guid Y411 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '4', '1', '1'));
constexpr Guid Y41P = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '4', '1', 'P'));
constexpr Guid Y211 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '2', '1', '1'));
constexpr Guid AYUV = ostrel::SubtypeFromCode(ostrel::Fourcc('A', 'Y', 'U', 'V'));
constexpr Guid Y8 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '8', ' ', ' '));
constexpr Guid BY8 = ostrel::SubtypeFromCode(ostrel::Fourcc('B', 'Y', '8', ' '));
constexpr Guid Y16 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '1', '6', ' '));
constexpr Guid Y12 = ostrel::SubtypeFromCode(ostrel::Fourcc('Y', '1', '2', ' '));
constexpr Guid H264 = ostrel::SubtypeFromCode(ostrel::Fourcc('H', '2', '6', '4'));
constexpr Guid NV12 = ostrel::SubtypeFromCode(ostrel::Fourcc('N', 'V', '1', '2'));
constexpr Guid I420 = ostrel::SubtypeFromCode(ostrel::Fourcc('I', '4', '2', '0'));
// DirectShow's uncompressed RGB subtypes ({E436EB7x-524F-11CE-9F53-0020AF0BA770}).
constexpr Guid RGB565 = {0xE436EB7B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid RGB555 = {0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid RGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid RGB32 = {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// Media Foundation's RGB24 (D3DFMT_R8G8B8 on the FOURCC base).
constexpr Guid MFVideoFormatRGB24 = ostrel::SubtypeFromCode(20);
}  // namespace subtype

// The format kind of a capture subtype; false for a subtype outside the eleven kinds.
bool VideoFormatOfSubtype(const Guid& subtype, VideoFormatEnum* format);
// The short name of a format kind ("MJPG", "YUY2", ...), null for a value that names none.
const wchar_t* VideoFormatName(int format);
// The subtype of a format kind, null for a value that names none.
const Guid* SubtypeOfVideoFormat(int format);

// GetSubTypeName: the subtype's name, cut to five characters, into a six-character field (its
// twelve bytes); "Inval" and false for a subtype outside the table.
bool SubtypeName(const Guid& subtype, wchar_t out[6]);

// The still type a still subtype name hands to the still grabber ("H264" also gives YUY2's);
// -1 for a name outside the list.
int StillTypeOfName(const wchar_t* name);
// The subtype a still-format name replaces a capability's subtype with; false (keep the
// capability's own) for any other name.
bool StillSubtypeOfName(const wchar_t* name, Guid* subtype);
// The still type of the still grabber's connected subtype (still-pin trigger) and of the preview
// grabber's (grab frame); -1 where the table has none.
int StillTypeForTrigger(const Guid& subtype);
int StillTypeForGrab(const Guid& subtype);

// Recording technique (MFTechnique): 0 the capture-engine library, 1 mfgrab's source reader.
constexpr int kTechniqueCaptureEngine = 0;
constexpr int kTechniqueSourceReader = 1;
// The technique a format kind calls for: the source reader for Y8, BY8, Y16 and H264, and for the
// first two Rutile product IDs on Windows 8.1.
int TechniqueForFormat(VideoFormatEnum format, bool rutileOnWindows81);
// The technique a request turns into: 0 and 1 are taken, others keep `current`; grey and H.264
// subtypes and the Rutile rule force the source reader.
int TechniqueForRequest(int requested, int current, const Guid& captureSubtype, bool rutileOnWindows81);

// The Media Foundation twin of a DirectShow subtype (only RGB24 differs).
Guid MediaFoundationSubtype(const Guid& subtype);

// Frames per second of a frame interval in 100-ns units: its low 32 bits as a signed value divide
// 10,000,000 (truncating); 0 for an interval of 0 (or one whose low bits are 0).
uint32_t FrameRateOfInterval(int64_t averageTimePerFrame);
// The frame interval a requested rate gives (10,000,000 / rate, unsigned 32-bit division). A rate
// of 0 gives no interval: the capability keeps its own, and the function answers false.
bool IntervalOfFrameRate(uint32_t framesPerSecond, int64_t* averageTimePerFrame);

// A capture capability as InitCapFilters compares it.
struct Capability {
    bool videoInfo;  // format type FORMAT_VideoInfo with a header
    int32_t width;
    int32_t height;
    Guid subtype;
};
// The first capability of the requested size and subtype (the frame rate takes no part); -1 when
// none matches.
int ChooseCapability(const Capability* caps, size_t count, int32_t width, int32_t height, const Guid& subtype);
// A video capability record is 128 bytes (VIDEO_STREAM_CONFIG_CAPS); others are not walked.
constexpr int kVideoCapabilitySize = 128;

}  // namespace capture
