// The hardware H.264 path through mfgrab.dll's exports, linked by name as the host links it: a
// fake camera streams the committed x264 samples one at a time, as the test releases them, and
// the decoder's video services are fakes that record what the accelerator would be told.
#include <windows.h>
#include <mfapi.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "damaged_samples.h"
#include "decoder_seams.h"
#include "expected_fixtures.h"
#include "fake_camera.h"
#include "fake_dxva.h"
#include "mf_seams.h"
#include "mfgrab.h"
#include "mfgrab_host_window.h"
#include "ostrel_testing/message_pump.h"

using mfgrab_fakes::FakeCameraConfig;
using ostrel::testing::PumpFor;
using ostrel::testing::PumpUntil;

namespace {

const wchar_t kDevice[] = L"\\\\?\\usb#vid_1234&pid_2640#1#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";

std::vector<FakeCameraConfig> g_cameras;
mfgrab_fakes::FakeDxva g_dxva;

// The camera's frames, released by the test one at a time. While none is waiting the camera
// holds its next frame back, so every frame gets a decoding pass of its own.
struct FrameScript {
    std::mutex mutex;
    std::condition_variable released;
    std::deque<std::vector<uint8_t>> frames;
    std::vector<uint8_t> current;
    bool closing = false;
    std::atomic<int> delivered{0};

    void Push(const std::vector<uint8_t>& frame) {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(frame);
        released.notify_all();
    }
    void Close() {
        std::lock_guard<std::mutex> lock(mutex);
        closing = true;
        released.notify_all();
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        closing = false;
        frames.clear();
        delivered = 0;
    }
    DWORD Next() {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [this] { return closing || !frames.empty(); });
        if (frames.empty()) {
            current = {0, 0, 0, 1, 0x09, 0xF0};  // closing: an access unit delimiter alone
        } else {
            current = frames.front();
            frames.pop_front();
        }
        ++delivered;
        return static_cast<DWORD>(current.size());
    }
} g_script;

HRESULT WINAPI FakeEnumDeviceSources(IMFAttributes*, IMFActivate*** devices, UINT32* count) {
    return mfgrab_fakes::EnumFakeCameras(g_cameras, devices, count);
}
IMFTransform* NoMjpegDecoder() { return nullptr; }
HRESULT WINAPI FakeDeviceManager(UINT* token, IDirect3DDeviceManager9** manager) {
    return mfgrab_fakes::CreateFakeDeviceManager(g_dxva, token, manager);
}
HRESULT WINAPI FakeDxvaHd(IDirect3DDevice9Ex* device, const DXVAHD_CONTENT_DESC*, DXVAHD_DEVICE_USAGE, PDXVAHDSW_Plugin,
                          IDXVAHD_Device** hd) {
    return mfgrab_fakes::CreateFakeDxvaHdDevice(g_dxva, device, hd);
}

}  // namespace

extern "C" __declspec(dllexport) const SourceReaderTechnique::MfgrabSeams* MfgrabSeams() {
    static const SourceReaderTechnique::MfgrabSeams seams{&FakeEnumDeviceSources, &mfgrab_fakes::CreateFakeSourceReader,
                                                          &NoMjpegDecoder, &Direct3DCreate9};
    return &seams;
}

extern "C" __declspec(dllexport) const mfgrab::DecoderSeams* MfgrabDecoderSeams() {
    static const mfgrab::DecoderSeams seams{&FakeDeviceManager, &FakeDxvaHd};
    return &seams;
}

namespace {

using namespace h264_fixtures;

// The samples of one committed stream, in order.
std::vector<std::vector<uint8_t>> Samples(const std::string& name) {
    const std::vector<Fixture> fixtures = LoadExpectations();
    const Fixture* fixture = FindFixture(fixtures, name);
    const std::vector<uint8_t> stream = ReadFile(FixturePath(name));
    std::vector<std::vector<uint8_t>> out;
    if (!fixture) return out;
    for (const Sample& s : fixture->samples) {
        out.emplace_back(stream.begin() + s.offset, stream.begin() + s.offset + s.size);
    }
    return out;
}

std::vector<int> g_statuses;
void RecordStatus(SourceReaderStatus status) { g_statuses.push_back(status); }  // on the decoding thread

struct StillSeen {
    std::atomic<int> calls{0};
    std::atomic<int> size{0};
    std::atomic<int> frame{-1};  // the picture being presented when the still was taken
    std::atomic<uint32_t> firstPixel{0};
} g_still;
void RecordStill(void* pixels, int32_t size) {
    g_still.size = size;
    g_still.frame = g_dxva.state->lastBltFrame.load();
    uint32_t pixel = 0;
    std::memcpy(&pixel, pixels, sizeof pixel);
    g_still.firstPixel = pixel & 0xFFFFFF;
    g_still.calls++;
}

class H264Preview : public MfgrabHostTest {
protected:
    void SetUp() override {
        g_dxva = mfgrab_fakes::FakeDxva{};
        g_script.Open();
        g_statuses.clear();
        g_still.calls = 0;
        CreateHostWindow();
    }
    void TearDown() override {
        Stop();
        DestroyHostWindow();
    }

    // An H.264 camera of the given size and rate streaming the script, previewed through the
    // host's calls.
    HRESULT Start(UINT32 width, UINT32 height, UINT32 rate = 30) {
        FakeCameraConfig camera;
        camera.symbolicLink = kDevice;
        camera.formats = {mfgrab_fakes::FakeFormat{MFVideoFormat_H264, width, height, rate, 1}};
        camera.frameBytes = [](const mfgrab_fakes::FakeFormat&, UINT64) { return g_script.Next(); };
        camera.fill = [](BYTE* data, DWORD length, const mfgrab_fakes::FakeFormat&, UINT64) {
            std::memcpy(data, g_script.current.data(), std::min<size_t>(length, g_script.current.size()));
        };
        g_cameras = {camera};
        std::wstring path = kDevice;
        const HRESULT hr = WMFIntializeSourceReader(&path[0], m_hwnd);
        if (SUCCEEDED(hr)) {
            SourceReaderClass facade;
            facade.WMFNotifyCB(RecordStatus);
            RECT client{0, 0, 640, 480};
            WMFResizePreviewWindow(client, client, 1);
        }
        return hr;
    }
    void Stop() {
        g_script.Close();
        SourceReaderClass facade;
        facade.WMFStopVideoPreview();
    }
    // Releases one frame and waits until its pass has run: its Execute (unless the frame
    // describes no picture) and its presentation.
    bool Feed(const std::vector<uint8_t>& frame, bool expectPicture = true) {
        const size_t executes = g_dxva.state->ExecuteCount();
        const int blts = g_dxva.state->blts;
        const int delivered = g_script.delivered;
        g_script.Push(frame);
        if (!PumpUntil([&] { return g_script.delivered > delivered; })) return false;
        // Without a usable video processor nothing is converted, so only the Execute shows.
        const bool converts = g_dxva.config.dxvaHd && g_dxva.config.processorOutputsRgb;
        const bool executed = !expectPicture || PumpUntil([&] { return g_dxva.state->ExecuteCount() > executes; });
        return executed && (!converts || PumpUntil([&] { return g_dxva.state->blts > blts; }));
    }

};

TEST_F(H264Preview, EveryPictureFromTheFirstKeyFrameOnIsDescribedToTheAccelerator) {
    const auto samples = Samples("camera_main_1080p.h264");
    ASSERT_EQ(6u, samples.size());
    ASSERT_EQ(S_OK, Start(1920, 1080));
    EXPECT_EQ(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());
    EXPECT_EQ(33, g_dxva.state->surfacesCreated.load());
    EXPECT_EQ(2u, g_dxva.state->chosenBitstreamRaw.load()) << "the short slice format";

    // Pictures before the first key frame are dropped without a pass reaching the accelerator.
    g_script.Push(samples[1]);
    g_script.Push(samples[2]);
    ASSERT_TRUE(PumpUntil([] { return g_script.delivered >= 2; }));
    PumpFor(150);
    EXPECT_EQ(0u, g_dxva.state->ExecuteCount());
    EXPECT_EQ(0, g_dxva.state->blts.load());

    for (const auto& sample : samples) ASSERT_TRUE(Feed(sample));
    const std::vector<mfgrab_fakes::ExecuteRecord> records = g_dxva.state->Executes();
    ASSERT_EQ(6u, records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const mfgrab_fakes::ExecuteRecord& r = records[i];
        EXPECT_EQ(static_cast<int>(i), r.surface) << "surfaces in turn from 0";
        ASSERT_EQ(4u, r.descs.size());
        const UINT types[] = {0, 4, 6, 5};
        for (int b = 0; b < 4; ++b) EXPECT_EQ(types[b], r.descs[b].CompressedBufferType);
        EXPECT_EQ(1040u, r.descs[0].DataSize);
        EXPECT_EQ(224u, r.descs[1].DataSize);
        EXPECT_EQ(r.bitstream.size(), r.descs[2].DataSize);
        EXPECT_EQ(10u, r.descs[3].DataSize);
        EXPECT_EQ(8160u, r.descs[2].NumMBsInBuffer);
        EXPECT_EQ(8160u, r.descs[3].NumMBsInBuffer);
        EXPECT_EQ(i + 1, r.picParams.StatusReportFeedbackNumber);
        EXPECT_EQ(i, r.picParams.CurrPic.bPicEntry);
        EXPECT_TRUE(std::all_of(&r.qmatrix.bScalingLists4x4[0][0], &r.qmatrix.bScalingLists8x8[1][63] + 1,
                                [](uint8_t v) { return v == 16; }));
        // The bitstream is the sample from the slice's start code to its end; the slice entry
        // points at the code's 00 00 01.
        const std::vector<uint8_t>& sample = samples[i];
        ASSERT_LE(r.bitstream.size(), sample.size());
        EXPECT_TRUE(std::equal(r.bitstream.begin(), r.bitstream.end(), sample.end() - r.bitstream.size()));
        ASSERT_EQ(1u, r.slices.size());
        const UINT location = r.slices[0].BSNALunitDataLocation;
        ASSERT_LT(location + 3u, r.bitstream.size());
        EXPECT_EQ(0, r.bitstream[location]);
        EXPECT_EQ(0, r.bitstream[location + 1]);
        EXPECT_EQ(1, r.bitstream[location + 2]);
        EXPECT_EQ(r.bitstream.size() - location, r.slices[0].SliceBytesInBuffer);
        if (i % 3 == 0) {
            EXPECT_EQ(sample.size() - 23, r.bitstream.size()) << "a key frame's slice starts at byte 23";
        } else {
            EXPECT_EQ(1u, location) << "after the leading zero of the 4-byte start code";
            EXPECT_EQ(sample.size(), r.bitstream.size());
        }
    }
    EXPECT_EQ(0x0u, records[3].picParams.UsedForReferenceFlags) << "the second IDR forgets the references";
    EXPECT_EQ(0x3u, records[4].picParams.UsedForReferenceFlags);
    EXPECT_GE(g_dxva.state->blts.load(), 6) << "every picture is converted and presented";
    EXPECT_EQ(5, g_dxva.state->lastBltFrame.load());
    EXPECT_TRUE(g_statuses.empty());

    // The teardown releases every fake and closes the device handle.
    Stop();
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
    EXPECT_EQ(0, g_dxva.state->liveObjects.load());
    EXPECT_EQ(0, g_dxva.state->openHandles.load());
    EXPECT_EQ(g_dxva.state->locks.load(), g_dxva.state->unlocks.load());
    EXPECT_EQ(g_dxva.state->beginFrames.load(), g_dxva.state->endFrames.load());
}

TEST_F(H264Preview, ADamagedSampleShowsThePreviousPictureAgain) {
    const auto samples = Samples("camera_main_1080p.h264");
    ASSERT_EQ(S_OK, Start(1920, 1080));
    ASSERT_TRUE(Feed(samples[0]));
    ASSERT_TRUE(Feed(samples[1]));
    std::vector<DamagedSample> cases = DamagedSamples(samples[0]);
    cases.push_back({"no slice at all", SampleWithoutSlice()});
    for (const DamagedSample& c : cases) {
        ASSERT_TRUE(Feed(c.bytes, false)) << c.what;
        EXPECT_EQ(2u, g_dxva.state->ExecuteCount()) << c.what;
        EXPECT_EQ(1, g_dxva.state->lastBltFrame.load()) << c.what << ": the last picture again";
    }
    ASSERT_TRUE(Feed(samples[2])) << "the next sample decodes normally";
    EXPECT_EQ(2, g_dxva.state->lastBltFrame.load());
    EXPECT_EQ(3u, g_dxva.state->Executes().back().picParams.StatusReportFeedbackNumber);
}

TEST_F(H264Preview, AKeyFrameOfAnotherSizeReportsAndEndsDecoding) {
    const auto samples = Samples("size_change_1080p_720p.h264");
    ASSERT_EQ(6u, samples.size());
    ASSERT_EQ(S_OK, Start(1920, 1080));
    ASSERT_TRUE(Feed(samples[0]));
    g_script.Push(samples[3]);  // the 1280 x 720 key frame
    ASSERT_TRUE(PumpUntil([] { return !g_statuses.empty(); }));
    EXPECT_EQ(std::vector<int>{1}, g_statuses);
    g_script.Push(samples[1]);
    g_script.Push(samples[2]);
    ASSERT_TRUE(PumpUntil([] { return g_script.delivered >= 4; }));
    PumpFor(150);
    EXPECT_EQ(1u, g_dxva.state->ExecuteCount()) << "the decoding thread has ended";
    EXPECT_EQ(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState()) << "the preview keeps its last picture";
}

TEST_F(H264Preview, AStillPendingAtTheSizeChangeIsReportedAs2AndNotTaken) {
    const auto samples = Samples("size_change_1080p_720p.h264");
    ASSERT_EQ(S_OK, Start(1920, 1080));
    wchar_t folder[] = L"C:\\stills";
    EXPECT_EQ(S_OK, WMFTriggerstill(folder, RecordStill));
    g_script.Push(samples[3]);
    ASSERT_TRUE(PumpUntil([] { return !g_statuses.empty(); }));
    EXPECT_EQ(std::vector<int>{2}, g_statuses);
    EXPECT_EQ(0, g_still.calls.load());
}

TEST_F(H264Preview, AStillHandsTheNextPictureOverOnce) {
    const auto samples = Samples("camera_main_1080p.h264");
    ASSERT_EQ(S_OK, Start(1920, 1080));
    wchar_t folder[] = L"C:\\stills";
    EXPECT_EQ(S_OK, WMFTriggerstill(folder, RecordStill));
    ASSERT_TRUE(Feed(samples[0]));
    ASSERT_TRUE(PumpUntil([] { return g_still.calls > 0; }));
    // Height times pitch bytes of the converted picture, as the video processor left it.
    const int size = g_still.size;
    EXPECT_EQ(0, size % 1080);
    EXPECT_GE(size / 1080, 1920 * 4);
    EXPECT_EQ(0, g_still.frame.load());
    EXPECT_EQ(mfgrab_fakes::FakePictureColour(0) & 0xFFFFFF, g_still.firstPixel.load());
    ASSERT_TRUE(Feed(samples[1]));
    ASSERT_TRUE(Feed(samples[2]));
    EXPECT_EQ(1, g_still.calls.load()) << "the request was cleared";
}

TEST_F(H264Preview, WithoutAUsableVideoProcessorPicturesAreStillDecoded) {
    const auto samples = Samples("camera_main_1080p.h264");
    for (const bool hasDxvaHd : {false, true}) {
        SCOPED_TRACE(hasDxvaHd ? "a processor without RGB output" : "no DXVA-HD");
        g_dxva = mfgrab_fakes::FakeDxva{};
        g_dxva.config.dxvaHd = hasDxvaHd;
        g_dxva.config.processorOutputsRgb = false;
        g_script.Open();
        ASSERT_EQ(S_OK, Start(1920, 1080));
        ASSERT_TRUE(Feed(samples[0]));
        ASSERT_TRUE(Feed(samples[1]));
        EXPECT_EQ(0, g_dxva.state->blts.load()) << "nothing converts";
        Stop();
        EXPECT_EQ(0, g_dxva.state->liveObjects.load());
    }
}

// CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

TEST_F(H264Preview, StoppingWaitsForTheDecodingThreadWithoutSpinning) {
    const auto samples = Samples("camera_main_1080p.h264");
    // One frame a second: the decoding thread waits up to a second for each frame.
    ASSERT_EQ(S_OK, Start(1920, 1080, 1));
    ASSERT_TRUE(Feed(samples[0]));
    // The camera holds its next frame back, so nothing wakes the decoding thread early.
    PumpFor(50);
    const double before = ThreadCpuMs();
    const DWORD start = GetTickCount();
    SourceReaderClass facade;
    EXPECT_EQ(S_OK, facade.WMFStopVideoPreview());
    const DWORD wall = GetTickCount() - start;
    const double cpu = ThreadCpuMs() - before;
    EXPECT_LT(wall, 3000u);
    // The teardown itself costs some 50 ms; polling the thread for most of a second costs 250 more.
    EXPECT_LT(cpu, 150.0) << "the stop blocked for " << wall << " ms";
    EXPECT_EQ(0, g_dxva.state->liveObjects.load());
    // A second stop finds no thread to end.
    EXPECT_EQ(S_OK, facade.WMFStopVideoPreview());
}

// Handles open on the frame event in this process and any other.
ULONG FrameEventHandles() {
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, L"FrameWaitEvent");
    if (!event) return 0;
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    const NTSTATUS status = NtQueryObject(event, ObjectBasicInformation, &info, sizeof info, nullptr);
    CloseHandle(event);
    return status == 0 ? info.HandleCount - 1 : 0;
}

TEST_F(H264Preview, RestartingThePreviewKeepsOneFrameEvent) {
    const auto samples = Samples("camera_main_1080p.h264");
    ULONG handles[3] = {};
    for (ULONG& count : handles) {
        g_script.Open();
        ASSERT_EQ(S_OK, Start(1920, 1080));
        ASSERT_TRUE(Feed(samples[0]));
        Stop();
        count = FrameEventHandles();
    }
    EXPECT_GT(handles[0], 0u);
    EXPECT_EQ(handles[0], handles[2]) << "a stream start leaves no handle behind";
}

}  // namespace
