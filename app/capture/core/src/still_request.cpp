/*
 * Holds the decisions around a still request, without touching any device: which route the request
 * takes, which format a switching camera changes to and back from, what still type results, and
 * whether stills are possible at all. Format texts and subtypes are matched through small tables,
 * and each function depends only on its arguments.
 */
#include "capture_core/still_request.h"

#include <cwchar>

#include "capture_core/formats.h"
#include "ostrel/camera_enum.h"

namespace capture {

namespace {

struct TextSubtype {
    const wchar_t* text;
    Guid subtype;
};

// The still formats a switch can ask for; YUY2 is the Rhyolite camera's uncompressed one.
const TextSubtype kStillSubtypes[] = {
    {L"MJPG", subtype::MJPG}, {L"UYVY", subtype::UYVY}, {L"H264", subtype::H264},
    {L"NV12", subtype::NV12}, {L"I420", subtype::I420}, {L"YUY2", subtype::YUY2},
};
// The preview formats a switch back can return to.
const TextSubtype kPreviewSubtypes[] = {
    {L"MJPG", subtype::MJPG}, {L"UYVY", subtype::UYVY}, {L"H264", subtype::H264},
    {L"NV12", subtype::NV12}, {L"I420", subtype::I420},
};

// Matching is exact, including case. Null and unknown texts both give an empty Guid, so callers
// cannot tell the two apart.
template <size_t N>
Guid SubtypeOfText(const TextSubtype (&table)[N], const wchar_t* text) {
    if (!text) return Guid{};
    for (const TextSubtype& row : table) {
        if (std::wcscmp(row.text, text) == 0) return row.subtype;
    }
    return Guid{};
}

struct StillTypeRow {
    Guid subtype;
    int captureFamily;  // the Rutile and Rhyolite cameras; -1 none
    int hdmiBridge;     // -1 none
};

const StillTypeRow kSwitchedStillTypes[] = {
    {subtype::MJPG, StillFormat_MJPG, StillFormat_MJPG},
    {subtype::UYVY, StillFormat_UYVY, StillFormat_UYVY},
    {subtype::H264, StillFormat_YUY2, -1},
    {subtype::NV12, -1, StillFormat_NV12},
    {subtype::I420, -1, StillFormat_I420},
};

}  // namespace

// A camera that does not switch needs a running preview. One that switches ignores the preview
// state but is skipped while it is recording or another still is under way.
StillRoute ChooseStillRoute(const StillRouteInput& input) {
    const bool switched = input.camera != SwitchedStillCamera::None;
    if (input.previewRunning && !switched) return StillRoute::StillPin;
    if (switched && !input.recording && !input.stillBusy) return StillRoute::SwitchResolution;
    return StillRoute::Skipped;
}

SwitchedStillFormat SwitchedStillFormatOf(const wchar_t* subtypeText, SwitchedStillCamera camera,
                                          uint32_t currentFramesPerSecond) {
    SwitchedStillFormat format;
    format.subtype = SubtypeOfText(kStillSubtypes, subtypeText);
    format.framesPerSecond = currentFramesPerSecond;
    if (camera == SwitchedStillCamera::Rhyolite) {
        // Rhyolite has a fixed rate for these two formats; its other formats, and the other
        // cameras, keep the current rate.
        if (format.subtype == subtype::MJPG) format.framesPerSecond = 30;
        if (format.subtype == subtype::YUY2) format.framesPerSecond = 15;
    }
    return format;
}

// The same subtype can mean different still types: H264 gives YUY2 for the capture family but -1
// for the HDMI bridge. A subtype without a row also gives -1.
int SwitchedStillType(SwitchedStillCamera camera, const Guid& stillSubtype) {
    if (camera == SwitchedStillCamera::None) return -1;
    for (const StillTypeRow& row : kSwitchedStillTypes) {
        if (row.subtype == stillSubtype) return camera == SwitchedStillCamera::HdmiBridge ? row.hdmiBridge : row.captureFamily;
    }
    return -1;
}

Guid PreviewSubtypeOfText(const wchar_t* formatText) { return SubtypeOfText(kPreviewSubtypes, formatText); }

// Outside those cameras on Windows 7 the rule is returned as constructed. Within them, the preview
// is rebuilt only when the picture is high resolution and the format is MJPG.
LargeStillRule LargeStillWorkaround(bool dovranOrHematite, bool windows7, int32_t width, int32_t height,
                                    VideoFormatEnum format) {
    LargeStillRule rule;
    if (!dovranOrHematite || !windows7) return rule;
    rule.applies = true;
    rule.highResolution = IsHighResolution(width, height);
    rule.rebuildPreview = rule.highResolution && format == VideoFormat_MJPG;
    return rule;
}

bool StillCaptureSupported(const StillSupportInput& input) {
    // With a source reader preview, its started state alone decides; the pin and camera checks
    // below are not consulted.
    if (input.sourceReaderPreview) return input.sourceReaderStarted;
    if (!input.previewRunning) return false;
    return input.stillPin || input.camera == CameraMagnetite || input.camera == CameraRutile ||
           input.camera == CameraRhyolite || input.hdmiBridge;
}

}  // namespace capture
