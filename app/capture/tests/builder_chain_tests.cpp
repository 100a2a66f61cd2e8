// The builders' chains and their executor, run against a recording graph: the steps each builder
// takes, in order, and what a failed step does (fail, go on, remember; the codec alert; the
// renderer fall-back).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "capture_core/builder_chains.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

// These short names are the vocabulary of the expected call lists, so renaming one means changing
// the lists and failure keys that use it. Filters and pins share one namespace: "smarttee" is the
// filter and "smarttee.preview" the slot holding its pin. None prints as "-", which is how a
// render without a middle filter reads.
const char* NodeName(Node n) {
    switch (n) {
        case Node::None: return "-";
        case Node::CaptureFilter: return "capture";
        case Node::Renderer: return "renderer";
        case Node::Renderer2: return "renderer2";
        case Node::SmartTee: return "smarttee";
        case Node::Tee: return "tee";
        case Node::Transform: return "transform";
        case Node::AviDecompressor: return "avidec";
        case Node::MjpegDecompressor: return "mjpegdec";
        case Node::FFDShowDecoder: return "ffdshow";
        case Node::Deinterlacer: return "deinterlacer";
        case Node::DeinterlacerRGB: return "deinterlacerRGB";
        case Node::IRSeparation: return "irseparation";
        case Node::IRFilterGarnet: return "irsplit";
        case Node::RGBFilterGarnet: return "garnetcolour";
        case Node::WulfeniteIR: return "irview";
        case Node::WulfeniteRGB: return "rgbview";
        case Node::FFMPEGGrabber: return "avgrabds";
        case Node::StillGrabber: return "stillgrabber";
        case Node::NullRenderer: return "null";
        case Node::ArgumentFilter: return "argfilter";
        case Node::CapturePin: return "capturepin";
        case Node::StillPin: return "stillpin";
        case Node::GrabberOutputPin: return "grabberout";
        case Node::SmartTeePin: return "smarttee.preview";
        case Node::TransformOutputPin: return "transform.out";
        case Node::ArgumentPin: return "argpin";
        case Node::DeinterlaceOutputPin: return "deinterlacer.out";
        case Node::IRFilterOutputPin: return "ir.out";
        case Node::TeeOutputPin: return "tee.out";
        case Node::TeeOutputPin2: return "tee.out2";
        case Node::DeinterlaceOutputPinRGB: return "deinterlacerRGB.out";
        case Node::RGBFilterOutputPin: return "colour.out";
        // A node without a case here still gets a text, so the call is recorded and the comparison
        // fails visibly instead of the call going missing.
        default: return "?";
    }
}

// Each wide character is cut to one char, which is exact for the plain ASCII names and lines used
// here. A null pointer gives an empty string.
std::string Narrow(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w) s += static_cast<char>(*w);
    return s;
}

// Logs every call; a call whose text is in `failures` answers E_FAIL.
class RecordingGraph : public GraphOps {
public:
    std::vector<std::string> calls;
    // The count goes down with each failure. With 1 the first call fails and a retry of the same
    // text succeeds; with 2 the retry fails as well. The key has to match the recorded text
    // exactly, or nothing fails.
    std::map<std::string, int> failures;  // call text -> how many times it fails
    int alerts = 0;
    // Failure lines, traces and alerts are kept apart from the calls, so an expected call list
    // holds graph steps only and reporting cannot shift its positions.
    std::vector<std::string> failureLines;
    std::vector<std::string> traces;

    // Gives the answer for each step that returns a result code. The call is logged before the
    // failure is looked up, so a refused step is still in the list and counts towards the number
    // of calls made.
    int32_t Answer(const std::string& call) {
        calls.push_back(call);
        auto it = failures.find(call);
        if (it != failures.end() && it->second > 0) {
            --it->second;
            // This is E_FAIL. The literal does not fit a signed 32-bit integer, so it is written
            // unsigned and cast, which gives the negative value that marks a failed HRESULT.
            return static_cast<int32_t>(0x80004005u);
        }
        // Zero is S_OK, so a step that no test marked as failing succeeds.
        return 0;
    }
    // The display name is part of the text, so a builder that adds the right filter under another
    // name fails the comparison too. "SampleGrab" and "SampleGrabber" are told apart this way.
    int32_t AddFilter(Node f, const wchar_t* name) override {
        return Answer(std::string("add ") + NodeName(f) + " \"" + Narrow(name) + "\"");
    }
    std::vector<Node> inGraph;  // filters the dispatch added before the builder
    // A query, not a step: it is not logged, so a builder may ask as often as it likes without
    // changing the expected lists. With the default empty vector the answer is false for each
    // filter.
    bool InGraph(Node f) override { return std::find(inGraph.begin(), inGraph.end(), f) != inGraph.end(); }
    // The class is logged as its enum number, and the slot is the node that the new filter will be
    // known by. The same class can fill different slots: Garnet creates a Deinterlacer in the
    // deinterlacerRGB slot.
    int32_t CreateFilter(FilterClass c, Node slot) override {
        return Answer(std::string("create ") + std::to_string(static_cast<int>(c)) + " -> " + NodeName(slot));
    }
    int32_t RunEngineStep(EngineStep step) override {
        return Answer(std::string("engine ") + std::to_string(static_cast<int>(step)));
    }
    int32_t RemoveFilter(Node f) override { return Answer(std::string("remove ") + NodeName(f)); }
    // The index counts from zero and the result lands in the named slot. Index 0 on the transform
    // fills transform.out, while index 1 on the Smart Tee, its second output, fills the preview
    // slot.
    int32_t FindPin(Node f, int index, Node slot) override {
        return Answer(std::string("findpin ") + NodeName(f) + " " + std::to_string(index) + " -> " + NodeName(slot));
    }
    // Source, middle and destination in that order, with " video" at the end only when the flag is
    // set. Render(CapturePin, None, SmartTee, true) is logged as "render capturepin - smarttee
    // video", so both a missing flag and a misplaced middle filter change the text.
    int32_t Render(Node s, Node m, Node d, bool video) override {
        return Answer(std::string("render ") + NodeName(s) + " " + NodeName(m) + " " + NodeName(d) + (video ? " video" : ""));
    }
    int32_t ReplaceRenderer() override { return Answer("replace renderer"); }
    int32_t StartRenderingThread() override { return Answer("start rendering thread"); }
    // Logged directly instead of through Answer, since it returns nothing. A key for a release in
    // the failures map would therefore have no effect.
    void ReleasePin(Node slot) override { calls.push_back(std::string("release ") + NodeName(slot)); }
    void SendAlert() override { ++alerts; }
    void Trace(const wchar_t* text) override { traces.push_back(Narrow(text)); }
    // The result code is dropped, so the tests can tell which builder and step were reported but
    // not with what code.
    void TraceFailure(const wchar_t* builder, const wchar_t* step, int32_t) override {
        failureLines.push_back(Narrow(builder) + ": " + Narrow(step));
    }
};

// Arguments for the builders that are handed their filter and its display name by the caller. The
// defaults describe the plain case: a still pin is there, the format is YUY2, the flag is 0 and no
// source pin is named. The camera is left at the default of BuilderArgs.
BuilderArgs Args(Node filter, const wchar_t* name, bool still = true, VideoFormatEnum format = VideoFormat_YUY2,
                 int flag = 0, Node pin = Node::None) {
    BuilderArgs a;
    a.filter = filter;
    a.name = name;
    a.stillPinAvailable = still;
    a.format = format;
    a.flag = flag;
    a.pin = pin;
    return a;
}

using Calls = std::vector<std::string>;

}  // namespace

// With no step failing, each builder has to give exactly its list, so a step that is added,
// dropped or moved breaks the case.
TEST(BuilderChains, EachBuilderTakesItsSteps) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        Calls expected;
    };
    // For SorethCamera the flag chooses the path: 1 puts the Smart Tee between the grabber's
    // output and the decoder, 0 connects the decoder directly. SodaliteUSB starts from the pin in
    // the arguments and gives the preview pin back at the end. Its H.264 path is separate: it
    // renders no still although a still pin is available, and has no preview pin to release.
    const Case cases[] = {
        {"transform filter after the Smart Tee", Builder::TransformFilter,
         Args(Node::Deinterlacer, L"Zelkor Deinterlace Filter"),
         {"add deinterlacer \"Zelkor Deinterlace Filter\"", "render capturepin - smarttee video",
          "findpin smarttee 1 -> smarttee.preview", "render smarttee.preview - deinterlacer",
          "findpin deinterlacer 0 -> transform.out", "render stillpin stillgrabber null video",
          "render transform.out - renderer"}},
        {"custom transform before the Smart Tee", Builder::CustomTransformFilter, Args(Node::Transform, L"mosaic8ds"),
         {"add transform \"mosaic8ds\"", "render capturepin - transform video", "findpin transform 0 -> transform.out",
          "render transform.out - smarttee video", "render stillpin stillgrabber null video",
          "findpin smarttee 1 -> smarttee.preview", "render smarttee.preview - renderer"}},
        {"decoder with Smart Tee", Builder::SorethCamera,
         Args(Node::MjpegDecompressor, L"MJPEG Decompressor Filter", true, VideoFormat_MJPG, 1),
         {"add mjpegdec \"MJPEG Decompressor Filter\"", "render grabberout - smarttee video",
          "findpin smarttee 1 -> smarttee.preview", "render smarttee.preview - mjpegdec video",
          "render stillpin stillgrabber null video", "render mjpegdec - renderer video"}},
        {"decoder without Smart Tee", Builder::SorethCamera,
         Args(Node::FFDShowDecoder, L"FFDSHOW Decoder Filter", true, VideoFormat_MJPG, 0),
         {"add ffdshow \"FFDSHOW Decoder Filter\"", "render grabberout - ffdshow video",
          "render stillpin stillgrabber null video", "render ffdshow - renderer video"}},
        {"default builder on the capture pin", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_YUY2, 0, Node::CapturePin),
         {"render capturepin - smarttee video", "findpin smarttee 1 -> smarttee.preview",
          "render stillpin stillgrabber null video", "render smarttee.preview - renderer video",
          "release smarttee.preview"}},
        {"default builder without a still pin, on the grabber's output", Builder::SodaliteUSB,
         Args(Node::None, nullptr, false, VideoFormat_YUY2, 0, Node::GrabberOutputPin),
         {"render grabberout - smarttee video", "findpin smarttee 1 -> smarttee.preview",
          "render smarttee.preview - renderer video", "release smarttee.preview"}},
        {"H.264 on the default builder: the Smart Tee goes, avgrabds decodes", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_H264, 0, Node::CapturePin),
         {"remove smarttee", "start rendering thread", "add avgrabds \"FFMPEG Grabber Filter\"",
          "findpin avgrabds 0 -> transform.out", "render capturepin - avgrabds", "render transform.out - renderer video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph for each case, because calls, alerts and remaining failures build up over
        // the object's life.
        RecordingGraph graph;
        // A builder answers 1 for success and 0 for failure, unlike the graph steps, where 0 is
        // success.
        EXPECT_EQ(RunBuilder(c.builder, c.args, graph), 1);
        EXPECT_EQ(graph.calls, c.expected);
        EXPECT_EQ(graph.alerts, 0);
        EXPECT_TRUE(graph.failureLines.empty());
    }
}

TEST(BuilderChains, EntryLines) {
    RecordingGraph graph;
    RunBuilder(Builder::TransformFilter, Args(Node::Transform, L"mono16ds"), graph);
    RunBuilder(Builder::CustomTransformFilter, Args(Node::Transform, L"mono8ds"), graph);
    // Both builders ran on one graph, so the two lines stand in call order. The comparison is
    // exact, down to the space before each line break.
    EXPECT_EQ(graph.traces, (std::vector<std::string>{
                                "----Building the Graph for Transform Filter.Also, add filter after SmartTee---- \n",
                                "----Building the Graph for Custom Transform Filter ---- \n"}));
}

TEST(BuilderChains, FailedStepsAndAlerts) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        // Text of the single call that will fail, written just as RecordingGraph logs it.
        std::string failing;
        int result;
        int alerts;
        // Counts the failing call too, so it shows whether the chain stopped there or went on.
        size_t callsMade;
    };
    // The count separates the kinds of failure. With the Smart Tee, SorethCamera stops at the
    // refused render, its fourth call. Without it, the refused render is the second call, yet the
    // still and the decoder's output are still tried: 4 calls, then result 0 and one alert. In the
    // H.264 path a refused removal of the Smart Tee is passed over, so all 6 calls run and the
    // result is 1. Alerts depend on the step and the filter, not on the result alone.
    const Case cases[] = {
        // A filter that cannot be added fails the builder (the AVI decompressor also alerts).
        {"AVI decompressor not added", Builder::TransformFilter, Args(Node::AviDecompressor, L"AVI Decompressor Filter"),
         "add avidec \"AVI Decompressor Filter\"", 0, 1, 1},
        {"deinterlacer not added: failure, no alert", Builder::TransformFilter,
         Args(Node::Deinterlacer, L"Zelkor Deinterlace Filter"), "add deinterlacer \"Zelkor Deinterlace Filter\"", 0, 0, 1},
        {"Smart Tee not reached", Builder::TransformFilter, Args(Node::Deinterlacer, L"Zelkor Deinterlace Filter"),
         "render capturepin - smarttee video", 0, 0, 2},
        {"still branch fails the builder", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_YUY2, 0, Node::CapturePin), "render stillpin stillgrabber null video",
         0, 0, 3},
        {"decoder with Smart Tee: failures do not alert", Builder::SorethCamera,
         Args(Node::AviDecompressor, L"AVI Decompressor Filter", true, VideoFormat_UYVY, 1),
         "render smarttee.preview - avidec video", 0, 0, 4},
        {"decoder without Smart Tee: both renders tried, then alert", Builder::SorethCamera,
         Args(Node::FFDShowDecoder, L"FFDSHOW Decoder Filter", true, VideoFormat_MJPG, 0),
         "render grabberout - ffdshow video", 0, 1, 4},
        {"decoder add alerts", Builder::SorethCamera,
         Args(Node::MjpegDecompressor, L"MJPEG Decompressor Filter", true, VideoFormat_MJPG, 1),
         "add mjpegdec \"MJPEG Decompressor Filter\"", 0, 1, 1},
        {"H.264: removing the Smart Tee may fail", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_H264, 0, Node::CapturePin), "remove smarttee", 1, 0, 6},
        {"H.264: avgrabds's output pin missing alerts", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_H264, 0, Node::CapturePin), "findpin avgrabds 0 -> transform.out",
         0, 1, 4},
        {"H.264: capture pin into avgrabds fails without alert", Builder::SodaliteUSB,
         Args(Node::None, nullptr, true, VideoFormat_H264, 0, Node::CapturePin), "render capturepin - avgrabds", 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraph graph;
        // One failure is enough, since each of these steps is made once in its chain.
        graph.failures[c.failing] = 1;
        EXPECT_EQ(RunBuilder(c.builder, c.args, graph), c.result);
        EXPECT_EQ(graph.alerts, c.alerts);
        EXPECT_EQ(graph.calls.size(), c.callsMade);
        // Holds for the case that succeeds as well: a failure the builder passes over still has to
        // leave a line in the log.
        EXPECT_FALSE(graph.failureLines.empty());
    }
}

TEST(BuilderChains, RendererFallBackRendersTheSameSourceAgain) {
    RecordingGraph graph;
    // Fails only once, so the second try with the replaced renderer goes through and the builder
    // as a whole succeeds.
    graph.failures["render transform.out - renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::TransformFilter, Args(Node::Transform, L"mono16ds"), graph), 1);
    // Has to stop the test here, because stepping back three places from the end of a shorter
    // vector is undefined.
    ASSERT_GE(graph.calls.size(), 3u);
    // The source stays transform.out in both renders. Only the renderer behind the same node is
    // exchanged in between, so no earlier step has to be repeated.
    EXPECT_EQ(std::vector<std::string>(graph.calls.end() - 3, graph.calls.end()),
              (Calls{"render transform.out - renderer", "replace renderer", "render transform.out - renderer"}));

    RecordingGraph twice;
    // Two failures use up both the first render and its retry. The last call is then the render
    // itself, which shows that the renderer is not replaced a second time.
    twice.failures["render smarttee.preview - renderer"] = 2;
    EXPECT_EQ(RunBuilder(Builder::CustomTransformFilter, Args(Node::Transform, L"mono8ds"), twice), 0);
    EXPECT_EQ(twice.calls.back(), "render smarttee.preview - renderer");

    RecordingGraph noAlternative;
    noAlternative.failures["render transform.out - renderer"] = 1;
    // When no replacement can be had, the render is not repeated: the chain ends at the replace
    // step and the builder fails.
    noAlternative.failures["replace renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::TransformFilter, Args(Node::Transform, L"mono16ds"), noAlternative), 0);
    EXPECT_EQ(noAlternative.calls.back(), "replace renderer");
}

// Arguments for the builders that pick their own filters from the camera and the format. Filter,
// name and pin keep the defaults of BuilderArgs, since these builders name their filters
// themselves. The window and mode fields are set by the tests that need them.
BuilderArgs CameraArgs(int camera, VideoFormatEnum format, bool still = true) {
    BuilderArgs a;
    a.camera = camera;
    a.format = format;
    a.stillPinAvailable = still;
    return a;
}

// Has to produce the same text as RecordingGraph::CreateFilter. Casting the enum here keeps its
// numbers out of the expected lists, so renumbering FilterClass does not break them. The slot has
// to be spelled as NodeName gives it.
std::string Create(FilterClass c, const char* slot) {
    return "create " + std::to_string(static_cast<int>(c)) + " -> " + slot;
}
// The counterpart of RunEngineStep's text, used both in expected lists and as a key for failures.
// If the two formats drift apart, such a key no longer matches and the step quietly succeeds.
std::string Engine(EngineStep step) { return "engine " + std::to_string(static_cast<int>(step)); }

TEST(BuilderChains, PerCameraRowsTakeTheirSteps) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        Calls expected;
    };
    BuilderArgs nephriteIR = CameraArgs(CameraNephrite, VideoFormat_Y16);
    // The IR window adds a second branch: a tee feeds both the mosaic filter and the IR
    // separation, and the latter ends in renderer2. The alternative renderer is set up before
    // anything is added.
    nephriteIR.irWindow = true;
    BuilderArgs garnetIR = CameraArgs(CameraGarnet, VideoFormat_UYVY);
    // Mode 3 shows IR alone, so its branch ends in the main renderer. In mode 1, where colour
    // takes the main renderer, the IR branch ends in renderer2.
    garnetIR.irRgbMode = 3;
    // An empty list with result 1 is intended: a builder that has no chain for the camera or
    // format does nothing and does not fail. The order inside a branch differs by builder. For
    // MJPG, Quartzite connects the decoder before looking up its output, while Magnetite looks up
    // the output first. For RAW10, camera and format together decide whether a Smart Tee is used.
    const Case cases[] = {
        {"Nephrite, IR window off", Builder::NephriteY16, CameraArgs(CameraNephrite, VideoFormat_Y16),
         {"add transform \"mosaic10ds\"", "render capturepin - transform video", "findpin transform 0 -> transform.out",
          "add stillgrabber \"SampleGrab\"", "render stillpin stillgrabber null video", "render transform.out - renderer"}},
        {"Nephrite, IR window on", Builder::NephriteY16, nephriteIR,
         {Engine(EngineStep::AlternativeRenderer), "add tee \"Infinite Tee Filter\"", "add transform \"mosaic10ds\"",
          "add irseparation \"Bayer10Bit IR-SeparationFilter\"", "findpin tee 0 -> tee.out",
          "render capturepin - tee video", "render tee.out - transform video", "findpin transform 0 -> transform.out",
          "add stillgrabber \"SampleGrab\"", "render stillpin stillgrabber null video", "render tee - irseparation video", "render transform.out - renderer",
          "findpin irseparation 0 -> ir.out", "render ir.out - renderer2"}},
        {"the builder of camera 8 does nothing for another camera", Builder::NephriteY16,
         CameraArgs(CameraMirel, VideoFormat_Y16), {}},
        {"Quartzite MJPG", Builder::Quartzite, CameraArgs(CameraQuartzite, VideoFormat_MJPG),
         {"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview", "add avidec \"AVI Decompressor\"",
          "render smarttee.preview - avidec video", "findpin avidec 0 -> transform.out", "render transform.out - renderer",
          "render stillpin stillgrabber null video"}},
        {"Magnetite UYVY adds its own still grabber", Builder::Magnetite, CameraArgs(CameraMagnetite, VideoFormat_UYVY),
         {"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview",
          "add deinterlacer \"Zelkor Deinterlace Filter\"", "findpin deinterlacer 0 -> transform.out",
          "render smarttee.preview - deinterlacer video", "render transform.out - renderer",
          "add stillgrabber \"SampleGrabber\"", "render stillpin stillgrabber null video"}},
        {"Magnetite without a still pin adds no still grabber", Builder::Magnetite,
         CameraArgs(CameraMagnetite, VideoFormat_MJPG, false),
         {"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview", "add avidec \"AVI Decompressor\"",
          "findpin avidec 0 -> transform.out", "render smarttee.preview - avidec video", "render transform.out - renderer"}},
        {"Rhodonite Y12", Builder::Rhodonite, CameraArgs(CameraRhodonite, VideoFormat_Y12),
         {Create(FilterClass::Mono12, "transform"), "add transform \"mono12ds\"", "render capturepin - transform video",
          "findpin transform 0 -> transform.out", "render transform.out - smarttee",
          "findpin smarttee 1 -> smarttee.preview", "add deinterlacer \"Zelkor Deinterlace Filter\"",
          "render smarttee.preview - deinterlacer", "findpin deinterlacer 0 -> deinterlacer.out",
          "render deinterlacer.out - renderer", "render stillpin stillgrabber null video"}},
        {"RAW10 camera 45 with Y8: no Smart Tee", Builder::RAW10Devices, CameraArgs(CameraFluorite, VideoFormat_Y8),
         {Create(FilterClass::Mono8, "transform"), "add transform \"mono8ds\"", "render capturepin - transform video",
          "findpin transform 0 -> transform.out", "render transform.out - renderer video",
          "add stillgrabber \"SampleGrab\"", "render stillpin stillgrabber null video"}},
        {"RAW10 Y16 creates its own Smart Tee", Builder::RAW10Devices, CameraArgs(CameraDolomite, VideoFormat_Y16),
         {Create(FilterClass::SmartTee, "smarttee"), "add smarttee \"SmartTee\"", Create(FilterClass::Gray16Raw10, "transform"),
          "add transform \"Y16 RAW 10 Transform Filter\"", "render capturepin - transform video",
          "findpin transform 0 -> transform.out", "render transform.out - smarttee",
          "findpin smarttee 1 -> smarttee.preview", "add deinterlacer \"Zelkor Deinterlace Filter\"",
          "render smarttee.preview - deinterlacer", "findpin deinterlacer 0 -> deinterlacer.out",
          "render deinterlacer.out - renderer", "add stillgrabber \"SampleGrab\"", "render stillpin stillgrabber null video"}},
        {"RAW10 camera with another format connects nothing", Builder::RAW10Devices,
         CameraArgs(CameraDolomite, VideoFormat_UYVY), {}},
        {"Garnet mode 3: IR into the main renderer", Builder::Garnet, garnetIR,
         {Create(FilterClass::IRSplit, "irsplit"), "add tee \"Infinite Tee Filter\"", "render capturepin - tee",
          "add irsplit \"IRandRGBTransformFilter\"", "findpin irsplit 0 -> transform.out", "findpin tee 0 -> tee.out",
          "render tee.out - irsplit", "add deinterlacer \"Deinterlace Filter for IR\"",
          "findpin deinterlacer 0 -> deinterlacer.out", "render transform.out - deinterlacer",
          "render deinterlacer.out - renderer video", "add stillgrabber \"SampleGrabber\"",
          "render stillpin stillgrabber null video"}},
        {"Wulfenite RAW10 size: one colour branch through a deinterlacer", Builder::Wulfenite_RAW10,
         CameraArgs(CameraWulfenite, VideoFormat_Y16),
         {Create(FilterClass::WulfeniteRGB, "rgbview"), "add tee \"Infinite Tee Filter\"", "render capturepin - tee",
          "add rgbview \"RGB TransformFilter\"", "findpin rgbview 0 -> transform.out", "findpin tee 0 -> tee.out",
          Engine(EngineStep::WulfeniteRGBResolution), "render tee.out - rgbview",
          Create(FilterClass::Deinterlacer, "deinterlacer"), "add deinterlacer \"Deinterlace Filter for IR\"",
          "render transform.out deinterlacer renderer video", "add stillgrabber \"SampleGrabber\"",
          "render stillpin stillgrabber null video"}},
        {"Rutile H.264 behind the Smart Tee", Builder::RutileUSB, CameraArgs(CameraRutile, VideoFormat_H264),
         {Engine(EngineStep::ClearH264Subtype), "findpin smarttee 1 -> smarttee.preview",
          Engine(EngineStep::SetH264Subtype), "start rendering thread", "add avgrabds \"FFMPEG Grabber Filter\"",
          "findpin avgrabds 0 -> transform.out", "render capturepin smarttee avgrabds",
          "render transform.out - renderer video"}},
        {"Rutile YUY2 connects nothing and succeeds", Builder::RutileUSB, CameraArgs(CameraRutile, VideoFormat_YUY2),
         {Engine(EngineStep::ClearH264Subtype), "findpin smarttee 1 -> smarttee.preview"}},
        {"NV12: the capture pin into the alternative renderer", Builder::NV12_I420,
         CameraArgs(CameraTopaz, VideoFormat_NV12),
         {"remove renderer", "remove smarttee", Engine(EngineStep::AlternativeRenderer), "render capturepin - renderer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraph graph;
        // The check for 1 also covers the rows with an empty list, where doing nothing is success.
        EXPECT_EQ(RunBuilder(c.builder, c.args, graph), 1);
        EXPECT_EQ(graph.calls, c.expected);
        EXPECT_EQ(graph.alerts, 0);
        EXPECT_TRUE(graph.failureLines.empty());
    }
}

// The still grabber the dispatch added already is not added again (the graph would refuse the
// second addition and the builder would fail).
TEST(BuilderChains, StillGrabberAlreadyInTheGraphIsNotAddedAgain) {
    for (Builder b : {Builder::NephriteY16, Builder::Wulfenite_RAW10}) {
        RecordingGraph graph;
        // InGraph now answers true for the still grabber, as it would after the dispatch had added
        // it.
        graph.inGraph = {Node::StillGrabber};
        // The camera has to fit the builder. NephriteY16 makes no calls for another camera, so
        // with the wrong one the search below would pass without testing anything.
        const BuilderArgs args = CameraArgs(b == Builder::NephriteY16 ? CameraNephrite : CameraWulfenite, VideoFormat_Y16);
        EXPECT_EQ(RunBuilder(b, args, graph), 1);
        // Looks for the start of the text only, because the two builders add the grabber under
        // different names, "SampleGrab" and "SampleGrabber".
        for (const std::string& call : graph.calls) EXPECT_EQ(call.find("add stillgrabber"), std::string::npos) << call;
    }
}

TEST(BuilderChains, QuartziteWithoutADecoderFailsOnTheOutputItNeverFound) {
    RecordingGraph graph;
    graph.failures["render transform.out - renderer"] = 1;  // no such pin: the graph refuses
    EXPECT_EQ(RunBuilder(Builder::Quartzite, CameraArgs(CameraQuartzite, VideoFormat_YUY2), graph), 0);
    // YUY2 selects neither decoder nor deinterlacer, so no step fills transform.out before it is
    // rendered. The refused render is the last call: this chain does not go on to replace the
    // renderer, and the still is not reached.
    EXPECT_EQ(graph.calls, (Calls{"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview",
                                  "render transform.out - renderer"}));
    // The failure ends in an alert, unlike a refused Smart Tee render in TransformFilter, which
    // fails silently.
    EXPECT_EQ(graph.alerts, 1);
}

// Garnet's mode builders are sub-builders whose result is not judged: a failure ends the mode's
// branch and the still branch still follows; a failure of the builder's own steps ends it.
TEST(BuilderChains, GarnetModeFailuresEndOnlyTheirBranch) {
    BuilderArgs both = CameraArgs(CameraGarnet, VideoFormat_UYVY);
    // Mode 1 builds both branches, IR first and colour second, so a failure in the first shows
    // whether the second still runs.
    both.irRgbMode = 1;
    RecordingGraph graph;
    // This step comes just before the IR branch is connected to the tee.
    graph.failures[Engine(EngineStep::EVRForRGB)] = 1;
    EXPECT_EQ(RunBuilder(Builder::Garnet, both, graph), 1);
    // None of these means the IR branch stopped at the failed step; the colour render counted
    // below shows that the other branch was built all the same.
    EXPECT_EQ(std::count(graph.calls.begin(), graph.calls.end(), "render tee.out - irsplit"), 0);
    EXPECT_EQ(std::count(graph.calls.begin(), graph.calls.end(), "render tee.out2 - garnetcolour video"), 1);
    // The still comes after both branches, so finding it last shows the builder ran to its end.
    EXPECT_EQ(graph.calls.back(), "render stillpin stillgrabber null video");

    BuilderArgs colour = CameraArgs(CameraGarnet, VideoFormat_UYVY);
    colour.irRgbMode = 2;
    RecordingGraph missingOutput;
    missingOutput.failures["findpin garnetcolour 0 -> colour.out"] = 1;
    // The result stays 1 although no colour picture can be connected, so the alert is the only
    // outward sign of it besides the log.
    EXPECT_EQ(RunBuilder(Builder::Garnet, colour, missingOutput), 1);
    EXPECT_EQ(missingOutput.alerts, 1);  // colour only: the missing output alerts

    RecordingGraph noSplitter;
    // Creating the splitter is the builder's own first step, not part of a mode, so this failure
    // is judged and gives 0.
    noSplitter.failures[Create(FilterClass::IRSplit, "irsplit")] = 1;
    EXPECT_EQ(RunBuilder(Builder::Garnet, both, noSplitter), 0);
    // This message goes through Trace, not TraceFailure, so it is found in traces.
    EXPECT_EQ(noSplitter.traces, (std::vector<std::string>{"Error AddFilter IRTransformFilter....\r\n"}));

    RecordingGraph stillRefused;
    // Adding the still grabber is again one of the builder's own steps: a refusal gives 0 even
    // though both branches were built before it.
    stillRefused.failures["add stillgrabber \"SampleGrabber\""] = 1;
    EXPECT_EQ(RunBuilder(Builder::Garnet, both, stillRefused), 0);
}

TEST(BuilderChains, RhodoniteCreationFailureLogsItsLine) {
    RecordingGraph graph;
    // For Spinel with Y8 this creation is the first step of the chain, so nothing has been added
    // to the graph when it fails.
    graph.failures[Create(FilterClass::Mono8, "transform")] = 1;
    EXPECT_EQ(RunBuilder(Builder::Rhodonite, CameraArgs(CameraSpinel, VideoFormat_Y8), graph), 0);
    EXPECT_EQ(graph.traces, (std::vector<std::string>{"Error creating mono8ds....\r\n"}));
    // Only the refused creation is logged. Going on would mean adding a transform filter that does
    // not exist.
    EXPECT_EQ(graph.calls.size(), 1u);
}

TEST(BuilderChains, NephriteRendererFallBackAndNV12sIgnoredSteps) {
    RecordingGraph graph;
    // NephriteY16 shares the fall-back of the transform builders: one failure, one replacement,
    // one more try from the same pin.
    graph.failures["render transform.out - renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::NephriteY16, CameraArgs(CameraNephrite, VideoFormat_Y16), graph), 1);
    EXPECT_EQ(std::vector<std::string>(graph.calls.end() - 2, graph.calls.end()),
              (Calls{"replace renderer", "render transform.out - renderer"}));

    RecordingGraph nv12;
    // All three preparing steps fail here and the result is still 1, since only the render that
    // follows them is judged.
    nv12.failures["remove renderer"] = 1;
    nv12.failures["remove smarttee"] = 1;
    nv12.failures[Engine(EngineStep::AlternativeRenderer)] = 1;
    EXPECT_EQ(RunBuilder(Builder::NV12_I420, CameraArgs(CameraTopaz, VideoFormat_I420), nv12), 1);
    // The same graph is used again. Its three earlier counts were used up by the first run and are
    // now 0, so in this run the render is the only step that fails, and the result turns to 0.
    nv12.failures["render capturepin - renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::NV12_I420, CameraArgs(CameraTopaz, VideoFormat_I420), nv12), 0);
}

TEST(BuilderChains, OnlyTheNoneBuilderHasNoChain) {
    RecordingGraph graph;
    // Having no chain is a failure with one line in the log. That differs from a builder whose
    // chain has nothing to do for the given camera or format, which makes no calls either but
    // answers 1.
    EXPECT_EQ(RunBuilder(Builder::None, BuilderArgs{}, graph), 0);
    EXPECT_TRUE(graph.calls.empty());
    EXPECT_EQ(graph.failureLines.size(), 1u);
}

// The calls of each part, one after the other.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    // Appending keeps the order within and between the parts, which matters because the joined
    // list is compared position by position: {a, b} and {c} give a, b, c.
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each camera family's graph as its builder is described in words (which filter, which pin into
// which), one case per family and format a user meets, written out here rather than taken from the
// chains: a chain row that renders from the wrong pin or names the wrong filter shows here.
TEST(BuilderChains, EachCameraFamilysGraphAsDescribed) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        Calls expected;
    };
    // The decoder reaches this builder through the filter argument, so the format can stay at the
    // default YUY2 although the case is about MJPG.
    BuilderArgs avi = Args(Node::AviDecompressor, L"AVI Decompressor Filter");
    // The final 1 chooses the path with the Smart Tee, as in the SorethCamera cases above.
    BuilderArgs sorethUyvy = Args(Node::AviDecompressor, L"AVI Decompressor Filter", true, VideoFormat_UYVY, 1);
    BuilderArgs garnetBoth = CameraArgs(CameraGarnet, VideoFormat_UYVY);
    garnetBoth.irRgbMode = 1;
    BuilderArgs garnetColour = CameraArgs(CameraGarnet, VideoFormat_UYVY);
    // Mode 2 leaves out the IR branch, so colour is the only picture.
    garnetColour.irRgbMode = 2;
    // One text for the still branch, because a builder that renders a still does so with the same
    // source, grabber and null renderer.
    const std::string still = "render stillpin stillgrabber null video";
    // mono8ds before the Smart Tee and the deinterlacer after it, into the main renderer.
    const Calls kMono8ThroughSmartTee = {
        Create(FilterClass::Mono8, "transform"), "add transform \"mono8ds\"", "render capturepin - transform video",
        "findpin transform 0 -> transform.out", "render transform.out - smarttee",
        "findpin smarttee 1 -> smarttee.preview", "add deinterlacer \"Zelkor Deinterlace Filter\"",
        "render smarttee.preview - deinterlacer", "findpin deinterlacer 0 -> deinterlacer.out",
        "render deinterlacer.out - renderer"};
    // The Garnet camera's colour branch into the main renderer, and its still.
    const Calls kGarnetColour = {
        Create(FilterClass::GarnetColour, "garnetcolour"), "add garnetcolour \"IRandRGB Transform Filters\"",
        "findpin garnetcolour 0 -> colour.out", "findpin tee 0 -> tee.out2", "render tee.out2 - garnetcolour video",
        Create(FilterClass::Deinterlacer, "deinterlacerRGB"), "add deinterlacerRGB \"Deinterlace Filter for RGB\"",
        "findpin deinterlacerRGB 0 -> deinterlacerRGB.out", "render colour.out - deinterlacerRGB video",
        "render deinterlacerRGB.out - renderer video"};
    // The Garnet builder adds its grabber itself, and has to do so before the render that runs
    // through it.
    const Calls kGarnetStill = {"add stillgrabber \"SampleGrabber\"", still};
    // In Garnet mode 2 the IR splitter is created but not added, because creation comes before the
    // modes part and adding belongs to the IR branch. Garnet keeps its second tee output in
    // tee.out2, while Wulfenite looks up tee.out again for its second branch. Wulfenite renders
    // the still without adding a grabber, unlike Wulfenite_RAW10. Rutile clears the H.264 subtype
    // for each format and looks up the preview pin before the capture pin is connected.
    const Case cases[] = {
        {"MJPG on a camera of the generic transform builder: the AVI decompressor after the Smart Tee",
         Builder::TransformFilter, avi,
         {"add avidec \"AVI Decompressor Filter\"", "render capturepin - smarttee video",
          "findpin smarttee 1 -> smarttee.preview", "render smarttee.preview - avidec", "findpin avidec 0 -> transform.out",
          still, "render transform.out - renderer"}},
        {"Dovran UYVY: the AVI decompressor on the Smart Tee behind the preview grabber", Builder::SorethCamera,
         sorethUyvy,
         {"add avidec \"AVI Decompressor Filter\"", "render grabberout - smarttee video",
          "findpin smarttee 1 -> smarttee.preview", "render smarttee.preview - avidec video", still,
          "render avidec - renderer video"}},
        {"Quartzite UYVY: the deinterlacer on the Smart Tee's preview", Builder::Quartzite,
         CameraArgs(CameraQuartzite, VideoFormat_UYVY),
         {"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview",
          "add deinterlacer \"Zelkor Deinterlace Filter\"", "findpin deinterlacer 0 -> transform.out",
          "render smarttee.preview - deinterlacer video", "render transform.out - renderer", still}},
        {"Magnetite MJPG: the decoder's output found before its input is connected", Builder::Magnetite,
         CameraArgs(CameraMagnetite, VideoFormat_MJPG),
         {"render capturepin - smarttee", "findpin smarttee 1 -> smarttee.preview", "add avidec \"AVI Decompressor\"",
          "findpin avidec 0 -> transform.out", "render smarttee.preview - avidec video", "render transform.out - renderer",
          "add stillgrabber \"SampleGrabber\"", still}},
        {"Spinel Y8: mono8ds before the Smart Tee, the deinterlacer after it", Builder::Rhodonite,
         CameraArgs(CameraSpinel, VideoFormat_Y8),
         Join({kMono8ThroughSmartTee, {still}})},
        {"Dolomite Y8: as the Spinel, with the still grabber added before the still", Builder::RAW10Devices,
         CameraArgs(CameraDolomite, VideoFormat_Y8),
         Join({kMono8ThroughSmartTee, {"add stillgrabber \"SampleGrab\"", still}})},
        {"Garnet mode 1: IR to the IR data window, colour to the main window", Builder::Garnet, garnetBoth,
         Join({{Create(FilterClass::IRSplit, "irsplit"), "add tee \"Infinite Tee Filter\"", "render capturepin - tee",
          "add irsplit \"IRandRGBTransformFilter\"", "findpin irsplit 0 -> transform.out", "findpin tee 0 -> tee.out",
          Engine(EngineStep::EVRForRGB), "render tee.out - irsplit", "add deinterlacer \"Deinterlace Filter for IR\"",
          "findpin deinterlacer 0 -> deinterlacer.out", "render transform.out - deinterlacer",
          "render deinterlacer.out - renderer2 video"}, kGarnetColour, kGarnetStill})},
        {"Garnet mode 2: the colour branch alone", Builder::Garnet, garnetColour,
         Join({{Create(FilterClass::IRSplit, "irsplit"), "add tee \"Infinite Tee Filter\"", "render capturepin - tee"},
               kGarnetColour, kGarnetStill})},
        {"Wulfenite 4440 x 2160: colour to the main window, IR through a deinterlacer to the IR window",
         Builder::Wulfenite, CameraArgs(CameraWulfenite, VideoFormat_Y16),
         {Create(FilterClass::WulfeniteRGB, "rgbview"), "add tee \"Infinite Tee Filter\"", "render capturepin - tee",
          "add rgbview \"RGB TransformFilter\"", "findpin rgbview 0 -> transform.out", "findpin tee 0 -> tee.out",
          Engine(EngineStep::WulfeniteRGBResolution), "render tee.out - rgbview", "render transform.out - renderer video",
          Create(FilterClass::WulfeniteIR, "irview"), "add irview \"IR Transform Filters\"",
          "findpin irview 0 -> ir.out", Engine(EngineStep::EVRForIR), "findpin tee 0 -> tee.out",
          "render tee.out - irview video", Create(FilterClass::Deinterlacer, "deinterlacer"),
          "add deinterlacer \"Deinterlace Filter for IR\"", Engine(EngineStep::WulfeniteIRResolution),
          "render ir.out deinterlacer renderer2 video", still}},
        {"Rutile UYVY: the deinterlacer on the Smart Tee's preview", Builder::RutileUSB,
         CameraArgs(CameraRutile, VideoFormat_UYVY),
         {Engine(EngineStep::ClearH264Subtype), "findpin smarttee 1 -> smarttee.preview",
          "add deinterlacer \"Zelkor Deinterlace Filter\"", "findpin deinterlacer 0 -> transform.out",
          "render capturepin - smarttee", "render smarttee.preview - deinterlacer", "render transform.out - renderer"}},
        {"Rutile MJPG: the AVI decompressor on the Smart Tee's preview", Builder::RutileUSB,
         CameraArgs(CameraRutile, VideoFormat_MJPG),
         {Engine(EngineStep::ClearH264Subtype), "findpin smarttee 1 -> smarttee.preview",
          "add avidec \"AVI Decompressor\"", "findpin avidec 0 -> transform.out", "render capturepin - smarttee",
          "render smarttee.preview - avidec", "render transform.out - renderer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraph graph;
        // No step is made to fail here, so any result other than 1 means the builder itself gave
        // up.
        EXPECT_EQ(RunBuilder(c.builder, c.args, graph), 1);
        // The whole list is compared, so a wrong pin or filter fails the case even when the
        // builder reports success.
        EXPECT_EQ(graph.calls, c.expected);
        EXPECT_EQ(graph.alerts, 0);
    }
}
