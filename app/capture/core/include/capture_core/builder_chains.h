// The per-camera builders as data: each builder is a short chain of steps (add a filter under a
// display name, find the n-th free output pin of a filter, render a source into a sink through an
// optional intermediate filter, connect the still branch, ...) that one executor runs against the
// graph. The chains name filters and pins by role (Node); the Windows side carries them out on
// the graph and reports each step's HRESULT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture_core/graph_plan.h"
#include "ostrel/shared_types.h"

namespace capture {

enum class Op : uint8_t {
    Add,                // a: filter, name: display name (null: the builder's name argument)
    AddOnce,            // Add, skipped when the filter is in the graph already
    Create,             // a: the filter slot, filterClass: the class created into it
    Remove,             // a: filter
    FindPin,            // a: filter, index: n, b: the pin slot that receives it
    Render,             // a: source, b: intermediate filter or None, c: sink
    RenderToRenderer,   // a: source into the main renderer; on failure the alternative renderer
                        // replaces it and a is rendered again (that second result counts)
    Still,              // still pin -> still grabber -> null renderer (video), when the camera has a still pin
    StartRenderingThread,  // avgrabds' decoder threads, before it joins an H.264 graph
    Engine,             // engineStep: one of the engine's own operations
    ReleasePin,         // a: pin slot
    FailIfRemembered,   // ends the builder with a failure when a Remember step failed
};

// The filters a builder creates itself (the rest exist before it runs).
enum class FilterClass : uint8_t {
    None,
    SmartTee,
    Mono8,           // mono8ds
    Mono12,          // mono12ds (outside)
    Gray16Raw10,     // the 16-bit grey RAW10 filter (outside)
    IRSplit,         // irsplitds
    GarnetColour,    // the Garnet colour filter (outside)
    Deinterlacer,    // weaveds
    WulfeniteRGB,    // rgbviewds
    WulfeniteIR,     // irviewds
};

// The engine's own operations a chain calls.
enum class EngineStep : uint8_t {
    AlternativeRenderer,     // AddAlternativeVideoRenderer
    EVRForRGB,               // AddEVRForRGB
    EVRForIR,                // AddEVRForIR
    WulfeniteRGBResolution,  // RGBModeControlWulfenite::SetCurrentResolution(m_nWidth, m_nHeight)
    WulfeniteIRResolution,   // IRModeControlWulfenite::SetCurrentResolution(m_nWidth, m_nHeight)
    ClearH264Subtype,        // m_bH264Subtype = 0
    SetH264Subtype,          // m_bH264Subtype = 1
};

// What a failed step does.
enum class OnFailure : uint8_t {
    Fail,      // the builder returns 0 at once
    Continue,  // logged only
    Remember,  // logged; a later FailIfRemembered fails the builder
};

// Whether a failed step also sends the codec alert (ID_DISPLAYGRAPHALERTMSG) to the main window.
enum class Alert : uint8_t {
    No,
    Yes,
    ForAviDecompressor,  // only when the filter is added under the name "AVI Decompressor Filter"
};

struct Step {
    Op op;
    Node a = Node::None;
    Node b = Node::None;
    Node c = Node::None;
    int index = 0;
    const wchar_t* name = nullptr;
    bool video = false;  // render with the video major type
    OnFailure onFailure = OnFailure::Fail;
    Alert alert = Alert::No;
    const wchar_t* what = L"";  // the step, as the failure line names it
    FilterClass filterClass = FilterClass::None;
    EngineStep engineStep = EngineStep::AlternativeRenderer;
    bool onlyWithStillPin = false;     // skipped when the camera has no still pin
    const wchar_t* failureLog = nullptr;  // a line of its own logged when the step fails
};

// A run of steps. A failed step of an unchecked section ends only that section (a sub-builder
// whose result its caller ignores); in any other section it is judged by its OnFailure.
struct Section {
    const Step* steps = nullptr;
    size_t count = 0;
    bool unchecked = false;
};

constexpr size_t kMaxSections = 6;

struct Chain {
    Builder builder;
    const wchar_t* entryLog;  // logged when the builder starts (null: nothing)
    Section sections[kMaxSections];
    size_t sectionCount;
};

// What a builder call is given: its filter, name, flag and pin arguments, and the state it reads.
struct BuilderArgs {
    Node filter = Node::None;  // ArgumentFilter resolves to this (None: the caller's own filter)
    const wchar_t* name = nullptr;
    int flag = 0;
    Node pin = Node::None;     // ArgumentPin resolves to this (None: the caller's own pin)
    bool stillPinAvailable = false;
    VideoFormatEnum format = VideoFormat_MJPG;
    int camera = -1;           // m_eSelectedCamera
    bool irWindow = false;     // g_bIRDataWindow: the Nephrite camera's IR picture gets a window
    int irRgbMode = 0;         // m_byIRRGBMode: the Garnet camera's 1 IR and colour, 2 colour, 3 IR
};

// The graph as the executor drives it. Results are HRESULTs (negative: failure).
class GraphOps {
public:
    virtual ~GraphOps() = default;
    virtual int32_t AddFilter(Node filter, const wchar_t* name) = 0;
    virtual bool InGraph(Node filter) = 0;
    virtual int32_t CreateFilter(FilterClass filterClass, Node slot) = 0;
    virtual int32_t RunEngineStep(EngineStep step) = 0;
    virtual int32_t RemoveFilter(Node filter) = 0;
    virtual int32_t FindPin(Node filter, int index, Node slot) = 0;
    virtual int32_t Render(Node source, Node intermediate, Node sink, bool videoType) = 0;
    virtual int32_t ReplaceRenderer() = 0;
    virtual int32_t StartRenderingThread() = 0;
    virtual void ReleasePin(Node slot) = 0;
    virtual void SendAlert() = 0;
    virtual void Trace(const wchar_t* text) = 0;
    // One line per failed step: the builder's name, the step and its HRESULT.
    virtual void TraceFailure(const wchar_t* builder, const wchar_t* step, int32_t hr) = 0;
};

// The chain of a builder for the given arguments (a chain without sections connects nothing and
// succeeds); null for a builder the engine has no chain for.
bool ChainFor(Builder builder, const BuilderArgs& args, Chain* chain);

// Runs the builder's chain: 1 when it completed, 0 when a step failed (or the builder has no
// chain, which is traced).
int RunBuilder(Builder builder, const BuilderArgs& args, GraphOps& ops);

}  // namespace capture
