// The H.264 muxer through the real libavformat: Debian's 5.1 natively, the cross-built 5.1
// under wine64. Natively Debian's ffprobe reads every file back; the Windows build leaves its
// file for the probe test that follows it (probe_avi.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixture_streams.h"
#include "recording/h264_avi_writer.h"

#ifdef _WIN32
#include <process.h>
#define ProcessId _getpid
#else
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "avi_probe.h"
#define ProcessId getpid
#endif

using namespace recording;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> CameraSamples() {
    return avgrabds_test::LoadFixture(H264_FIXTURES, "h264", "h264").samples;
}

// A clock the test moves: one frame period of 25 fps per packet.
struct SteppingClock {
    std::shared_ptr<int64_t> now = std::make_shared<int64_t>(1000);
    H264AviWriter::Clock Clock() const {
        auto n = now;
        return [n] {
            const int64_t t = *n;
            *n += 40;
            return t;
        };
    }
};

class Muxer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The sanitizer builds of this program may run at the same time: one folder per process.
        m_dir = fs::temp_directory_path() /
                (std::string("ostrel-avi-") + info->name() + "-" + std::to_string(ProcessId()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_samples = CameraSamples();
        ASSERT_EQ(m_samples.size(), 8u);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).u8string(); }

    fs::path m_dir;
    std::vector<Bytes> m_samples;
};

}  // namespace

TEST_F(Muxer, StoresEverySampleAsOnePacketWithIncreasingTimestamps) {
    SteppingClock clock;
    H264AviWriter writer(clock.Clock());
    const std::string path = PathOf("camera.avi");
    ASSERT_EQ(writer.Open(path, 48, 32, 25), MuxerOpenResult::Opened);
    EXPECT_TRUE(writer.Writing());
    for (const Bytes& s : m_samples) writer.Write(s.data(), s.size());
    EXPECT_EQ(writer.PacketsWritten(), 8);
    EXPECT_EQ(writer.LastTimestamp(), 8);  // 1 for the first packet, one period each after it
    writer.StopWriting();
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.Close());
    ASSERT_TRUE(fs::exists(fs::u8path(path)));
#ifdef _WIN32
    // Left for the probe test: Debian's ffprobe runs outside Wine.
    const fs::path kept = fs::u8path(OSTREL_AVI_PROBE_FILE);
    fs::create_directories(kept.parent_path());
    fs::copy_file(fs::u8path(path), kept, fs::copy_options::overwrite_existing);
#else
    const auto probed = recording_test::ProbeAvi(path);
    ASSERT_TRUE(probed.read) << probed.error;
    EXPECT_EQ(probed.streamCodecs, std::vector<std::string>{"h264"});
    ASSERT_EQ(probed.packets.size(), 8u);
    for (size_t i = 0; i < probed.packets.size(); ++i) {
        EXPECT_EQ(probed.packets[i].size, static_cast<long>(m_samples[i].size())) << i;
        if (i > 0) {
            EXPECT_GT(probed.packets[i].dts, probed.packets[i - 1].dts) << i;
        }
    }
#endif
}

TEST_F(Muxer, SamplesBeforeTheFirstKeyFrameAreDroppedAfterEveryOpen) {
    // Non-IDR slices (0x61, 0x01) ahead of the camera's stream, whose samples start with an
    // access-unit delimiter and so count as key.
    const Bytes slice61 = {0, 0, 0, 1, 0x61, 0x9a, 0x01, 0x02, 0x03};
    const Bytes slice01 = {0, 0, 0, 1, 0x01, 0x9a, 0x01, 0x02, 0x03};
    SteppingClock clock;
    H264AviWriter writer(clock.Clock());
    for (int round = 0; round < 2; ++round) {
        const std::string path = PathOf("round" + std::to_string(round) + ".avi");
        ASSERT_EQ(writer.Open(path, 48, 32, 25), MuxerOpenResult::Opened);
        writer.Write(slice61.data(), slice61.size());
        writer.Write(slice01.data(), slice01.size());
        EXPECT_EQ(writer.PacketsWritten(), 0);
        for (const Bytes& s : m_samples) writer.Write(s.data(), s.size());
        writer.Write(slice61.data(), slice61.size());  // after the first key: written
        EXPECT_EQ(writer.PacketsWritten(), 9);
        EXPECT_TRUE(writer.Close());
#ifndef _WIN32
        const auto probed = recording_test::ProbeAvi(path);
        ASSERT_TRUE(probed.read) << probed.error;
        ASSERT_EQ(probed.packets.size(), 9u);
        EXPECT_EQ(probed.packets.front().size, static_cast<long>(m_samples.front().size()));
        EXPECT_EQ(probed.packets.back().size, static_cast<long>(slice61.size()));
#endif
    }
}

TEST_F(Muxer, FailedSetUpReportsWhichStepLeavesNothingOpenAndWritesNothing) {
    H264AviWriter writer;
    struct Case {
        std::string path;
        int fps;
        MuxerOpenResult result;
    };
    const Case cases[] = {
        {PathOf("zero.avi"), 0, MuxerOpenResult::BadFrameRate},
        {PathOf("negative.avi"), -5, MuxerOpenResult::BadFrameRate},
        {PathOf("missing-folder/x.avi"), 30, MuxerOpenResult::FileNotOpened},
        {PathOf("unknown.extension-of-no-muxer"), 30, MuxerOpenResult::NoFormat},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writer.Open(c.path, 1280, 720, c.fps), c.result) << c.path;
        EXPECT_FALSE(writer.Writing());
        writer.Write(m_samples[0].data(), m_samples[0].size());
        EXPECT_EQ(writer.PacketsWritten(), 0);
        EXPECT_FALSE(writer.Close());  // nothing was left open
        EXPECT_FALSE(fs::exists(fs::u8path(c.path))) << c.path;
    }
}

TEST_F(Muxer, PathsAreUtf8) {
    const fs::path folder = m_dir / fs::u8path(u8"Aufnahmen \u00fc\u00e9 \u65e5\u672c");
    fs::create_directories(folder);
    const std::string path = (folder / "clip.avi").u8string();
    H264AviWriter writer;
    ASSERT_EQ(writer.Open(path, 48, 32, 30), MuxerOpenResult::Opened);
    for (const Bytes& s : m_samples) writer.Write(s.data(), s.size());
    EXPECT_TRUE(writer.Close());
    ASSERT_TRUE(fs::exists(fs::u8path(path)));
    EXPECT_GT(fs::file_size(fs::u8path(path)), 923u);
}

TEST_F(Muxer, WritesNeverOverlapACloseOrAnOpen) {
    // The streaming thread writes without pause while the UI thread stops and starts recordings;
    // every file that comes out is whole.
    H264AviWriter writer;
    std::atomic<bool> done{false};
    std::thread streaming([&] {
        for (size_t i = 0; !done; i = (i + 1) % m_samples.size()) writer.Write(m_samples[i].data(), m_samples[i].size());
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(writer.Open(PathOf("stress" + std::to_string(round % 4) + ".avi"), 48, 32, 30),
                  MuxerOpenResult::Opened);
        std::this_thread::yield();
        writer.StopWriting();
        writer.Close();
    }
    done = true;
    streaming.join();
#ifndef _WIN32
    for (int i = 0; i < 4; ++i) {
        const auto probed = recording_test::ProbeAvi(PathOf("stress" + std::to_string(i) + ".avi"));
        EXPECT_TRUE(probed.read) << probed.error;
    }
#endif
}

// Whether an AVI file was finished: its RIFF size is the file's and its index follows the frames.
bool FinishedAvi(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0) return false;
    const uint32_t riff = static_cast<uint8_t>(data[4]) | static_cast<uint8_t>(data[5]) << 8 |
                          static_cast<uint8_t>(data[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(data[7])) << 24;
    return riff + 8u == data.size() && data.find("idx1") != std::string::npos;
}

// A disk that fills up while the camera streams: the writer stops before the packet that would
// leave no room to finish the file, says so, and the closed file holds every packet written, with
// its index, within the disk's size. The disk here is the file's own size against a capacity.
TEST_F(Muxer, AFullDiskStopsTheWritingAndTheFileIsFinishedWithEveryPacketWritten) {
    const std::string path = PathOf("full.avi");
    constexpr int64_t kCapacity = 160 * 1024;
    auto onDisk = [](const std::string& p) {
        std::error_code error;
        const auto size = fs::file_size(fs::u8path(p), error);
        return error ? int64_t{0} : static_cast<int64_t>(size);
    };
    SteppingClock clock;
    H264AviWriter writer(clock.Clock(), [&](const std::string& p) { return kCapacity - onDisk(p); });
    ASSERT_EQ(writer.Open(path, 48, 32, 25), MuxerOpenResult::Opened);
    int offered = 0;
    for (; offered < 100000 && writer.Writing(); ++offered) {
        const Bytes& s = m_samples[offered % m_samples.size()];
        writer.Write(s.data(), s.size());
    }
    EXPECT_EQ(writer.Stopped(), WriterStop::DiskFull);
    const int written = writer.PacketsWritten();
    EXPECT_GT(written, 50);
    EXPECT_EQ(written, offered - 1);  // every packet up to the one that did not fit
    // Later samples change nothing.
    writer.Write(m_samples[0].data(), m_samples[0].size());
    EXPECT_EQ(writer.PacketsWritten(), written);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.Stopped(), WriterStop::DiskFull);  // until the next open
    EXPECT_LE(onDisk(path), kCapacity);
    EXPECT_TRUE(FinishedAvi(fs::u8path(path)));
#ifndef _WIN32
    const auto probed = recording_test::ProbeAvi(path);
    ASSERT_TRUE(probed.read) << probed.error;
    EXPECT_EQ(probed.packets.size(), static_cast<size_t>(written));
#endif
    // The next recording starts afresh.
    ASSERT_EQ(writer.Open(PathOf("next.avi"), 48, 32, 25), MuxerOpenResult::Opened);
    EXPECT_EQ(writer.Stopped(), WriterStop::None);
    writer.Close();
}

#ifndef _WIN32
// A file system that refuses the muxer's bytes although it said there was room (a file size
// limit stands in for a disk that another program filled): writing stops, and closing the file
// afterwards is safe. In a child process, which alone has the limit.
TEST_F(Muxer, AWriteTheFileSystemRefusesStopsTheWriting) {
    const std::string path = PathOf("refused.avi");
    auto refusedWrite = [&] {
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        const rlimit limit = {96 * 1024, 96 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        H264AviWriter writer(H264AviWriter::SteadyMilliseconds, [](const std::string&) { return int64_t{-1}; });
        if (writer.Open(path, 48, 32, 25) != MuxerOpenResult::Opened) std::_Exit(2);
        for (int i = 0; i < 100000 && writer.Writing(); ++i) {
            const Bytes& s = m_samples[i % m_samples.size()];
            writer.Write(s.data(), s.size());
        }
        const bool stopped = !writer.Writing() && writer.Stopped() == WriterStop::WriteFailed && writer.PacketsWritten() > 0;
        writer.Close();
        std::_Exit(stopped ? 0 : 1);
    };
    EXPECT_EXIT(refusedWrite(), ::testing::ExitedWithCode(0), "");
}

// The stream's time base is one frame period of the rate the recording was opened with, and a
// packet's timestamp counts the periods since the first one, so a player shows a 25 or 60 fps
// recording at its own speed and keeps the gap of frames the camera did not send. Read back by
// ffprobe at rates other than the common 30.
TEST_F(Muxer, TheStreamCountsInFramePeriodsOfTheOpenedRate) {
    // The periods at which the eight samples arrive: three frames missing after the fourth.
    const int64_t arrivals[] = {0, 1, 2, 3, 7, 8, 9, 10};
    for (int fps : {25, 60}) {
        SCOPED_TRACE(fps);
        // Milliseconds as the clock gives them, rounded up to the first millisecond of the period.
        auto next = std::make_shared<size_t>(0);
        H264AviWriter writer([next, fps, &arrivals] {
            const int64_t period = arrivals[std::min<size_t>((*next)++, 7)];
            return 1000 + (period * 1000 + fps - 1) / fps;
        });
        const std::string path = PathOf("rate" + std::to_string(fps) + ".avi");
        ASSERT_EQ(writer.Open(path, 48, 32, fps), MuxerOpenResult::Opened);
        for (const Bytes& s : m_samples) writer.Write(s.data(), s.size());
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(recording_test::ProbeVideoStream(path, "time_base"), "1/" + std::to_string(fps));
        EXPECT_EQ(recording_test::ProbeVideoStream(path, "r_frame_rate"), std::to_string(fps) + "/1");
        const auto probed = recording_test::ProbeAvi(path);
        ASSERT_EQ(probed.packets.size(), 8u);
        // The first packet counts 1 (which the AVI reader gives back as the file's first, 0), the
        // next ones follow on, and the gap stays.
        const long long expected[] = {0, 2, 3, 4, 7, 8, 9, 10};
        for (size_t i = 0; i < probed.packets.size(); ++i) EXPECT_EQ(probed.packets[i].dts, expected[i]) << i;
    }
}
#endif
