// The grabber's queue, buffers and format changes, driven step by step with a stand-in decoder.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "avgrabds/grabber_pipeline.h"
#include "fake_decoder.h"

using namespace avgrabds;
using avgrabds_test::FakeDecoder;
using Bytes = std::vector<uint8_t>;

namespace {

// The frame size the fixture uses: 8 x 4 pixels at two bytes each for YUYV, so 64 bytes.
constexpr int kWidth = 8;
constexpr int kHeight = 4;
constexpr size_t kFrameBytes = kWidth * kHeight * 2;

class Pipeline : public ::testing::Test {
protected:
    Pipeline()
        : pipeline(std::make_unique<FakeDecoder>(&counters), [this] { ++pictureSignals; }) {
        EXPECT_EQ(pipeline.OpenDecoder(InputCodec::Mjpeg, kWidth, kHeight), DecoderOpenResult::Opened);
        pipeline.SetOutputFormat(kWidth, kHeight);
    }
    bool Queue(Bytes b) { return pipeline.QueueSample(b.data(), b.size()); }
    // Gives an empty vector unless a whole 64-byte frame was copied, so a partial copy looks the
    // same as no frame. Any 0xEE left in a result is a byte the copy never wrote.
    Bytes Newest() {
        Bytes out(kFrameBytes, 0xEE);
        if (pipeline.CopyNewestFrame(out.data(), out.size()) != out.size()) return {};
        return out;
    }

    // The counters and the signal count are declared before the pipeline, whose decoder and
    // callback point at them: they are built first and destroyed last.
    FakeDecoder::Counters counters;
    int pictureSignals = 0;
    GrabberPipeline pipeline;
};

// Recognised only as a longer run: its first five bytes alone queue like any other sample.
const Bytes kIntraDelimiter = {0x00, 0x00, 0x00, 0x01, 0x09, 0x10, 0x00, 0x00, 0x00, 0x01, 0x65};

}  // namespace

// A sample passes through three stages before it can be copied: queued, decoded, converted. The
// picture callback fires at the second, which is where the filter wakes its converter.
TEST_F(Pipeline, NoFrameBeforeTheFirstConversion) {
    EXPECT_TRUE(Newest().empty());
    ASSERT_TRUE(Queue({7, 1, 2}));
    EXPECT_TRUE(Newest().empty());  // queued, not decoded
    pipeline.DecodeQueued();
    EXPECT_EQ(pictureSignals, 1);
    EXPECT_TRUE(Newest().empty());  // decoded, not converted
    pipeline.ConvertNewest();
    EXPECT_EQ(Newest(), Bytes(kFrameBytes, 7));
}

TEST_F(Pipeline, OneWakeDecodesEverySampleQueuedSinceTheLast) {
    // Several signals of an auto-reset event wake the decoder once: nothing may stay behind.
    for (uint8_t i = 1; i <= 5; ++i) ASSERT_TRUE(Queue({i}));
    EXPECT_EQ(pipeline.QueuedSamples(), 5u);
    pipeline.DecodeQueued();
    EXPECT_EQ(pipeline.QueuedSamples(), 0u);
    EXPECT_EQ(counters.decodes, 5);
    // The callback comes once per picture, not once per DecodeQueued call. Five signals then need
    // just one conversion, which takes the last picture.
    EXPECT_EQ(pictureSignals, 5);
    pipeline.ConvertNewest();
    EXPECT_EQ(Newest(), Bytes(kFrameBytes, 5));  // the newest picture is shown
}

TEST_F(Pipeline, IntraDelimiterDropsTheSamplesWaitingBeforeIt) {
    ASSERT_TRUE(Queue({1}));
    ASSERT_TRUE(Queue({2}));
    ASSERT_TRUE(Queue(kIntraDelimiter));
    // The count falls from 2 to 1: both waiting samples are gone and the delimiter sample itself
    // is queued. The fixture's decoder is open for MJPEG, so the drop does not depend on the
    // codec.
    EXPECT_EQ(pipeline.QueuedSamples(), 1u);
    ASSERT_TRUE(Queue({3}));
    EXPECT_EQ(pipeline.QueuedSamples(), 2u);
    // Five bytes of the same start are no delimiter.
    ASSERT_TRUE(Queue(Bytes(kIntraDelimiter.begin(), kIntraDelimiter.begin() + 5)));
    EXPECT_EQ(pipeline.QueuedSamples(), 3u);
}

TEST_F(Pipeline, SamplesThatGiveNoPictureLeaveTheLastFrame) {
    ASSERT_TRUE(Queue({9}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    ASSERT_TRUE(Queue({0}));  // the stand-in gives no picture for a 0
    // An empty sample is accepted into the queue, but like the 0 it must produce no picture and no
    // signal.
    ASSERT_TRUE(Queue({}));
    pipeline.DecodeQueued();
    EXPECT_EQ(pictureSignals, 1);
    // With no new picture to convert, this call must leave the frame of 9s readable.
    pipeline.ConvertNewest();
    EXPECT_EQ(Newest(), Bytes(kFrameBytes, 9));
}

TEST_F(Pipeline, OutputFormatEmptiesTheQueueAndHidesTheOldFrame) {
    ASSERT_TRUE(Queue({4}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    ASSERT_FALSE(Newest().empty());
    ASSERT_TRUE(Queue({5}));
    // A negative height counts by its size: 16 x 4 pixels at two bytes give 128 bytes, twice the
    // fixture's frame. The decoder stays open at 8 x 4, so only the output side changes.
    pipeline.SetOutputFormat(kWidth * 2, -kHeight);
    EXPECT_EQ(pipeline.QueuedSamples(), 0u);
    EXPECT_FALSE(pipeline.FrameReady());
    pipeline.ConvertNewest();  // nothing decoded at the new size yet
    EXPECT_FALSE(pipeline.FrameReady());
    ASSERT_TRUE(Queue({6}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    Bytes out(kFrameBytes * 2, 0xEE);
    ASSERT_EQ(pipeline.CopyNewestFrame(out.data(), out.size()), out.size());
    EXPECT_EQ(out, Bytes(kFrameBytes * 2, 6));
}

TEST_F(Pipeline, CopyNeverPassesTheDestination) {
    ASSERT_TRUE(Queue({3}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    Bytes small(10, 0xEE);
    // A short destination gets the start of the frame, and the return value is the number of bytes
    // written, here 4 of 64.
    ASSERT_EQ(pipeline.CopyNewestFrame(small.data(), 4), 4u);
    EXPECT_EQ(small, (Bytes{3, 3, 3, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(pipeline.CopyNewestFrame(nullptr, 10), 0u);
}

// The filter depends on this reuse: CreateRenderingThread releases the pipeline before it starts
// the threads, without setting the output size again.
TEST_F(Pipeline, ReleaseFreesEverything) {
    ASSERT_TRUE(Queue({2}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    ASSERT_TRUE(Queue({3}));
    pipeline.Release();
    EXPECT_EQ(pipeline.QueuedSamples(), 0u);
    EXPECT_FALSE(pipeline.FrameReady());
    // Usable again afterwards at the same size.
    ASSERT_TRUE(Queue({8}));
    pipeline.DecodeQueued();
    pipeline.ConvertNewest();
    EXPECT_EQ(Newest(), Bytes(kFrameBytes, 8));
}

TEST(PipelineWithoutOutput, DropsSamplesUntilAnOutputSizeIsSet) {
    FakeDecoder::Counters counters;
    GrabberPipeline pipeline(std::make_unique<FakeDecoder>(&counters), nullptr);
    pipeline.OpenDecoder(InputCodec::H264, 8, 4);
    const uint8_t sample[] = {1};
    // Queueing succeeds even with no output size. The sample is discarded later by DecodeQueued,
    // which empties the queue without calling the decoder.
    ASSERT_TRUE(pipeline.QueueSample(sample, 1));
    pipeline.DecodeQueued();
    EXPECT_EQ(counters.decodes, 0);
    EXPECT_EQ(pipeline.QueuedSamples(), 0u);
    pipeline.ConvertNewest();
    EXPECT_FALSE(pipeline.FrameReady());
}
