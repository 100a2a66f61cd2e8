/*
 * Holds the graph's decisions as pure functions of their arguments, apart from any work on the
 * graph itself. GraphStateOf folds the separate flags into one state, which DeInitReleasesGraph
 * then uses to decide on teardown, while ShouldRebuildAfterRunFailure limits retries. The two name
 * functions give an empty string for a value outside their enum.
 */
#include "capture_core/graph_plan.h"

namespace capture {

const wchar_t* BuilderName(Builder builder) {
    switch (builder) {
        case Builder::None: return L"";
        case Builder::TransformFilter: return L"BuildGraphForTransformFilter";
        case Builder::CustomTransformFilter: return L"BuildGraphForCustomTransformFilter";
        case Builder::NephriteY16: return L"BuildGraphForNephriteY16";
        case Builder::Quartzite: return L"BuildGraphForQuartzite";
        case Builder::Magnetite: return L"BuildGraphForMagnetite";
        case Builder::Rhodonite: return L"BuildGraphForRhodonite";
        case Builder::RAW10Devices: return L"BuildGraphForRAW10Devices";
        case Builder::Garnet: return L"BuildGraphForGarnet";
        case Builder::Wulfenite: return L"BuildGraphForWulfenite";
        case Builder::Wulfenite_RAW10: return L"BuildGraphForWulfenite_RAW10";
        case Builder::SorethCamera: return L"BuildGraphForSorethCamera";
        case Builder::SodaliteUSB: return L"BuildGraphForSodaliteUSB";
        case Builder::RutileUSB: return L"BuildGraphForRutileUSB";
        case Builder::NV12_I420: return L"BuildGraphForNV12_I420";
    }
    return L"";
}

// The order of the tests is the priority: running beats preview, and preview beats built. A built
// and paused graph with previewRunning set is therefore Stopped, and graphPaused counts only when
// neither runs.
GraphState GraphStateOf(bool graphBuilt, bool graphRunning, bool previewRunning, bool graphPaused) {
    if (graphRunning) return GraphState::Running;
    if (previewRunning) return GraphState::Stopped;
    if (graphBuilt) return graphPaused ? GraphState::Paused : GraphState::Built;
    return GraphState::Empty;
}

const wchar_t* GraphStateName(GraphState state) {
    switch (state) {
        case GraphState::Empty: return L"empty";
        case GraphState::Built: return L"built";
        case GraphState::Running: return L"running";
        case GraphState::Stopped: return L"stopped";
        case GraphState::Paused: return L"paused";
    }
    return L"";
}

// Filters can be held while the flags still say Empty, so they call for a release on their own.
bool DeInitReleasesGraph(GraphState state, bool holdsFilters) { return state != GraphState::Empty || holdsFilters; }

// Only this one error code is worth another build, and reaching kStartPreviewRetries attempts ends
// the loop.
bool ShouldRebuildAfterRunFailure(uint32_t hr, int attemptsSoFar) {
    return hr == kNoSystemResources && attemptsSoFar < kStartPreviewRetries;
}

}  // namespace capture
