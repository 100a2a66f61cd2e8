// libavcodec through the pipeline, one sample at a time: every picture of the committed MJPEG and
// H.264 streams comes out equal to what Debian's ffmpeg decoded from the same bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "avgrabds/grabber_pipeline.h"
#include "fixture_streams.h"

using namespace avgrabds;
using avgrabds_test::Bytes;
using avgrabds_test::FixtureStream;
using avgrabds_test::LoadFixture;

namespace {

FixtureStream Load(const char* name, const char* extension) {
    return LoadFixture(AVGRABDS_FIXTURES, name, extension);
}

// Feeds each sample and returns the frame shown after it (empty when none is ready).
std::vector<Bytes> DecodeOneByOne(GrabberPipeline& pipeline, const FixtureStream& s) {
    std::vector<Bytes> shown;
    for (const Bytes& sample : s.samples) {
        EXPECT_TRUE(pipeline.QueueSample(sample.data(), sample.size()));
        pipeline.DecodeQueued();
        pipeline.ConvertNewest();
        Bytes frame(static_cast<size_t>(s.width * s.height * 2));
        if (pipeline.CopyNewestFrame(frame.data(), frame.size()) != frame.size()) frame.clear();
        shown.push_back(frame);
    }
    return shown;
}

struct StreamCase {
    const char* name;
    const char* extension;
    InputCodec codec;
};

class DecodesLikeFFmpeg : public ::testing::TestWithParam<StreamCase> {};

}  // namespace

TEST_P(DecodesLikeFFmpeg, EveryPicture) {
    const StreamCase c = GetParam();
    const FixtureStream s = Load(c.name, c.extension);
    ASSERT_FALSE(s.samples.empty());
    ASSERT_EQ(s.frames.size(), s.samples.size());  // one picture per sample, no delay
    GrabberPipeline pipeline(CreateFFmpegDecoder(), nullptr);
    ASSERT_EQ(pipeline.OpenDecoder(c.codec, s.width, s.height), DecoderOpenResult::Opened);
    pipeline.SetOutputFormat(s.width, s.height);
    const std::vector<Bytes> shown = DecodeOneByOne(pipeline, s);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == s.frames[i]) << "picture " << i;
}

INSTANTIATE_TEST_SUITE_P(Streams, DecodesLikeFFmpeg,
                         ::testing::Values(StreamCase{"mjpeg422", "mjpeg", InputCodec::Mjpeg},
                                           // 4:2:0 MJPEG is packed by its own layout, not as 4:2:2
                                           StreamCase{"mjpeg420", "mjpeg", InputCodec::Mjpeg},
                                           StreamCase{"h264", "h264", InputCodec::H264}),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(FFmpegDecoder, BadSamplesGiveNoPictureAndTheStreamGoesOn) {
    const FixtureStream s = Load("h264", "h264");
    ASSERT_EQ(s.samples.size(), 8u);
    GrabberPipeline pipeline(CreateFFmpegDecoder(), nullptr);
    ASSERT_EQ(pipeline.OpenDecoder(InputCodec::H264, s.width, s.height), DecoderOpenResult::Opened);
    pipeline.SetOutputFormat(s.width, s.height);
    // A P picture without its IDR, a truncated IDR and garbage: no frame, no crash.
    const Bytes& idr = s.samples[0];
    for (const Bytes& bad : {s.samples[1], Bytes(idr.begin(), idr.begin() + 30), Bytes(500, 0xA5), Bytes{}}) {
        ASSERT_TRUE(pipeline.QueueSample(bad.data(), bad.size()));
        pipeline.DecodeQueued();
        pipeline.ConvertNewest();
    }
    EXPECT_FALSE(pipeline.FrameReady());
    // From the next IDR picture on, every picture is ffmpeg's again.
    for (size_t i = 4; i < 8; ++i) {
        ASSERT_TRUE(pipeline.QueueSample(s.samples[i].data(), s.samples[i].size()));
        pipeline.DecodeQueued();
        pipeline.ConvertNewest();
        Bytes frame(s.frames[i].size());
        ASSERT_EQ(pipeline.CopyNewestFrame(frame.data(), frame.size()), frame.size());
        EXPECT_TRUE(frame == s.frames[i]) << i;
    }
}

TEST(FFmpegDecoder, PictureOfAnotherSizeThanTheOutputIsNotShown) {
    const FixtureStream s = Load("mjpeg422", "mjpeg");
    ASSERT_FALSE(s.samples.empty());
    for (const auto& size : {std::pair<int, int>{32, 32}, {64, 48}, {48, 16}}) {
        GrabberPipeline pipeline(CreateFFmpegDecoder(), nullptr);
        ASSERT_EQ(pipeline.OpenDecoder(InputCodec::Mjpeg, s.width, s.height), DecoderOpenResult::Opened);
        pipeline.SetOutputFormat(size.first, size.second);
        ASSERT_TRUE(pipeline.QueueSample(s.samples[0].data(), s.samples[0].size()));
        pipeline.DecodeQueued();
        pipeline.ConvertNewest();
        EXPECT_FALSE(pipeline.FrameReady()) << size.first << "x" << size.second;
    }
}

TEST(FFmpegDecoder, ReopeningWhileTheDecoderThreadRunsIsSafe) {
    // A format check reopens the decoder; the decoder thread may be inside a decode then.
    const FixtureStream s = Load("h264", "h264");
    ASSERT_FALSE(s.samples.empty());
    GrabberPipeline pipeline(CreateFFmpegDecoder(), nullptr);
    ASSERT_EQ(pipeline.OpenDecoder(InputCodec::H264, s.width, s.height), DecoderOpenResult::Opened);
    pipeline.SetOutputFormat(s.width, s.height);
    std::atomic<bool> running{true};
    std::thread decoder([&] {
        while (running) {
            pipeline.DecodeQueued();
            pipeline.ConvertNewest();
        }
    });
    for (int round = 0; round < 40; ++round) {
        for (const Bytes& sample : s.samples) ASSERT_TRUE(pipeline.QueueSample(sample.data(), sample.size()));
        EXPECT_EQ(pipeline.OpenDecoder(round % 2 ? InputCodec::Mjpeg : InputCodec::H264, s.width, s.height),
                  DecoderOpenResult::Opened);
        if (round % 5 == 0) pipeline.SetOutputFormat(s.width, s.height);
    }
    running = false;
    decoder.join();
}
