// The pipeline between real threads: the streaming thread queues and copies, the decoder and
// converter threads run their loops, and a fourth thread keeps reopening the decoder and changing
// the output size, as a format check or reconnection may while the graph runs. Built with
// AddressSanitizer and with ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "avgrabds/grabber_pipeline.h"
#include "avgrabds/worker_loop.h"
#include "fake_decoder.h"
#include "test_event.h"

using namespace avgrabds;
using avgrabds_test::AutoResetEvent;
using avgrabds_test::FakeDecoder;

namespace {

// The decoder and converter threads of the filter, with the test's events for its named ones.
class Workers {
public:
    explicit Workers(GrabberPipeline* pipeline) : m_pipeline(pipeline) {}
    ~Workers() { Stop(); }
    void Start() {
        m_decoderRunning = true;
        m_converterRunning = true;
        m_converter = std::thread([this] {
            RunWorker(m_converterRunning, [this] { render.Wait(); }, [this] { m_pipeline->ConvertNewest(); });
        });
        m_decoder = std::thread([this] {
            RunWorker(m_decoderRunning, [this] { decode.Wait(); }, [this] { m_pipeline->DecodeQueued(); });
        });
    }
    void Stop() {
        m_decoderRunning = false;
        m_converterRunning = false;
        decode.Set();
        render.Set();
        if (m_decoder.joinable()) m_decoder.join();
        if (m_converter.joinable()) m_converter.join();
    }
    AutoResetEvent decode;
    AutoResetEvent render;

private:
    GrabberPipeline* m_pipeline;
    std::atomic<bool> m_decoderRunning{false};
    std::atomic<bool> m_converterRunning{false};
    std::thread m_decoder;
    std::thread m_converter;
};

// Every byte the copy wrote is one picture's value: nothing torn, nothing stale mixed in.
bool Uniform(const std::vector<uint8_t>& frame, uint8_t untouched) {
    const uint8_t first = frame[0];
    for (uint8_t b : frame) {
        if (b != first && b != untouched) return false;
    }
    return true;
}

}  // namespace

TEST(PipelineStress, FormatChangesWhileTheThreadsRunAreSafe) {
    FakeDecoder::Counters counters;
    Workers* workers = nullptr;
    GrabberPipeline pipeline(std::make_unique<FakeDecoder>(&counters), [&workers] { workers->render.Set(); });
    Workers threads(&pipeline);
    workers = &threads;
    pipeline.OpenDecoder(InputCodec::Mjpeg, 16, 8);
    pipeline.SetOutputFormat(16, 8);
    threads.Start();

    std::atomic<bool> streaming{true};
    std::thread format([&] {
        for (int i = 0; streaming; ++i) {
            pipeline.OpenDecoder(InputCodec::Mjpeg, 16, 8);
            pipeline.SetOutputFormat(i % 2 ? 8 : 16, 8);
            std::this_thread::yield();
        }
    });
    constexpr uint8_t kUntouched = 0xEE;
    int torn = 0;
    std::vector<uint8_t> out(16 * 8 * 2);
    for (int i = 0; i < 20000; ++i) {
        const uint8_t value = static_cast<uint8_t>(1 + i % 200);
        ASSERT_TRUE(pipeline.QueueSample(&value, 1));
        threads.decode.Set();
        std::fill(out.begin(), out.end(), kUntouched);
        if (pipeline.CopyNewestFrame(out.data(), out.size()) != 0) {
            if (!Uniform(out, kUntouched)) ++torn;
        }
    }
    streaming = false;
    format.join();
    // Frames at a settled size still arrive.
    pipeline.SetOutputFormat(16, 8);
    for (int tries = 0; tries < 2000 && !pipeline.FrameReady(); ++tries) {
        const uint8_t value = 42;
        ASSERT_TRUE(pipeline.QueueSample(&value, 1));
        threads.decode.Set();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    threads.Stop();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(counters.decodes.load(), 0);
    ASSERT_TRUE(pipeline.FrameReady());
    ASSERT_EQ(pipeline.CopyNewestFrame(out.data(), out.size()), out.size());
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 42));
}

TEST(PipelineStress, StopRightAfterStartNeverHangs) {
    // The stop's wake may come before a thread first waits, or while it decodes: the loop reads
    // the flag again after every wait, so each stop ends both threads.
    FakeDecoder::Counters counters;
    GrabberPipeline pipeline(std::make_unique<FakeDecoder>(&counters), nullptr);
    pipeline.OpenDecoder(InputCodec::H264, 8, 4);
    pipeline.SetOutputFormat(8, 4);
    for (int i = 0; i < 300; ++i) {
        Workers threads(&pipeline);
        threads.Start();
        if (i % 2) {
            const uint8_t value = 5;
            pipeline.QueueSample(&value, 1);
            threads.decode.Set();
        }
        threads.Stop();
    }
    SUCCEED();
}
