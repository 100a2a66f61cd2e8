// How a still is taken, decided before any graph is touched: the still pin of the running
// preview, or (for the cameras whose still comes from the capture pin) a switch of the capture
// pin to the still format and back; which subtype, frame rate and still type that switch asks for;
// and when a large still needs the preview graph rebuilt afterwards.
#pragma once

#include <cstdint>

#include "ostrel/guid.h"
#include "ostrel/shared_types.h"

namespace capture {

using ostrel::Guid;

// The cameras without a still pin, whose stills switch the capture pin's format.
enum class SwitchedStillCamera : uint8_t {
    None,        // a camera with a still pin
    Rutile,      // the H.264 family
    HdmiBridge,  // the Morvane HDMI bridge
    Rhyolite,    // the two-stream camera
};

enum class StillRoute : uint8_t {
    StillPin,          // trigger the still pin of the running preview
    SwitchResolution,  // tear down, rebuild at the still format, switch back after the still
    Skipped,           // nothing is taken
};

struct StillRouteInput {
    bool previewRunning = false;  // the DirectShow preview runs
    SwitchedStillCamera camera = SwitchedStillCamera::None;
    bool recording = false;  // a recording runs
    bool stillBusy = false;  // a switched or source-reader still is still in progress
};

StillRoute ChooseStillRoute(const StillRouteInput& input);

// What a switch to the still format asks of the capture pin.
struct SwitchedStillFormat {
    Guid subtype;
    uint32_t framesPerSecond = 0;
};
// By the still format's subtype text: MJPG, UYVY, H264, NV12, I420 and YUY2 give their subtypes
// (the Rhyolite camera takes MJPG at 30 and YUY2 at 15 frames per second, its only rates at the
// still sizes), anything else GUID_NULL; otherwise at the current rate.
SwitchedStillFormat SwitchedStillFormatOf(const wchar_t* subtypeText, SwitchedStillCamera camera,
                                          uint32_t currentFramesPerSecond);

// The still type the still record takes for a switched still of that subtype; -1 when the
// record is left as it is. An H.264 still reaches the still grabber decoded, as YUY2.
int SwitchedStillType(SwitchedStillCamera camera, const Guid& subtype);

// The preview subtype of the format text the preview ran with (MJPG, UYVY, H264, NV12, I420;
// GUID_NULL for any other, which leaves the capture pin's subtype to the capability search).
Guid PreviewSubtypeOfText(const wchar_t* formatText);

// The pixel count from which a picture counts as high resolution.
constexpr int64_t kHighResolutionPixels = 3000000;
inline bool IsHighResolution(int32_t width, int32_t height) {
    return static_cast<int64_t>(width) * height >= kHighResolutionPixels;
}

// After a still-pin still of the Dovran or Hematite camera on Windows 7: whether the size is high
// resolution (applies only to those cameras there), and whether an MJPG preview then has to be
// rebuilt (the system's decoder stalls after a large still).
struct LargeStillRule {
    bool applies = false;         // the high-resolution flag is rewritten
    bool highResolution = false;  // its new value
    bool rebuildPreview = false;  // wait, then rebuild the preview graph
};
LargeStillRule LargeStillWorkaround(bool dovranOrHematite, bool windows7, int32_t width, int32_t height,
                                    VideoFormatEnum format);

// Whether the still command can take a still now: with the source-reader preview, while its
// reader runs; otherwise while the DirectShow preview runs and the camera has a still pin or is
// one of the cameras whose stills come another way (the frame-storage camera, Rutile, the HDMI
// bridge, Rhyolite).
struct StillSupportInput {
    bool sourceReaderPreview = false;
    bool sourceReaderStarted = false;
    bool previewRunning = false;
    bool stillPin = false;
    int camera = -1;  // CameraEnum
    bool hdmiBridge = false;
};
bool StillCaptureSupported(const StillSupportInput& input);

}  // namespace capture
