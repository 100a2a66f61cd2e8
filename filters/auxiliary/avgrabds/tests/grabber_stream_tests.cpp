// avgrabds in Wine's filter graph manager with the cross-built FFmpeg: types it takes and offers,
// the committed MJPEG and H.264 streams decoded into the pictures Debian's ffmpeg decodes from
// the same bytes, the callback on every sample, and the threads stopped and format checks made
// while samples flow.
#include <gtest/gtest.h>

#include <dshow.h>
#include <vfwmsgs.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "fixture_streams.h"
#include "grabber_filter.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_testing/dshow_helpers.h"

using namespace ostrel::aux;
using ostrel::ComPtr;
using ostrel::testing::OneFilterGraph;
using ostrel::testing::OwnedMediaType;
using avgrabds_test::Bytes;
using avgrabds_test::FixtureStream;
using ostrel::testing::CapturedSample;
using ostrel::testing::PushFrame;

namespace {

constexpr REFERENCE_TIME kFramePeriod = 333333;

// A disturbed stream keeps this many samples for the recovery after the disturbance has ended:
// the two intra pictures it takes (an intra picture comes every fourth sample), then four more
// periods of pictures that must all be whole.
constexpr size_t kRecoverySamples = 8 + 16;
// The pace of those samples: the grabber's restarted threads are scheduled on a loaded machine too.
constexpr DWORD kRecoveryPauseMs = 4;

// What the packet callback saw; a plain function, as the host registers.
struct CallbackLog {
    std::mutex lock;
    std::vector<Bytes> samples;
    DWORD pauseMs = 0;  // paces the stream: the decoder keeps up with it
    // In a disturbed run the stream waits before the sample `gate` until the disturbance has
    // ended (disturbanceEnded, a manual-reset event), so the recovery always has its samples.
    size_t gate = SIZE_MAX;
    HANDLE disturbanceEnded = nullptr;
};
CallbackLog g_log;
void RecordSample(const char* data, int length) {
    HANDLE wait = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_log.lock);
        if (g_log.samples.size() == g_log.gate) wait = g_log.disturbanceEnded;
    }
    if (wait) WaitForSingleObject(wait, 30000);  // bounded: a disturbance that hangs fails the test
    DWORD pause = 0;
    {
        std::lock_guard<std::mutex> guard(g_log.lock);
        pause = g_log.samples.size() >= g_log.gate ? std::max(g_log.pauseMs, kRecoveryPauseMs) : g_log.pauseMs;
        g_log.samples.emplace_back(data, data + length);
    }
    if (pause) Sleep(pause);
}
void ResetLog(DWORD pauseMs, size_t gate = SIZE_MAX, HANDLE disturbanceEnded = nullptr) {
    std::lock_guard<std::mutex> guard(g_log.lock);
    g_log.samples.clear();
    g_log.pauseMs = pauseMs;
    g_log.gate = gate;
    g_log.disturbanceEnded = disturbanceEnded;
}

FixtureStream Load(const char* name, const char* extension) {
    return avgrabds_test::LoadFixture(AVGRABDS_FIXTURES, name, extension);
}

// The filter as its library's class table makes it, with the host's control interface.
struct Grabber {
    Grabber() {
        HRESULT hr = S_OK;
        object = static_cast<CFFMPEGGrabberFilter*>(CFFMPEGGrabberFilter::CreateInstance(nullptr, &hr));
        if (object) {
            object->NonDelegatingQueryInterface(IID_IBaseFilter, filter.PutVoid());
            object->NonDelegatingRelease();  // the creator's reference: the filter's is ours
        }
        if (filter) filter->QueryInterface(IID_FFMPEGGrabberControl, control.PutVoid());
    }
    CFFMPEGGrabberFilter* object = nullptr;
    ComPtr<IBaseFilter> filter;
    ComPtr<FFMPEGGrabberControl> control;
};

OwnedMediaType CompressedType(const GUID& subtype, LONG width, LONG height) {
    return ostrel::testing::NewVideoType(subtype, width, height, subtype == kSubtypeH264 ? 12 : 16, subtype.Data1,
                                         static_cast<DWORD>(width * (height < 0 ? -height : height) * 2));
}

std::vector<PushFrame> Frames(const std::vector<Bytes>& samples, size_t rounds) {
    std::vector<PushFrame> frames;
    for (size_t r = 0; r < rounds; ++r) {
        for (const Bytes& s : samples) {
            frames.push_back(ostrel::testing::TimedFrame(s, static_cast<REFERENCE_TIME>(frames.size()) * kFramePeriod,
                                                         kFramePeriod));
        }
    }
    return frames;
}

bool IsOneOf(const Bytes& frame, const std::vector<Bytes>& expected) {
    return std::find(expected.begin(), expected.end(), frame) != expected.end();
}

class Stream : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace

TEST_F(Stream, InputTypes) {
    Grabber g;
    ASSERT_TRUE(g.object);
    struct Row {
        const char* what;
        AM_MEDIA_TYPE* type;
        HRESULT expected;
    };
    OwnedMediaType mjpg = CompressedType(MEDIASUBTYPE_MJPG, 640, 480);
    OwnedMediaType h264 = CompressedType(kSubtypeH264, 1920, -1080);
    OwnedMediaType yuy2 = ostrel::testing::VideoType(MEDIASUBTYPE_YUY2, 640, 480, 16);
    OwnedMediaType rgb = ostrel::testing::VideoType(MEDIASUBTYPE_RGB24, 640, 480, 24);
    OwnedMediaType shortBlock = CompressedType(MEDIASUBTYPE_MJPG, 640, 480);
    shortBlock->cbFormat = 87;
    OwnedMediaType audio = CompressedType(MEDIASUBTYPE_MJPG, 640, 480);
    audio->majortype = MEDIATYPE_Audio;
    OwnedMediaType otherFormat = CompressedType(kSubtypeH264, 640, 480);
    otherFormat->formattype = FORMAT_VideoInfo2;
    const Row rows[] = {
        {"MJPG", mjpg.Get(), S_OK},
        {"H264 bottom-up", h264.Get(), S_OK},
        {"YUY2", yuy2.Get(), VFW_E_TYPE_NOT_ACCEPTED},
        {"RGB24", rgb.Get(), VFW_E_TYPE_NOT_ACCEPTED},
        {"MJPG, 87-byte format block", shortBlock.Get(), VFW_E_TYPE_NOT_ACCEPTED},
        {"audio", audio.Get(), VFW_E_TYPE_NOT_ACCEPTED},
        {"H264, VIDEOINFOHEADER2", otherFormat.Get(), VFW_E_TYPE_NOT_ACCEPTED},
    };
    for (const Row& row : rows) {
        ostrel::dshow::MediaType mt(*row.type);
        EXPECT_EQ(g.object->CheckInputType(&mt), row.expected) << row.what;
    }
}

TEST_F(Stream, OffersYuy2OfTheInputSizeAndSizesBuffersByIt) {
    Grabber g;
    ASSERT_TRUE(g.object);
    ALLOCATOR_PROPERTIES props = {};
    EXPECT_EQ(g.object->DecideBufferSize(reinterpret_cast<IMemAllocator*>(1), &props), E_UNEXPECTED);
    // A bottom-up input keeps its sign; the size counts rows either way.
    OwnedMediaType type = CompressedType(MEDIASUBTYPE_MJPG, 48, -32);
    OneFilterGraph graph(g.filter.Get(), *type, {});
    ASSERT_EQ(graph.ConnectInput(), S_OK);
    ostrel::dshow::MediaType offered;
    ASSERT_EQ(g.object->GetMediaType(0, &offered), S_OK);
    EXPECT_EQ(offered.subtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(offered.lSampleSize, 48u * 32u * 2u);
    EXPECT_FALSE(offered.bTemporalCompression);
    const VIDEOINFOHEADER* vih = offered.VideoInfo();
    ASSERT_NE(vih, nullptr);
    EXPECT_EQ(vih->bmiHeader.biHeight, -32);
    EXPECT_EQ(vih->bmiHeader.biBitCount, 16);
    EXPECT_EQ(vih->bmiHeader.biCompression, kFourccYuy2);
    EXPECT_EQ(vih->bmiHeader.biSizeImage, 48u * 32u * 2u);
    ostrel::dshow::MediaType none;
    EXPECT_EQ(g.object->GetMediaType(1, &none), VFW_S_NO_MORE_ITEMS);
    EXPECT_EQ(g.object->GetMediaType(-1, &none), E_INVALIDARG);
    ASSERT_EQ(graph.ConnectOutput(), S_OK);
    EXPECT_EQ(graph.SinkAllocator().cbBuffer, 48 * 32 * 2);
}

TEST_F(Stream, OutputBuffersSmallerThanTheInputsAreRefused) {
    Grabber g;
    OwnedMediaType type = CompressedType(MEDIASUBTYPE_MJPG, 48, 32);
    OneFilterGraph graph(g.filter.Get(), *type, Frames({Bytes(48 * 32 * 2 + 1, 0xFF)}, 1));
    ASSERT_EQ(graph.ConnectInput(), S_OK);
    EXPECT_TRUE(FAILED(graph.ConnectOutput()));
}

namespace {

struct StreamCase {
    const char* name;
    const char* extension;
    GUID subtype;
};

class DecodedStream : public Stream, public ::testing::WithParamInterface<StreamCase> {};

size_t LoggedSamples() {
    std::lock_guard<std::mutex> guard(g_log.lock);
    return g_log.samples.size();
}

// Waits until the callback has seen n samples (the stream's own clock, whatever the machine's
// speed).
void WaitForInputs(size_t n) {
    while (LoggedSamples() < n) Sleep(1);
}

// Runs the stream (rounds times over) through a fresh grabber with its threads, paced by the
// callback, with whileRunning on a thread of its own meanwhile (the stream waits for it before its
// last kRecoverySamples samples). The callback must see every sample; every output is stamped
// with its input's times.
// An undisturbed run delivers one output for every input from the first converted frame on, each
// a picture ffmpeg decoded. A disturbed one may show damaged pictures while samples are dropped,
// but from the first intra picture after the disturbance on, ffmpeg's pictures again.
void RunAndCheck(const StreamCase& c, size_t rounds, DWORD pauseMs,
                 std::function<void(Grabber&, size_t inputs)> whileRunning) {
    const FixtureStream s = Load(c.name, c.extension);
    ASSERT_FALSE(s.samples.empty());
    Grabber g;
    ASSERT_TRUE(g.control);
    const std::vector<PushFrame> frames = Frames(s.samples, rounds);
    if (whileRunning) {
        // The disturbances wait for at most half the stream, which must come before the gate.
        ASSERT_GE(frames.size(), 2 * kRecoverySamples);
    }
    const size_t gate = whileRunning ? frames.size() - kRecoverySamples : SIZE_MAX;
    const std::unique_ptr<void, decltype(&CloseHandle)> event(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
    HANDLE disturbanceEnded = event.get();
    ASSERT_TRUE(disturbanceEnded);
    ResetLog(pauseMs, gate, disturbanceEnded);
    ASSERT_EQ(g.control->SetCallBack(RecordSample), S_OK);
    g.control->CreateRenderingThread();
    OwnedMediaType type = CompressedType(c.subtype, s.width, s.height);
    OneFilterGraph graph(g.filter.Get(), *type, frames);
    ASSERT_EQ(graph.ConnectInput(), S_OK);
    ASSERT_EQ(graph.ConnectOutput(), S_OK);
    std::thread side;
    size_t inputsBeforeSideEnded = 0;
    if (whileRunning) {
        side = std::thread([&] {
            whileRunning(g, frames.size());
            inputsBeforeSideEnded = LoggedSamples();
            SetEvent(disturbanceEnded);
        });
    }
    EXPECT_TRUE(graph.Run(60000));
    if (side.joinable()) side.join();
    g.control->StopRenderingThread();

    {
        std::lock_guard<std::mutex> guard(g_log.lock);
        ASSERT_EQ(g_log.samples.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(g_log.samples[i] == frames[i].data) << i;
    }
    const std::vector<CapturedSample> out = graph.sinkObject->Samples();
    ASSERT_FALSE(out.empty());
    // The disturbance ended with stream enough left to show the recovery (the stream waited for it).
    ASSERT_LE(inputsBeforeSideEnded, gate);
    // An intra picture comes every fourth sample; two of them after the disturbance, every
    // picture shown is whole again.
    const size_t recovered = inputsBeforeSideEnded == 0 ? 0 : inputsBeforeSideEnded + 8;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t input = static_cast<size_t>(out[i].start / kFramePeriod);
        EXPECT_EQ(out[i].start % kFramePeriod, 0) << "output " << i;
        if (i > 0) {
            EXPECT_GT(out[i].start, out[i - 1].start) << "output " << i;
        }
        EXPECT_EQ(out[i].actualLength, s.width * s.height * 2);
        if (input >= recovered) {
            EXPECT_TRUE(IsOneOf(out[i].data, s.frames)) << "output " << i << " of input " << input;
        }
    }
    // Decoding goes on: the pictures shown keep changing after the disturbance.
    std::vector<Bytes> shownLater;
    for (const CapturedSample& o : out) {
        if (static_cast<size_t>(o.start / kFramePeriod) >= recovered && !IsOneOf(o.data, shownLater)) {
            shownLater.push_back(o.data);
        }
    }
    if (whileRunning) {
        EXPECT_GE(shownLater.size(), 2u);
    }
    const size_t firstInput = static_cast<size_t>(out.front().start / kFramePeriod);
    const size_t lastInput = static_cast<size_t>(out.back().start / kFramePeriod);
    EXPECT_EQ(lastInput, frames.size() - 1);
    if (!whileRunning) {
        EXPECT_EQ(out.size(), frames.size() - firstInput);
    }
}

}  // namespace

TEST_P(DecodedStream, PicturesAreFFmpegsAndEverySampleReachesTheCallback) {
    RunAndCheck(GetParam(), 3, 2, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Streams, DecodedStream,
                         ::testing::Values(StreamCase{"mjpeg422", "mjpeg", MEDIASUBTYPE_MJPG},
                                           StreamCase{"mjpeg420", "mjpeg", MEDIASUBTYPE_MJPG},
                                           StreamCase{"h264", "h264", kSubtypeH264}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST_F(Stream, WithoutItsThreadsTheGrabberOnlyCallsBack) {
    // No output before the first converted frame, and no queue nothing would ever empty.
    const FixtureStream s = Load("mjpeg422", "mjpeg");
    Grabber g;
    ResetLog(0);
    ASSERT_EQ(g.control->SetCallBack(RecordSample), S_OK);
    OwnedMediaType type = CompressedType(MEDIASUBTYPE_MJPG, s.width, s.height);
    const std::vector<PushFrame> frames = Frames(s.samples, 4);
    OneFilterGraph graph(g.filter.Get(), *type, frames);
    ASSERT_EQ(graph.ConnectInput(), S_OK);
    ASSERT_EQ(graph.ConnectOutput(), S_OK);
    EXPECT_TRUE(graph.Run());
    EXPECT_EQ(graph.sourceObject->Delivered(), frames.size());  // Receive answered S_OK throughout
    EXPECT_EQ(graph.sinkObject->SampleCount(), 0u);
    EXPECT_EQ(g.object->QueuedSamples(), 0u);
    std::lock_guard<std::mutex> guard(g_log.lock);
    EXPECT_EQ(g_log.samples.size(), frames.size());
}

TEST_F(Stream, StoppingTheThreadsTwiceWhileSamplesFlowIsHarmless) {
    RunAndCheck({"h264", "h264", kSubtypeH264}, 8, 1, [](Grabber& g, size_t inputs) {
        WaitForInputs(inputs / 4);
        g.control->StopRenderingThread();
        g.control->StopRenderingThread();
        EXPECT_FALSE(g.object->ThreadsRunning());
        g.control->CreateRenderingThread();
        EXPECT_TRUE(g.object->ThreadsRunning());
    });
}

TEST_F(Stream, FormatChecksWhileRunningAreSafe) {
    // Each input check reopens the decoder and each output check frees the frame buffers, while
    // the decoder and converter threads work in them.
    RunAndCheck({"h264", "h264", kSubtypeH264}, 30, 1, [](Grabber& g, size_t inputs) {
        ComPtr<IPin> in = ostrel::testing::FirstPin(g.filter.Get(), PINDIR_INPUT);
        ComPtr<IPin> out = ostrel::testing::FirstPin(g.filter.Get(), PINDIR_OUTPUT);
        AM_MEDIA_TYPE inType = {}, outType = {};
        ASSERT_EQ(in->ConnectionMediaType(&inType), S_OK);
        ASSERT_EQ(out->ConnectionMediaType(&outType), S_OK);
        OwnedMediaType mjpg = CompressedType(MEDIASUBTYPE_MJPG, 48, 32);
        WaitForInputs(inputs / 8);
        for (int i = 0; LoggedSamples() < inputs / 2; ++i) {
            EXPECT_EQ(in->QueryAccept(i % 3 ? &inType : mjpg.Get()), S_OK);
            EXPECT_EQ(out->QueryAccept(&outType), S_OK);
        }
        // The connected types again last, so the stream ends as it runs.
        EXPECT_EQ(in->QueryAccept(&inType), S_OK);
        ostrel::dshow::FreeMediaTypeContents(inType);
        ostrel::dshow::FreeMediaTypeContents(outType);
    });
}

TEST_F(Stream, ASecondGrabberLeavesTheFirstOneDecoding) {
    RunAndCheck({"mjpeg422", "mjpeg", MEDIASUBTYPE_MJPG}, 8, 1, [](Grabber&, size_t inputs) {
        WaitForInputs(inputs / 4);
        Grabber second;
        EXPECT_TRUE(second.control);
        OwnedMediaType type = CompressedType(MEDIASUBTYPE_MJPG, 48, 32);
        ostrel::dshow::MediaType mt(*type);
        EXPECT_EQ(second.object->CheckInputType(&mt), S_OK);
    });
}

TEST_F(Stream, StopRenderingThreadAlwaysReturns) {
    // A stop right after a start may come before the threads first run; and the wake events are
    // named, so another grabber's thread may take the wake a stop sends. Neither may keep the
    // stop waiting.
    Grabber other;
    other.control->CreateRenderingThread();
    Grabber g;
    ASSERT_TRUE(g.control);
    for (int i = 0; i < 200; ++i) {
        g.control->CreateRenderingThread();
        EXPECT_TRUE(g.object->ThreadsRunning());
        g.control->StopRenderingThread();
        EXPECT_FALSE(g.object->ThreadsRunning());
    }
    other.control->StopRenderingThread();
}
