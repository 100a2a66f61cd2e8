/*
 * Connects a camera's preview graph from tables of steps. Select turns a builder and its arguments
 * (format, camera, mode) into a chain of sections, each pointing at a static step table, and
 * RunBuilder hands the steps one by one to an Executor, which performs them through GraphOps.
 * Steps pass filters and pins to each other through named slots: one step fills a slot, a later
 * one connects from it, so the order of rows and sections matters. Each step also carries what its
 * failure means: end the builder, go on, or be remembered for a later step to judge.
 */
#include "capture_core/builder_chains.h"

#include <cwchar>
#include <initializer_list>

#include "ostrel/camera_enum.h"

namespace capture {

namespace {

using N = Node;

// A null name makes the executor add the filter under the name in the builder's arguments.
Step AddStep(N filter, const wchar_t* name, Alert alert, const wchar_t* what) {
    Step s{Op::Add, filter};
    s.name = name;
    s.alert = alert;
    s.what = what;
    return s;
}
// The pin found goes into `slot`, where later steps read it, so this row has to stand before the
// first row that renders from that slot.
Step FindPinStep(N filter, int index, N slot, const wchar_t* what, Alert alert = Alert::No) {
    Step s{Op::FindPin, filter, slot};
    s.index = index;
    s.alert = alert;
    s.what = what;
    return s;
}
// Joins source to sink, through `intermediate` unless it is None. Unless told otherwise, a failure
// ends the builder without an alert.
Step RenderStep(N source, N intermediate, N sink, bool video, const wchar_t* what,
                OnFailure onFailure = OnFailure::Fail, Alert alert = Alert::No) {
    Step s{Op::Render, source, intermediate, sink};
    s.video = video;
    s.onFailure = onFailure;
    s.alert = alert;
    s.what = what;
    return s;
}
// Differs from a RenderStep into N::Renderer: when this one fails, the executor replaces the
// renderer and tries once more.
Step ToRenderer(N source, bool video, const wchar_t* what) {
    Step s{Op::RenderToRenderer, source};
    s.video = video;
    s.what = what;
    return s;
}
// Names no filters, because the executor always joins StillPin, StillGrabber and NullRenderer.
// Without a still pin the step does nothing and counts as success, so a table can hold it
// unconditionally.
Step StillStep() {
    Step s{Op::Still};
    s.what = L"Render still pin -> SampleGrab -> Null Filter";
    return s;
}
// For operations that need at most one operand; N::None stands for those that take none.
Step Simple(Op op, N a, const wchar_t* what, OnFailure onFailure = OnFailure::Fail, Alert alert = Alert::No) {
    Step s{op, a};
    s.onFailure = onFailure;
    s.alert = alert;
    s.what = what;
    return s;
}

// Creates a filter of the class into the slot; `failureLog` is the line its failure logs.
Step CreateStep(FilterClass filterClass, N slot, const wchar_t* what, const wchar_t* failureLog = nullptr) {
    Step s{Op::Create, slot};
    s.filterClass = filterClass;
    s.what = what;
    s.failureLog = failureLog;
    return s;
}
// The result is judged like that of any other step, so a call the preview can do without has to be
// given OnFailure::Continue.
Step EngineCall(EngineStep step, const wchar_t* what, OnFailure onFailure = OnFailure::Fail) {
    Step s{Op::Engine};
    s.engineStep = step;
    s.onFailure = onFailure;
    s.what = what;
    return s;
}
// The still grabber as a builder adds it: skipped when the dispatch added it already (a second
// AddFilter of one filter is refused, which would fail the builder).
Step AddStillGrabber(const wchar_t* name, bool onlyWithStillPin = false) {
    // With onlyWithStillPin the row is passed over entirely when the camera has no still pin, so
    // no unconnected grabber joins the graph.
    Step s{Op::AddOnce, N::StillGrabber};
    s.name = name;
    s.onlyWithStillPin = onlyWithStillPin;
    s.what = L"AddFilter still grabber";
    return s;
}
// Takes the step by value, so the table row it was copied from keeps its own alert setting.
Step WithAlert(Step s) {
    s.alert = Alert::Yes;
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

// avgrabds joins an H.264 graph: its decoder threads first, then the filter and its output pin.
const Step kAvgrabdsIn[] = {
    Simple(Op::StartRenderingThread, N::FFMPEGGrabber, L"CreateRenderingThread", OnFailure::Continue),
    AddStep(N::FFMPEGGrabber, L"FFMPEG Grabber Filter", Alert::Yes, L"AddFilter FFMPEG Grabber Filter"),
    FindPinStep(N::FFMPEGGrabber, 0, N::TransformOutputPin, L"FindPin FFMPEG Grabber output", Alert::Yes),
};
// Reads the output pin that kAvgrabdsIn found. A capture section has to run between the two,
// because it connects the filter's input; the Sodalite and Rutile builders each put their own
// there.
const Step kAvgrabdsToRenderer[] = {
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, true, L"RenderStream FFMPEG Grabber -> renderer",
               OnFailure::Fail, Alert::Yes),
};

// H.264 on the default builder: no Smart Tee, avgrabds decodes; no still branch.
const Step kSodaliteH264Head[] = {
    Simple(Op::Remove, N::SmartTee, L"RemoveFilter SmartTee", OnFailure::Continue),
};
// Goes straight from the capture pin to the decoder, since kSodaliteH264Head has taken the Smart
// Tee out of the graph.
const Step kSodaliteH264Capture[] = {
    RenderStep(N::CapturePin, N::None, N::FFMPEGGrabber, false, L"RenderStream capture pin -> FFMPEG Grabber"),
};

// --- the Nephrite camera: mosaic10ds, and with the IR window the IR-separation filter beside it ---
const Step kNephriteIRWindow[] = {
    EngineCall(EngineStep::AlternativeRenderer, L"AddAlternativeVideoRenderer"),
    AddStep(N::Tee, L"Infinite Tee Filter", Alert::No, L"AddFilter Infinite Tee"),
    AddStep(N::Transform, L"mosaic10ds", Alert::No, L"AddFilter mosaic10ds"),
    AddStep(N::IRSeparation, L"Bayer10Bit IR-SeparationFilter", Alert::No, L"AddFilter IR-SeparationFilter"),
    FindPinStep(N::Tee, 0, N::TeeOutputPin, L"FindPin Infinite Tee output"),
    RenderStep(N::CapturePin, N::None, N::Tee, true, L"RenderStream capture pin -> Infinite Tee"),
    RenderStep(N::TeeOutputPin, N::None, N::Transform, true, L"RenderStream Infinite Tee -> mosaic10ds"),
    FindPinStep(N::Transform, 0, N::TransformOutputPin, L"FindPin mosaic10ds output"),
    AddStillGrabber(L"SampleGrab"),
    StillStep(),
    RenderStep(N::Tee, N::None, N::IRSeparation, true, L"RenderStream Infinite Tee -> IR-SeparationFilter"),
    ToRenderer(N::TransformOutputPin, false, L"RenderStream mosaic10ds -> renderer"),
    FindPinStep(N::IRSeparation, 0, N::IRFilterOutputPin, L"FindPin IR-SeparationFilter output"),
    RenderStep(N::IRFilterOutputPin, N::None, N::Renderer2, false, L"RenderStream IR-SeparationFilter -> renderer 2"),
};
// Without the IR window nothing has to be shared, so the capture pin feeds mosaic10ds directly and
// no Infinite Tee is added. The grabber is added before the still step because the still branch is
// rendered through it.
const Step kNephrite[] = {
    AddStep(N::Transform, L"mosaic10ds", Alert::No, L"AddFilter mosaic10ds"),
    RenderStep(N::CapturePin, N::None, N::Transform, true, L"RenderStream capture pin -> mosaic10ds"),
    FindPinStep(N::Transform, 0, N::TransformOutputPin, L"FindPin mosaic10ds output"),
    AddStillGrabber(L"SampleGrab"),
    StillStep(),
    ToRenderer(N::TransformOutputPin, false, L"RenderStream mosaic10ds -> renderer"),
};

// --- Quartzite and Magnetite: the Smart Tee's preview through a decoder or the deinterlacer ---
const Step kSmartTeeFirst[] = {
    RenderStep(N::CapturePin, N::None, N::SmartTee, false, L"RenderStream capture pin -> SmartTee"),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
};
// Sits between kSmartTeeFirst, which fills SmartTeePin, and the end section, which renders from
// TransformOutputPin. Both slots have to keep these roles for the sections to fit together.
const Step kAviDecoderAfterSmartTee[] = {
    AddStep(N::AviDecompressor, L"AVI Decompressor", Alert::Yes, L"AddFilter AVI Decompressor"),
    RenderStep(N::SmartTeePin, N::None, N::AviDecompressor, true, L"RenderStream SmartTee -> AVI Decompressor",
               OnFailure::Fail, Alert::Yes),
    FindPinStep(N::AviDecompressor, 0, N::TransformOutputPin, L"FindPin AVI Decompressor output", Alert::Yes),
};
// The Magnetite builder finds the decoder's output before connecting its input.
const Step kAviDecoderAfterSmartTeePinFirst[] = {
    AddStep(N::AviDecompressor, L"AVI Decompressor", Alert::Yes, L"AddFilter AVI Decompressor"),
    FindPinStep(N::AviDecompressor, 0, N::TransformOutputPin, L"FindPin AVI Decompressor output", Alert::Yes),
    RenderStep(N::SmartTeePin, N::None, N::AviDecompressor, true, L"RenderStream SmartTee -> AVI Decompressor",
               OnFailure::Fail, Alert::Yes),
};
// The UYVY counterpart of the decoder sections. It leaves its output in the same
// TransformOutputPin slot, so the same end section serves both formats. The deinterlacer is not
// created here and has to be in its slot already.
const Step kDeinterlacerAfterSmartTee[] = {
    AddStep(N::Deinterlacer, L"Zelkor Deinterlace Filter", Alert::No, L"AddFilter Zelkor Deinterlace Filter"),
    FindPinStep(N::Deinterlacer, 0, N::TransformOutputPin, L"FindPin deinterlacer output"),
    RenderStep(N::SmartTeePin, N::None, N::Deinterlacer, true, L"RenderStream SmartTee -> deinterlacer"),
};
// The preview is connected before the still branch, and a failure there alerts. No row here adds
// the still grabber.
const Step kQuartziteEnd[] = {
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, false, L"RenderStream output -> renderer", OnFailure::Fail,
               Alert::Yes),
    StillStep(),
};
// Adds the grabber itself, unlike kQuartziteEnd. Without a still pin both the grabber row and the
// still step do nothing, so the builder ends after the preview.
const Step kMagnetiteEnd[] = {
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, false, L"RenderStream output -> renderer", OnFailure::Fail,
               Alert::Yes),
    AddStillGrabber(L"SampleGrabber", true),
    StillStep(),
};

// --- Rhodonite and the RAW10 cameras: a grey filter before the Smart Tee, the deinterlacer after ---
const Step kCreateMono12[] = {
    CreateStep(FilterClass::Mono12, N::Transform, L"create mono12ds", L"Error creating mono12ds....\r\n"),
    AddStep(N::Transform, L"mono12ds", Alert::No, L"AddFilter mono12ds"),
};
// Fills the same Transform slot as kCreateMono12, so kGreyThroughSmartTee can follow either one.
// The RAW10 cameras use this head for Y8 as well.
const Step kCreateMono8[] = {
    CreateStep(FilterClass::Mono8, N::Transform, L"create mono8ds", L"Error creating mono8ds....\r\n"),
    AddStep(N::Transform, L"mono8ds", Alert::No, L"AddFilter mono8ds"),
};
// Has no create step: the filter must be in the Transform slot before the builder runs. Its null
// name means it is added under the name from the arguments.
const Step kAddHeldTransform[] = {
    AddStep(N::Transform, nullptr, Alert::No, L"AddFilter transform"),
};
// The path is capture pin, grey filter, Smart Tee, deinterlacer, renderer, and each pin is looked
// up just before or after the filter in front of it is connected. A head section must have put the
// grey filter into Transform and the graph. Only the Y16 head also creates a Smart Tee; with the
// other heads it has to be there beforehand.
const Step kGreyThroughSmartTee[] = {
    RenderStep(N::CapturePin, N::None, N::Transform, true, L"RenderStream capture pin -> filter"),
    FindPinStep(N::Transform, 0, N::TransformOutputPin, L"FindPin filter output", Alert::Yes),
    RenderStep(N::TransformOutputPin, N::None, N::SmartTee, false, L"RenderStream filter -> SmartTee"),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
    AddStep(N::Deinterlacer, L"Zelkor Deinterlace Filter", Alert::No, L"AddFilter Zelkor Deinterlace Filter"),
    RenderStep(N::SmartTeePin, N::None, N::Deinterlacer, false, L"RenderStream SmartTee -> deinterlacer"),
    FindPinStep(N::Deinterlacer, 0, N::DeinterlaceOutputPin, L"FindPin deinterlacer output"),
    RenderStep(N::DeinterlaceOutputPin, N::None, N::Renderer, false, L"RenderStream deinterlacer -> renderer"),
};
// Kept apart from the preview section so that a chain can choose between this and
// kStillGrabberAndStill, which adds the grabber first.
const Step kStill[] = {StillStep()};
// The grabber has to come first, since the still step renders through it. If it is in the graph
// already, the first row does nothing.
const Step kStillGrabberAndStill[] = {AddStillGrabber(L"SampleGrab"), StillStep()};
// Creates both filters before kGreyThroughSmartTee connects them. The second create step has no
// failure line of its own, so its failure leaves just the general trace.
const Step kRaw10Y16Filters[] = {
    CreateStep(FilterClass::SmartTee, N::SmartTee, L"create SmartTee", L"Error creating  SmartTee....\r\n"),
    AddStep(N::SmartTee, L"SmartTee", Alert::No, L"AddFilter SmartTee"),
    CreateStep(FilterClass::Gray16Raw10, N::Transform, L"create Y16 RAW 10 Transform Filter"),
    AddStep(N::Transform, L"Y16 RAW 10 Transform Filter", Alert::No, L"AddFilter Y16 RAW 10 Transform Filter"),
};
// Camera 45 has no Smart Tee: mono8ds straight into the renderer, whose result is not judged.
const Step kMono8Direct[] = {
    RenderStep(N::CapturePin, N::None, N::Transform, true, L"RenderStream capture pin -> mono8ds"),
    FindPinStep(N::Transform, 0, N::TransformOutputPin, L"FindPin mono8ds output"),
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, true, L"RenderStream mono8ds -> renderer",
               OnFailure::Continue),
    AddStillGrabber(L"SampleGrab"),
    StillStep(),
};

// --- Garnet: irsplitds and the colour filter on an Infinite Tee, by mode ---
const Step kGarnetHead[] = {
    CreateStep(FilterClass::IRSplit, N::IRFilterGarnet, L"create IRTransformFilter",
               L"Error AddFilter IRTransformFilter....\r\n"),
    AddStep(N::Tee, L"Infinite Tee Filter", Alert::No, L"AddFilter Infinite Tee"),
    RenderStep(N::CapturePin, N::None, N::Tee, false, L"RenderStream capture pin -> Infinite Tee"),
};
// Shared rows that kGarnetIR and kGarnetIRAndColourIR copy by index. The arrays are initialised in
// the order they stand in, so this one must stay above its users, and a row added here reaches
// them only when it is listed there too.
const Step kGarnetIRPins[] = {
    AddStep(N::IRFilterGarnet, L"IRandRGBTransformFilter", Alert::No, L"AddFilter IRandRGBTransformFilter"),
    FindPinStep(N::IRFilterGarnet, 0, N::TransformOutputPin, L"FindPin IRandRGBTransformFilter output", Alert::Yes),
    FindPinStep(N::Tee, 0, N::TeeOutputPin, L"FindPin Infinite Tee output"),
};
// Separate from kGarnetIRPins because the mode with both pictures calls AddEVRForRGB between the
// two. It ends with the deinterlacer's output in DeinterlaceOutputPin; the last row of each user
// then decides which window shows the IR picture.
const Step kGarnetIRTail[] = {
    RenderStep(N::TeeOutputPin, N::None, N::IRFilterGarnet, false, L"RenderStream Infinite Tee -> IRandRGBTransformFilter"),
    AddStep(N::Deinterlacer, L"Deinterlace Filter for IR", Alert::No, L"AddFilter Deinterlace Filter for IR"),
    FindPinStep(N::Deinterlacer, 0, N::DeinterlaceOutputPin, L"FindPin deinterlacer output"),
    RenderStep(N::TransformOutputPin, N::None, N::Deinterlacer, false, L"RenderStream IRandRGBTransformFilter -> deinterlacer"),
};
// IR only: the IR picture in the main window.
const Step kGarnetIR[] = {
    kGarnetIRPins[0], kGarnetIRPins[1], kGarnetIRPins[2],
    kGarnetIRTail[0], kGarnetIRTail[1], kGarnetIRTail[2], kGarnetIRTail[3],
    RenderStep(N::DeinterlaceOutputPin, N::None, N::Renderer, true, L"RenderStream deinterlacer -> renderer",
               OnFailure::Fail, Alert::Yes),
};
// IR and colour: the IR picture in the IR data window, the colour picture in the main window.
const Step kGarnetIRAndColourIR[] = {
    kGarnetIRPins[0], kGarnetIRPins[1], kGarnetIRPins[2],
    EngineCall(EngineStep::EVRForRGB, L"AddEVRForRGB"),
    kGarnetIRTail[0], kGarnetIRTail[1], kGarnetIRTail[2], kGarnetIRTail[3],
    RenderStep(N::DeinterlaceOutputPin, N::None, N::Renderer2, true, L"RenderStream deinterlacer -> renderer 2",
               OnFailure::Fail, Alert::Yes),
};
// Uses its own slots for the tee pin, the deinterlacer and its output, so in mode 1 this branch
// does not overwrite those of the IR branch. kGarnetColourOnly lists these ten rows by index and
// gives row 2 an alert, so an added or moved row has to be matched there.
const Step kGarnetColour[] = {
    CreateStep(FilterClass::GarnetColour, N::RGBFilterGarnet, L"create RGBTransformFilter",
               L"BuildGraphForRGB:Error creating RGBTransformFilter....\r\n"),
    AddStep(N::RGBFilterGarnet, L"IRandRGB Transform Filters", Alert::No, L"AddFilter IRandRGB Transform Filters"),
    FindPinStep(N::RGBFilterGarnet, 0, N::RGBFilterOutputPin, L"FindPin IRandRGB Transform Filters output"),
    FindPinStep(N::Tee, 0, N::TeeOutputPin2, L"FindPin Infinite Tee second output"),
    RenderStep(N::TeeOutputPin2, N::None, N::RGBFilterGarnet, true, L"RenderStream Infinite Tee -> IRandRGB Transform Filters"),
    CreateStep(FilterClass::Deinterlacer, N::DeinterlacerRGB, L"create Deinterlace Filter for RGB"),
    AddStep(N::DeinterlacerRGB, L"Deinterlace Filter for RGB", Alert::No, L"AddFilter Deinterlace Filter for RGB"),
    FindPinStep(N::DeinterlacerRGB, 0, N::DeinterlaceOutputPinRGB, L"FindPin Deinterlace Filter for RGB output"),
    RenderStep(N::RGBFilterOutputPin, N::None, N::DeinterlacerRGB, true, L"RenderStream IRandRGB Transform Filters -> deinterlacer"),
    RenderStep(N::DeinterlaceOutputPinRGB, N::None, N::Renderer, true, L"RenderStream deinterlacer RGB -> renderer",
               OnFailure::Fail, Alert::Yes),
};
// Colour only: the same branch, whose missing colour-filter output also alerts.
const Step kGarnetColourOnly[] = {
    kGarnetColour[0], kGarnetColour[1], WithAlert(kGarnetColour[2]), kGarnetColour[3], kGarnetColour[4],
    kGarnetColour[5], kGarnetColour[6], kGarnetColour[7], kGarnetColour[8], kGarnetColour[9],
};
// Not an unchecked section, so a failure here does fail the Garnet builder, whatever the branches
// before it did. Without a still pin both rows do nothing.
const Step kGarnetStill[] = {AddStillGrabber(L"SampleGrabber", true), StillStep()};

// --- Wulfenite: rgbviewds (and at the combined size irviewds) on an Infinite Tee ---
const Step kWulfeniteColour[] = {
    CreateStep(FilterClass::WulfeniteRGB, N::WulfeniteRGB, L"create RGB TransformFilter"),
    AddStep(N::Tee, L"Infinite Tee Filter", Alert::No, L"AddFilter Infinite Tee"),
    RenderStep(N::CapturePin, N::None, N::Tee, false, L"RenderStream capture pin -> Infinite Tee"),
    AddStep(N::WulfeniteRGB, L"RGB TransformFilter", Alert::No, L"AddFilter RGB TransformFilter"),
    FindPinStep(N::WulfeniteRGB, 0, N::TransformOutputPin, L"FindPin RGB TransformFilter output", Alert::Yes),
    FindPinStep(N::Tee, 0, N::TeeOutputPin, L"FindPin Infinite Tee output"),
    EngineCall(EngineStep::WulfeniteRGBResolution, L"RGBModeControlWulfenite::SetCurrentResolution", OnFailure::Continue),
    RenderStep(N::TeeOutputPin, N::None, N::WulfeniteRGB, false, L"RenderStream Infinite Tee -> RGB TransformFilter"),
};
// Follows kWulfeniteColour and first finishes its colour branch into the main renderer.
// TeeOutputPin is then filled a second time, which is possible because the first pin has already
// been connected. The IR renderer is added before the row that renders into renderer 2.
const Step kWulfeniteCombined[] = {
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, true, L"RenderStream RGB TransformFilter -> renderer",
               OnFailure::Fail, Alert::Yes),
    CreateStep(FilterClass::WulfeniteIR, N::WulfeniteIR, L"create IR Transform Filters"),
    AddStep(N::WulfeniteIR, L"IR Transform Filters", Alert::No, L"AddFilter IR Transform Filters"),
    FindPinStep(N::WulfeniteIR, 0, N::IRFilterOutputPin, L"FindPin IR Transform Filters output", Alert::Yes),
    EngineCall(EngineStep::EVRForIR, L"AddEVRForIR"),
    FindPinStep(N::Tee, 0, N::TeeOutputPin, L"FindPin Infinite Tee next output"),
    RenderStep(N::TeeOutputPin, N::None, N::WulfeniteIR, true, L"RenderStream Infinite Tee -> IR Transform Filters"),
    CreateStep(FilterClass::Deinterlacer, N::Deinterlacer, L"create Deinterlace Filter for IR"),
    AddStep(N::Deinterlacer, L"Deinterlace Filter for IR", Alert::No, L"AddFilter Deinterlace Filter for IR"),
    EngineCall(EngineStep::WulfeniteIRResolution, L"IRModeControlWulfenite::SetCurrentResolution", OnFailure::Continue),
    RenderStep(N::IRFilterOutputPin, N::Deinterlacer, N::Renderer2, true,
               L"RenderStream IR Transform Filters -> deinterlacer -> renderer 2"),
    StillStep(),
};
// Here the picture from the RGB filter goes through the deinterlacer into the main renderer, and
// no IR branch is built. The deinterlacer is given as the intermediate filter, so one render call
// joins all three and no pin slot is needed.
const Step kWulfeniteRaw10[] = {
    CreateStep(FilterClass::Deinterlacer, N::Deinterlacer, L"create Deinterlace Filter for IR"),
    AddStep(N::Deinterlacer, L"Deinterlace Filter for IR", Alert::No, L"AddFilter Deinterlace Filter for IR"),
    RenderStep(N::TransformOutputPin, N::Deinterlacer, N::Renderer, true,
               L"RenderStream RGB TransformFilter -> deinterlacer -> renderer"),
    AddStillGrabber(L"SampleGrabber"),
    StillStep(),
};

// --- Rutile: no still branch; H.264 through avgrabds behind the Smart Tee ---
const Step kRutileHead[] = {
    EngineCall(EngineStep::ClearH264Subtype, L"clear H264 subtype", OnFailure::Continue),
    FindPinStep(N::SmartTee, 1, N::SmartTeePin, L"FindPin SmartTee preview"),
};
// Must follow kRutileHead, which clears the H.264 subtype; in the other order the clearing would
// undo this.
const Step kRutileH264Head[] = {
    EngineCall(EngineStep::SetH264Subtype, L"set H264 subtype", OnFailure::Continue),
};
// Joins all three filters in one call, with the Smart Tee as intermediate. It runs after
// kAvgrabdsIn, which adds the decoder to the graph, and before kAvgrabdsToRenderer.
const Step kRutileH264Capture[] = {
    RenderStep(N::CapturePin, N::SmartTee, N::FFMPEGGrabber, false, L"RenderStream capture pin -> SmartTee -> FFMPEG Grabber"),
};
// Renders from SmartTeePin, which kRutileHead found before the Smart Tee was connected. The
// deinterlacer's output is likewise looked up first, and only then is the path joined from the
// capture pin onwards.
const Step kRutileUyvy[] = {
    AddStep(N::Deinterlacer, L"Zelkor Deinterlace Filter", Alert::No, L"AddFilter Zelkor Deinterlace Filter"),
    FindPinStep(N::Deinterlacer, 0, N::TransformOutputPin, L"FindPin deinterlacer output"),
    RenderStep(N::CapturePin, N::None, N::SmartTee, false, L"RenderStream capture pin -> SmartTee"),
    RenderStep(N::SmartTeePin, N::None, N::Deinterlacer, false, L"RenderStream SmartTee -> deinterlacer"),
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, false, L"RenderStream deinterlacer -> renderer",
               OnFailure::Fail, Alert::Yes),
};
// Same shape as kRutileUyvy with the decoder in place of the deinterlacer. Adding the decoder,
// finding its output and reaching the renderer each alert on failure; the two renders in between
// are only traced.
const Step kRutileMjpg[] = {
    AddStep(N::AviDecompressor, L"AVI Decompressor", Alert::Yes, L"AddFilter AVI Decompressor"),
    FindPinStep(N::AviDecompressor, 0, N::TransformOutputPin, L"FindPin AVI Decompressor output", Alert::Yes),
    RenderStep(N::CapturePin, N::None, N::SmartTee, false, L"RenderStream capture pin -> SmartTee"),
    RenderStep(N::SmartTeePin, N::None, N::AviDecompressor, false, L"RenderStream SmartTee -> AVI Decompressor"),
    RenderStep(N::TransformOutputPin, N::None, N::Renderer, false, L"RenderStream AVI Decompressor -> renderer",
               OnFailure::Fail, Alert::Yes),
};

// --- NV12 and I420: the capture pin straight into the alternative renderer ---
const Step kNV12I420[] = {
    Simple(Op::Remove, N::Renderer, L"RemoveFilter renderer", OnFailure::Continue),
    Simple(Op::Remove, N::SmartTee, L"RemoveFilter SmartTee", OnFailure::Continue),
    EngineCall(EngineStep::AlternativeRenderer, L"AddAlternativeVideoRenderer", OnFailure::Continue),
    RenderStep(N::CapturePin, N::None, N::Renderer, false, L"RenderStream capture pin -> renderer"),
};

// A section only points at its steps, so the table must outlive the chain; the static tables here
// do.
Section Of(const Step* steps, size_t count, bool unchecked = false) { return Section{steps, count, unchecked}; }
// The row count comes from the array's type, so a row can be added to a table without changing a
// number anywhere.
template <size_t K>
Section Of(const Step (&steps)[K]) {
    return Of(steps, K);
}
// A sub-builder whose result its caller does not judge.
template <size_t K>
Section SubBuilder(const Step (&steps)[K]) {
    // Unchecked means that a failed step skips the rest of this section and the chain goes on with
    // the next one.
    return Of(steps, K, true);
}

// Copies the sections in the order given. The loop does not compare with kMaxSections, so a list
// has to fit; the longest here is Rutile's H.264 chain with five.
Chain MakeChain(Builder builder, const wchar_t* entryLog, std::initializer_list<Section> sections) {
    Chain chain{builder, entryLog, {}, 0};
    for (const Section& section : sections) chain.sections[chain.sectionCount++] = section;
    return chain;
}
// Connects nothing, and that is success.
Chain Nothing(Builder builder) { return MakeChain(builder, nullptr, {}); }

// RunBuilder traces an entry line before the first step; builders that pass nullptr start
// silently.
const wchar_t* const kTransformEntry =
    L"----Building the Graph for Transform Filter.Also, add filter after SmartTee---- \n";
const wchar_t* const kCustomTransformEntry = L"----Building the Graph for Custom Transform Filter ---- \n";

// The chain a builder runs for its arguments: the rows of the builders' table, with each
// builder's branches by format, camera and mode.
Chain Select(Builder builder, const BuilderArgs& a) {
    const VideoFormatEnum f = a.format;
    switch (builder) {
        case Builder::TransformFilter: return MakeChain(builder, kTransformEntry, {Of(kTransformFilter)});
        case Builder::CustomTransformFilter:
            return MakeChain(builder, kCustomTransformEntry, {Of(kCustomTransformFilter)});
        case Builder::SorethCamera:
            // The flag alone decides whether a Smart Tee goes between the grabber and the decoder.
            return MakeChain(builder, nullptr, {a.flag ? Of(kSorethWithSmartTee) : Of(kSorethWithoutSmartTee)});
        case Builder::SodaliteUSB:
            if (f != VideoFormat_H264) return MakeChain(builder, nullptr, {Of(kSodalite)});
            // Head, decoder, capture, renderer: the decoder has to be in the graph before the
            // capture pin is rendered into it.
            return MakeChain(builder, nullptr,
                             {Of(kSodaliteH264Head), Of(kAvgrabdsIn), Of(kSodaliteH264Capture), Of(kAvgrabdsToRenderer)});
        case Builder::NephriteY16:
            // Another camera gets an empty chain, so the builder reports success without
            // connecting anything.
            if (a.camera != CameraNephrite) return Nothing(builder);
            return MakeChain(builder, nullptr, {a.irWindow ? Of(kNephriteIRWindow) : Of(kNephrite)});
        // The two builders share the Smart Tee and the deinterlacer section; they differ in the
        // order of the decoder's steps and in how the still branch is added.
        case Builder::Quartzite:
        case Builder::Magnetite: {
            const bool magnetite = builder == Builder::Magnetite;
            // Stays default-constructed for formats other than MJPG and UYVY, so those get neither
            // a decoder nor a deinterlacer.
            Section decoder;
            if (f == VideoFormat_MJPG) {
                decoder = magnetite ? Of(kAviDecoderAfterSmartTeePinFirst) : Of(kAviDecoderAfterSmartTee);
            }
            if (f == VideoFormat_UYVY) decoder = Of(kDeinterlacerAfterSmartTee);
            return MakeChain(builder, nullptr,
                             {Of(kSmartTeeFirst), decoder, magnetite ? Of(kMagnetiteEnd) : Of(kQuartziteEnd)});
        }
        case Builder::Rhodonite: {
            // Y12 and Y8 create their grey filter; every other format relies on the one already
            // held in the Transform slot.
            const Section head = f == VideoFormat_Y12  ? Of(kCreateMono12)
                                 : f == VideoFormat_Y8 ? Of(kCreateMono8)
                                                       : Of(kAddHeldTransform);
            return MakeChain(builder, nullptr, {head, Of(kGreyThroughSmartTee), Of(kStill)});
        }
        case Builder::RAW10Devices:
            if (f == VideoFormat_Y16) {
                return MakeChain(builder, nullptr,
                                 {Of(kRaw10Y16Filters), Of(kGreyThroughSmartTee), Of(kStillGrabberAndStill)});
            }
            // Has to be tested before the general Y8 case below, which would otherwise take this
            // camera through the Smart Tee.
            if (f == VideoFormat_Y8 && a.camera == CameraFluorite) {
                return MakeChain(builder, nullptr, {Of(kCreateMono8), Of(kMono8Direct)});
            }
            if (f == VideoFormat_Y8) {
                return MakeChain(builder, nullptr,
                                 {Of(kCreateMono8), Of(kGreyThroughSmartTee), Of(kStillGrabberAndStill)});
            }
            // Formats other than Y16 and Y8 connect nothing and still count as success.
            return Nothing(builder);
        case Builder::Garnet:
            // The mode's sub-builder result is not judged: the still branch follows whatever it connected.
            switch (a.irRgbMode) {
                case 1:
                    // The IR branch goes first and the colour branch is tried even if it failed.
                    // For example, when the deinterlacer for IR cannot be added, the rest of the
                    // IR rows are skipped, then the colour rows and the still branch run.
                    return MakeChain(builder, nullptr, {Of(kGarnetHead), SubBuilder(kGarnetIRAndColourIR),
                                                        SubBuilder(kGarnetColour), Of(kGarnetStill)});
                case 2:
                    return MakeChain(builder, nullptr,
                                     {Of(kGarnetHead), SubBuilder(kGarnetColourOnly), Of(kGarnetStill)});
                case 3:
                    return MakeChain(builder, nullptr, {Of(kGarnetHead), SubBuilder(kGarnetIR), Of(kGarnetStill)});
                default:
                    // Any other mode connects the capture pin to the Infinite Tee and adds the
                    // still branch, but no picture branch.
                    return MakeChain(builder, nullptr, {Of(kGarnetHead), Of(kGarnetStill)});
            }
        // Both Wulfenite builders start with the same colour section; the second section decides
        // whether an IR branch is added.
        case Builder::Wulfenite: return MakeChain(builder, nullptr, {Of(kWulfeniteColour), Of(kWulfeniteCombined)});
        case Builder::Wulfenite_RAW10: return MakeChain(builder, nullptr, {Of(kWulfeniteColour), Of(kWulfeniteRaw10)});
        case Builder::RutileUSB: {
            if (f == VideoFormat_H264) {
                // The Smart Tee stays in the graph here, unlike in the Sodalite H.264 chain, so
                // only the capture section differs between the two decoder paths.
                return MakeChain(builder, nullptr, {Of(kRutileHead), Of(kRutileH264Head), Of(kAvgrabdsIn),
                                                    Of(kRutileH264Capture), Of(kAvgrabdsToRenderer)});
            }
            // Stays default-constructed for formats other than UYVY, MJPG and the H.264 handled
            // above.
            Section body;
            if (f == VideoFormat_UYVY) body = Of(kRutileUyvy);
            if (f == VideoFormat_MJPG) body = Of(kRutileMjpg);
            return MakeChain(builder, nullptr, {Of(kRutileHead), body});
        }
        case Builder::NV12_I420: return MakeChain(builder, nullptr, {Of(kNV12I420)});
        case Builder::None: break;
    }
    // A count above kMaxSections marks the absence of a chain, which ChainFor turns into false. An
    // empty chain has count 0 instead and succeeds.
    return Chain{builder, nullptr, {}, kMaxSections + 1};  // no chain
}

// Replaces the two placeholders with what the caller passed, which lets one table serve several
// filters or pins. If the argument is None the placeholder itself is returned; every other node
// passes through unchanged.
Node Resolve(Node node, const BuilderArgs& args) {
    if (node == Node::ArgumentFilter && args.filter != Node::None) return args.filter;
    if (node == Node::ArgumentPin && args.pin != Node::None) return args.pin;
    return node;
}

// HRESULT convention: only negative values are failures, so success codes such as S_FALSE (1) let
// the builder go on.
bool Failed(int32_t hr) { return hr < 0; }

// ForAviDecompressor ties the alert to the name the filter is added under, compared exactly and
// with case; a null name gives no alert. It is used by the first row of kTransformFilter, which
// serves decoders and other transforms alike.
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

// False means that the builder has no chain, and the chain must then not be walked, because its
// count is larger than its section array. An empty chain returns true.
bool ChainFor(Builder builder, const BuilderArgs& args, Chain* chain) {
    *chain = Select(builder, args);
    return chain->sectionCount <= kMaxSections;
}

namespace {

// Next goes to the following step, EndSection skips what is left of the section, and EndBuilder
// makes RunBuilder return 0.
enum class StepOutcome { Next, EndSection, EndBuilder };

// Performs the steps of one builder run and judges their results. It keeps references to the
// arguments and the graph operations, so both have to outlive it.
class Executor {
public:
    Executor(Builder builder, const BuilderArgs& args, GraphOps& ops) : m_builder(builder), m_args(args), m_ops(ops) {}

    // Performs one step and turns its result into what RunBuilder does next. hr starts at 0, so an
    // operation that is passed over or returns nothing counts as success.
    StepOutcome Run(const Step& step, bool unchecked) {
        // Resolved for every step, since a placeholder can stand in any of the three positions: as
        // the filter to add, the source or the sink.
        const Node a = Resolve(step.a, m_args), b = Resolve(step.b, m_args), c = Resolve(step.c, m_args);
        if (step.onlyWithStillPin && !m_args.stillPinAvailable) return StepOutcome::Next;
        int32_t hr = 0;
        switch (step.op) {
            case Op::Add: hr = m_ops.AddFilter(a, step.name ? step.name : m_args.name); break;
            case Op::AddOnce:
                // When the filter is in the graph already, hr stays 0 and the step succeeds
                // without adding it.
                if (!m_ops.InGraph(a)) hr = m_ops.AddFilter(a, step.name ? step.name : m_args.name);
                break;
            case Op::Create: hr = m_ops.CreateFilter(step.filterClass, a); break;
            case Op::Remove: hr = m_ops.RemoveFilter(a); break;
            case Op::FindPin: hr = m_ops.FindPin(a, step.index, b); break;
            case Op::Render: hr = m_ops.Render(a, b, c, step.video); break;
            case Op::RenderToRenderer:
                hr = m_ops.Render(a, Node::None, Node::Renderer, step.video);
                // The first failure is traced here because the retry overwrites hr. If replacing
                // the renderer fails, that code is judged below in place of a second render, so
                // one step can leave two failure traces.
                if (Failed(hr)) {
                    m_ops.TraceFailure(BuilderName(m_builder), step.what, hr);
                    hr = m_ops.ReplaceRenderer();
                    if (!Failed(hr)) hr = m_ops.Render(a, Node::None, Node::Renderer, step.video);
                }
                break;
            case Op::Still:
                if (m_args.stillPinAvailable) hr = m_ops.Render(Node::StillPin, Node::StillGrabber, Node::NullRenderer, true);
                break;
            case Op::StartRenderingThread: hr = m_ops.StartRenderingThread(); break;
            case Op::Engine: hr = m_ops.RunEngineStep(step.engineStep); break;
            case Op::ReleasePin: m_ops.ReleasePin(a); break;
            // Turns failures remembered earlier into one failure at this point, so both renders of
            // kSorethWithoutSmartTee are tried but the user is alerted once.
            case Op::FailIfRemembered: hr = m_remembered ? -1 : 0; break;
        }
        if (!Failed(hr)) return StepOutcome::Next;
        if (step.failureLog) m_ops.Trace(step.failureLog);
        // The remembered failures were traced when they happened, so the step that sums them up is
        // not traced again.
        if (step.op != Op::FailIfRemembered) m_ops.TraceFailure(BuilderName(m_builder), step.what, hr);
        // Sent before the failure's consequence is decided, so a step can alert even where the
        // builder carries on.
        if (WantsAlert(step, m_args)) m_ops.SendAlert();
        // Comes before onFailure is looked at: in an unchecked section any failed step ends the
        // section, and nothing is remembered from it.
        if (unchecked) return StepOutcome::EndSection;
        if (step.onFailure == OnFailure::Remember) m_remembered = true;
        // Remember and Continue both go on with the next step; only Fail ends the builder.
        return step.onFailure == OnFailure::Fail ? StepOutcome::EndBuilder : StepOutcome::Next;
    }

private:
    Builder m_builder;
    const BuilderArgs& m_args;
    GraphOps& m_ops;
    // Once set it stays set for the rest of the run. RunBuilder makes a new Executor each time, so
    // it does not carry over to the next builder.
    bool m_remembered = false;
};

}  // namespace

// Returns 1 when the chain was walked to its end and 0 when a step ended it or there is no chain.
// A failure undoes nothing: filters added and pins connected up to that point stay as they are. A
// result of 1 does not prove that every step worked, as unchecked sections and steps marked
// Continue may have failed.
int RunBuilder(Builder builder, const BuilderArgs& args, GraphOps& ops) {
    Chain chain;
    if (!ChainFor(builder, args, &chain)) {
        ops.TraceFailure(BuilderName(builder), L"no chain for this builder", -1);
        return 0;
    }
    if (chain.entryLog) ops.Trace(chain.entryLog);
    // One executor serves all sections, so a failure remembered in one section can still be judged
    // in a later one.
    Executor executor(builder, args, ops);
    for (size_t s = 0; s < chain.sectionCount; ++s) {
        const Section& section = chain.sections[s];
        for (size_t i = 0; i < section.count; ++i) {
            const StepOutcome outcome = executor.Run(section.steps[i], section.unchecked);
            if (outcome == StepOutcome::EndBuilder) return 0;
            // Leaves only the inner loop; the next section of the chain then starts with its first
            // step.
            if (outcome == StepOutcome::EndSection) break;
        }
    }
    return 1;
}

}  // namespace capture
