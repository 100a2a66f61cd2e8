// The builders' chains and their executor, run against a recording graph: the steps each builder
// takes, in order, and what a failed step does (fail, go on, remember; the codec alert; the
// renderer fall-back).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "capture_core/builder_chains.h"

using namespace capture;

namespace {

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
        default: return "?";
    }
}

std::string Narrow(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w) s += static_cast<char>(*w);
    return s;
}

// Logs every call; a call whose text is in `failures` answers E_FAIL.
class RecordingGraph : public GraphOps {
public:
    std::vector<std::string> calls;
    std::map<std::string, int> failures;  // call text -> how many times it fails
    int alerts = 0;
    std::vector<std::string> failureLines;
    std::vector<std::string> traces;

    int32_t Answer(const std::string& call) {
        calls.push_back(call);
        auto it = failures.find(call);
        if (it != failures.end() && it->second > 0) {
            --it->second;
            return static_cast<int32_t>(0x80004005u);
        }
        return 0;
    }
    int32_t AddFilter(Node f, const wchar_t* name) override {
        return Answer(std::string("add ") + NodeName(f) + " \"" + Narrow(name) + "\"");
    }
    int32_t RemoveFilter(Node f) override { return Answer(std::string("remove ") + NodeName(f)); }
    int32_t FindPin(Node f, int index, Node slot) override {
        return Answer(std::string("findpin ") + NodeName(f) + " " + std::to_string(index) + " -> " + NodeName(slot));
    }
    int32_t Render(Node s, Node m, Node d, bool video) override {
        return Answer(std::string("render ") + NodeName(s) + " " + NodeName(m) + " " + NodeName(d) + (video ? " video" : ""));
    }
    int32_t ReplaceRenderer() override { return Answer("replace renderer"); }
    int32_t StartRenderingThread() override { return Answer("start rendering thread"); }
    void ReleasePin(Node slot) override { calls.push_back(std::string("release ") + NodeName(slot)); }
    void SendAlert() override { ++alerts; }
    void Trace(const wchar_t* text) override { traces.push_back(Narrow(text)); }
    void TraceFailure(const wchar_t* builder, const wchar_t* step, int32_t) override {
        failureLines.push_back(Narrow(builder) + ": " + Narrow(step));
    }
};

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

TEST(BuilderChains, EachBuilderTakesItsSteps) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        Calls expected;
    };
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
        RecordingGraph graph;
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
    EXPECT_EQ(graph.traces, (std::vector<std::string>{
                                "----Building the Graph for Transform Filter.Also, add filter after SmartTee---- \n",
                                "----Building the Graph for Custom Transform Filter ---- \n"}));
}

TEST(BuilderChains, FailedStepsAndAlerts) {
    struct Case {
        const char* what;
        Builder builder;
        BuilderArgs args;
        std::string failing;
        int result;
        int alerts;
        size_t callsMade;
    };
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
        graph.failures[c.failing] = 1;
        EXPECT_EQ(RunBuilder(c.builder, c.args, graph), c.result);
        EXPECT_EQ(graph.alerts, c.alerts);
        EXPECT_EQ(graph.calls.size(), c.callsMade);
        EXPECT_FALSE(graph.failureLines.empty());
    }
}

TEST(BuilderChains, RendererFallBackRendersTheSameSourceAgain) {
    RecordingGraph graph;
    graph.failures["render transform.out - renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::TransformFilter, Args(Node::Transform, L"mono16ds"), graph), 1);
    ASSERT_GE(graph.calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(graph.calls.end() - 3, graph.calls.end()),
              (Calls{"render transform.out - renderer", "replace renderer", "render transform.out - renderer"}));

    RecordingGraph twice;
    twice.failures["render smarttee.preview - renderer"] = 2;
    EXPECT_EQ(RunBuilder(Builder::CustomTransformFilter, Args(Node::Transform, L"mono8ds"), twice), 0);
    EXPECT_EQ(twice.calls.back(), "render smarttee.preview - renderer");

    RecordingGraph noAlternative;
    noAlternative.failures["render transform.out - renderer"] = 1;
    noAlternative.failures["replace renderer"] = 1;
    EXPECT_EQ(RunBuilder(Builder::TransformFilter, Args(Node::Transform, L"mono16ds"), noAlternative), 0);
    EXPECT_EQ(noAlternative.calls.back(), "replace renderer");
}

TEST(BuilderChains, BuildersWithoutAChainFailWithATrace) {
    for (Builder b : {Builder::NephriteY16, Builder::Quartzite, Builder::Magnetite, Builder::Rhodonite,
                      Builder::RAW10Devices, Builder::Garnet, Builder::Wulfenite, Builder::Wulfenite_RAW10,
                      Builder::RutileUSB, Builder::NV12_I420}) {
        RecordingGraph graph;
        EXPECT_EQ(RunBuilder(b, BuilderArgs{}, graph), 0);
        EXPECT_TRUE(graph.calls.empty());
        ASSERT_EQ(graph.failureLines.size(), 1u);
        EXPECT_EQ(graph.failureLines[0].rfind(Narrow(BuilderName(b)), 0), 0u);
    }
}
