// The preview dispatch: from the camera type, the capture format, the still pin, the size, the
// operating system and the resolution flags, which renderer the graph gets, whether a Smart Tee
// joins it, whether the still branch is wired, and which builder renders the capture pin with
// which filter, name and flag (and what its failure means).
#pragma once

#include <cstdint>

#include "capture_core/graph_plan.h"
#include "ostrel/shared_types.h"

namespace capture {

struct DispatchInput {
    int camera = -1;                             // CameraEnum
    VideoFormatEnum format = VideoFormat_MJPG;   // the capture pin's format kind
    bool stillPin = false;                       // m_bStillPinAvailable
    int32_t width = 0;                           // m_nWidth, m_nHeight
    int32_t height = 0;
    bool windows7 = false;                       // IsWindows7OS
    bool highResolution = false;                 // m_bHighResolution (a one-build request)
    bool globalHighResolution = false;           // g_bHighResolution (the capture-pin page's choice)
};

// The main renderer.
enum class RendererKind : uint8_t {
    Enhanced,            // the enhanced video renderer, drawing into the main window
    Default,             // only the default Windows video renderer
    DefaultAndEnhanced,  // the default renderer (left unconnected) and the enhanced one as main
};

// What runs before the builder.
enum class PreAction : uint8_t {
    None,
    AddPreviewGrabber,  // AddSampleGrabberFilter (its result ignored)
    CreateMono8,        // a fresh mono8ds into the transform slot
};

struct BodyPlan {
    PreAction pre = PreAction::None;
    Builder builder = Builder::None;  // None: nothing more is connected, and that is success
    Node filter = Node::None;         // the builder's filter argument
    const wchar_t* name = nullptr;    // the builder's display-name argument
    int flag = 0;                     // the Smart Tee flag of BuildGraphForSorethCamera
    Node pin = Node::None;            // the pin argument of BuildGraphForSodaliteUSB
    const wchar_t* preLog = nullptr;      // logged before the builder runs
    const wchar_t* successLog = nullptr;  // logged when it succeeds
    const wchar_t* failureLog = nullptr;  // logged when it fails (null: nothing)
    bool fatal = true;                // a failure fails BuildPreviewGraph
    bool codecNotice = false;         // a failure posts ID_DISPLAYMJPEGCODECMSG to the main window
    bool clearHighResolution = false; // m_bHighResolution = 0 afterwards
};

struct GraphPlan {
    RendererKind renderer = RendererKind::Enhanced;
    bool smartTee = true;
    bool stillBranch = false;      // null renderer and still pin (and the still grabber) are set up
    bool addStillGrabber = false;  // the still grabber is added as "SampleGrab"
    BodyPlan body;
};

// The camera 38 size whose stills need the high-resolution graphs.
constexpr int32_t kHematiteStillWidth = 4640;
constexpr int32_t kHematiteStillHeight = 3480;
// The Wulfenite size whose frame combines colour and IR lines.
constexpr int32_t kWulfeniteCombinedWidth = 4440;
constexpr int32_t kWulfeniteCombinedHeight = 2160;

GraphPlan PlanPreviewGraph(const DispatchInput& input);

// Camera types whose YUY2 and UYVY frames are deinterlaced (and whose MJPG goes through the AVI
// decompressor).
bool IsDeinterlaceFamily(int camera);

}  // namespace capture
