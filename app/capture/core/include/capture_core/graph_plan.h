// The vocabulary of a preview graph as the engine plans it: the filters and pins a graph holds
// (by the role they play), the per-camera builders, and the states of the graph's life cycle.
// Portable: the Windows side maps each role onto the DShowManager field of the same meaning.
#pragma once

#include <cstdint>

namespace capture {

// A filter or pin of the graph, by role. Pins are the slots the builders fill and read.
enum class Node : uint8_t {
    None,
    // filters
    CaptureFilter,
    Renderer,
    Renderer2,
    SmartTee,
    Tee,
    Transform,
    AviDecompressor,
    MjpegDecompressor,
    FFDShowDecoder,
    Deinterlacer,
    DeinterlacerRGB,
    IRSeparation,
    IRFilterGarnet,
    RGBFilterGarnet,
    WulfeniteIR,
    WulfeniteRGB,
    FFMPEGGrabber,
    StillGrabber,
    PreviewGrabber,
    NullRenderer,
    ArgumentFilter,  // the filter a builder was given
    // pins
    CapturePin,
    StillPin,
    GrabberOutputPin,
    SmartTeePin,
    TransformOutputPin,
    DeinterlaceOutputPin,
    IRFilterOutputPin,
    TeeOutputPin,
    TeeOutputPin2,
    DeinterlaceOutputPinRGB,
    RGBFilterOutputPin,
    ArgumentPin,  // the pin a builder was given
};

constexpr bool IsPin(Node node) { return node >= Node::CapturePin; }

// The per-camera builders the dispatch chooses between.
enum class Builder : uint8_t {
    None,
    TransformFilter,
    CustomTransformFilter,
    NephriteY16,
    Quartzite,
    Magnetite,
    Rhodonite,
    RAW10Devices,
    Garnet,
    Wulfenite,
    Wulfenite_RAW10,
    SorethCamera,
    SodaliteUSB,
    RutileUSB,
    NV12_I420,
};

// The builder's name as the engine's log lines give it ("BuildGraphForSodaliteUSB").
const wchar_t* BuilderName(Builder builder);

// The life cycle of the graph, from the flags the engine keeps (m_bGraphBuilt, m_bGraphRunning,
// m_bPreviewRunning, and whether FreezeFrame paused the graph).
enum class GraphState : uint8_t {
    Empty,    // nothing built
    Built,    // BuildPreviewGraph completed, never run
    Running,  // StartPreview ran it
    Stopped,  // StopPreview stopped it; the filters are still held
    Paused,   // FreezeFrame paused it
};
GraphState GraphStateOf(bool graphBuilt, bool graphRunning, bool previewRunning, bool graphPaused);
const wchar_t* GraphStateName(GraphState state);

// Whether DeInitDShow must stop and release what the engine holds. A graph that was built and
// never run, or paused by a freeze, holds the camera open just as a running one does.
bool DeInitReleasesGraph(GraphState state, bool holdsFilters);

// The filter graph's own run state, as IMediaControl::GetState reports it.
enum class RunState : int32_t {
    Stopped = 0,
    Paused = 1,
    Running = 2,
};

// The HRESULT a capture filter gives when the system lacks the resources to run it
// (HRESULT_FROM_WIN32(ERROR_NO_SYSTEM_RESOURCES)).
constexpr uint32_t kNoSystemResources = 0x800705AAu;
constexpr int kStartPreviewRetries = 3;
// A run failure is retried by rebuilding the graph only for that HRESULT, and only while fewer
// than three attempts were made since the count was last reset.
bool ShouldRebuildAfterRunFailure(uint32_t hr, int attemptsSoFar);

}  // namespace capture
