#include "capture_core/builder_chains.h"

#include <cwchar>

namespace capture {

namespace {

using N = Node;

Step AddStep(N filter, const wchar_t* name, Alert alert, const wchar_t* what) {
    Step s{Op::Add, filter};
    s.name = name;
    s.alert = alert;
    s.what = what;
    return s;
}
Step FindPinStep(N filter, int index, N slot, const wchar_t* what, Alert alert = Alert::No) {
    Step s{Op::FindPin, filter, slot};
    s.index = index;
    s.alert = alert;
    s.what = what;
    return s;
}
Step RenderStep(N source, N intermediate, N sink, bool video, const wchar_t* what,
                OnFailure onFailure = OnFailure::Fail, Alert alert = Alert::No) {
    Step s{Op::Render, source, intermediate, sink};
    s.video = video;
    s.onFailure = onFailure;
    s.alert = alert;
    s.what = what;
    return s;
}
Step ToRenderer(N source, bool video, const wchar_t* what) {
    Step s{Op::RenderToRenderer, source};
    s.video = video;
    s.what = what;
    return s;
}
Step StillStep() {
    Step s{Op::Still};
    s.what = L"Render still pin -> SampleGrab -> Null Filter";
    return s;
}
Step Simple(Op op, N a, const wchar_t* what, OnFailure onFailure = OnFailure::Fail, Alert alert = Alert::No) {
    Step s{op, a};
    s.onFailure = onFailure;
    s.alert = alert;
    s.what = what;
    return s;
}

// Decoder or transform after the Smart Tee's preview pin; its output into the renderer.
const Step kTransformFilter[] = {
    AddStep(N::ArgumentFilter, nullptr, Alert::ForAviDecompressor, L"AddFilter"),
    RenderStep(N::CapturePin, N::None, N::SmartTee, true, L"RenderStream capture pin -> SmartTee"),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
    RenderStep(N::SmartTeePin, N::None, N::ArgumentFilter, false, L"RenderStream SmartTee -> filter"),
    FindPinStep(N::ArgumentFilter, 0, N::TransformOutputPin, L"FindPin filter output"),
    StillStep(),
    ToRenderer(N::TransformOutputPin, false, L"RenderStream filter -> renderer"),
};

// The transform before the Smart Tee; the Smart Tee's preview into the renderer.
const Step kCustomTransformFilter[] = {
    AddStep(N::Transform, nullptr, Alert::No, L"AddFilter"),
    RenderStep(N::CapturePin, N::None, N::Transform, true, L"RenderStream capture pin -> filter"),
    FindPinStep(N::Transform, 0, N::TransformOutputPin, L"FindPin filter output"),
    RenderStep(N::TransformOutputPin, N::None, N::SmartTee, true, L"RenderStream filter -> SmartTee"),
    StillStep(),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
    ToRenderer(N::SmartTeePin, false, L"RenderStream SmartTee -> renderer"),
};

// The decoder behind the preview grabber, with a Smart Tee between them.
const Step kSorethWithSmartTee[] = {
    AddStep(N::ArgumentFilter, nullptr, Alert::Yes, L"AddFilter"),
    RenderStep(N::GrabberOutputPin, N::None, N::SmartTee, true, L"RenderStream grabber -> SmartTee"),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
    RenderStep(N::SmartTeePin, N::None, N::ArgumentFilter, true, L"RenderStream SmartTee -> decoder"),
    StillStep(),
    RenderStep(N::ArgumentFilter, N::None, N::Renderer, true, L"RenderStream decoder -> renderer"),
};

// The decoder right behind the preview grabber: both renders are tried, then judged together.
const Step kSorethWithoutSmartTee[] = {
    AddStep(N::ArgumentFilter, nullptr, Alert::Yes, L"AddFilter"),
    RenderStep(N::GrabberOutputPin, N::None, N::ArgumentFilter, true, L"RenderStream grabber -> decoder",
               OnFailure::Remember),
    StillStep(),
    RenderStep(N::ArgumentFilter, N::None, N::Renderer, true, L"RenderStream decoder -> renderer",
               OnFailure::Remember),
    Simple(Op::FailIfRemembered, N::None, L"RenderStream", OnFailure::Fail, Alert::Yes),
};

// The default builder: the pin through the Smart Tee, its preview pin into the renderer.
const Step kSodalite[] = {
    RenderStep(N::ArgumentPin, N::None, N::SmartTee, true, L"RenderStream pin -> SmartTee"),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
    StillStep(),
    RenderStep(N::SmartTeePin, N::None, N::Renderer, true, L"RenderStream SmartTee -> renderer"),
    Simple(Op::ReleasePin, N::SmartTeePin, L"release SmartTee preview pin", OnFailure::Continue),
};

// H.264 on the default builder: no Smart Tee, avgrabds decodes; no still branch.
const Step kSodaliteH264[] = {
    Simple(Op::Remove, N::SmartTee, L"RemoveFilter SmartTee", OnFailure::Continue),
    Simple(Op::StartRenderingThread, N::FFMPEGGrabber, L"CreateRenderingThread", OnFailure::Continue),
    AddStep(N::FFMPEGGrabber, L"FFMPEG Grabber Filter", Alert::Yes, L"AddFilter"),
    FindPinStep(N::FFMPEGGrabber, 0, N::TransformOutputPin, L"FindPin FFMPEG Grabber output", Alert::Yes),
    RenderStep(N::CapturePin, N::None, N::FFMPEGGrabber, false, L"RenderStream capture pin -> FFMPEG Grabber"),
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, true, L"RenderStream FFMPEG Grabber -> renderer",
               OnFailure::Fail, Alert::Yes),
};

template <size_t N>
constexpr Chain MakeChain(Builder builder, const wchar_t* entryLog, const Step (&steps)[N]) {
    return Chain{builder, entryLog, steps, N};
}

const Chain kChains[] = {
    MakeChain(Builder::TransformFilter,
              L"----Building the Graph for Transform Filter.Also, add filter after SmartTee---- \n", kTransformFilter),
    MakeChain(Builder::CustomTransformFilter, L"----Building the Graph for Custom Transform Filter ---- \n",
              kCustomTransformFilter),
    MakeChain(Builder::SorethCamera, nullptr, kSorethWithSmartTee),
    MakeChain(Builder::SorethCamera, nullptr, kSorethWithoutSmartTee),
    MakeChain(Builder::SodaliteUSB, nullptr, kSodalite),
    MakeChain(Builder::SodaliteUSB, nullptr, kSodaliteH264),
};

Node Resolve(Node node, const BuilderArgs& args) {
    if (node == Node::ArgumentFilter && args.filter != Node::None) return args.filter;
    if (node == Node::ArgumentPin && args.pin != Node::None) return args.pin;
    return node;
}

bool Failed(int32_t hr) { return hr < 0; }

bool WantsAlert(const Step& step, const BuilderArgs& args) {
    switch (step.alert) {
        case Alert::No: return false;
        case Alert::Yes: return true;
        case Alert::ForAviDecompressor:
            return args.name && std::wcscmp(args.name, L"AVI Decompressor Filter") == 0;
    }
    return false;
}

}  // namespace

const Chain* ChainFor(Builder builder, const BuilderArgs& args) {
    switch (builder) {
        case Builder::TransformFilter: return &kChains[0];
        case Builder::CustomTransformFilter: return &kChains[1];
        case Builder::SorethCamera: return args.flag ? &kChains[2] : &kChains[3];
        case Builder::SodaliteUSB: return args.format == VideoFormat_H264 ? &kChains[5] : &kChains[4];
        default: return nullptr;
    }
}

int RunBuilder(Builder builder, const BuilderArgs& args, GraphOps& ops) {
    const Chain* chain = ChainFor(builder, args);
    if (!chain) {
        ops.TraceFailure(BuilderName(builder), L"no chain for this camera yet", -1);
        return 0;
    }
    if (chain->entryLog) ops.Trace(chain->entryLog);
    bool remembered = false;
    for (size_t i = 0; i < chain->count; ++i) {
        const Step& step = chain->steps[i];
        const Node a = Resolve(step.a, args), b = Resolve(step.b, args), c = Resolve(step.c, args);
        int32_t hr = 0;
        switch (step.op) {
            case Op::Add: hr = ops.AddFilter(a, step.name ? step.name : args.name); break;
            case Op::Remove: hr = ops.RemoveFilter(a); break;
            case Op::FindPin: hr = ops.FindPin(a, step.index, b); break;
            case Op::Render: hr = ops.Render(a, b, c, step.video); break;
            case Op::RenderToRenderer:
                hr = ops.Render(a, Node::None, Node::Renderer, step.video);
                if (Failed(hr)) {
                    ops.TraceFailure(BuilderName(builder), step.what, hr);
                    hr = ops.ReplaceRenderer();
                    if (!Failed(hr)) hr = ops.Render(a, Node::None, Node::Renderer, step.video);
                }
                break;
            case Op::Still:
                if (args.stillPinAvailable) hr = ops.Render(Node::StillPin, Node::StillGrabber, Node::NullRenderer, true);
                break;
            case Op::StartRenderingThread: hr = ops.StartRenderingThread(); break;
            case Op::ReleasePin: ops.ReleasePin(a); break;
            case Op::FailIfRemembered: hr = remembered ? -1 : 0; break;
        }
        if (!Failed(hr)) continue;
        if (step.op != Op::FailIfRemembered) ops.TraceFailure(BuilderName(builder), step.what, hr);
        if (WantsAlert(step, args)) ops.SendAlert();
        if (step.onFailure == OnFailure::Remember) remembered = true;
        if (step.onFailure == OnFailure::Fail) return 0;
    }
    return 1;
}

}  // namespace capture
