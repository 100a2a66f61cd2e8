// mfengine.dll with the capture engine, the devices and the system version replaced through its
// seams (this program exports MfengineSeams): a recording from start to stop with every state on
// the UI thread in order, what the pipeline asks of the engine, failures reported by the
// engine, quiet stops, refusals, and calls out of order.
#include <gtest/gtest.h>

#include <mfapi.h>
#include <mferror.h>

#include "engine_seams.h"
#include "engine_test_support.h"
#include "fake_engine.h"

using namespace mfengine_test;

namespace {

// Switches and counters behind the fakes below. SetUp restores them before each Engine test, so a
// failure injected by one test does not reach the next.
bool g_windows7 = false;
HRESULT g_videoSourceResult = S_OK;
HRESULT g_engineResult = S_OK;
int g_enginesCreated = 0;
int g_videoSourcesAsked = 0;

// An injected failure returns before the count, so g_enginesCreated holds only the requests that
// went on to CreateFakeEngine.
HRESULT CountedFakeEngine(IMFCaptureEngine** engine) {
    if (FAILED(g_engineResult)) return g_engineResult;
    ++g_enginesCreated;
    return CreateFakeEngine(engine);
}

// Counts before it fails, the reverse of CountedFakeEngine: a refused open still leaves 1, which
// tells "asked and failed" from "not asked", where the count stays 0.
HRESULT FakeVideoSource(const wchar_t* path, IMFMediaSource** source) {
    ++g_videoSourcesAsked;
    if (FAILED(g_videoSourceResult)) return g_videoSourceResult;
    return CreateFakeMediaSource(path, source);
}

bool FakeIsWindows7() { return g_windows7; }

}  // namespace

// The table is static because the caller keeps a pointer to it after the return. Its third entry
// goes straight to CreateFakeMediaSource, so g_videoSourcesAsked counts only requests made through
// the second.
extern "C" __declspec(dllexport) const mfengine::MfengineSeams* MfengineSeams() {
    static const mfengine::MfengineSeams seams{&CountedFakeEngine, &FakeVideoSource, &CreateFakeMediaSource,
                                               &FakeIsWindows7};
    return &seams;
}

namespace {

// Media subtypes built from a FOURCC: the first field holds the four characters, lowest byte
// first, so 0x32595559 is 59 55 59 32, "YUY2". The remaining fields are the same for both
// subtypes.
constexpr GUID kYuy2 = {0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID kMjpg = {0x47504A4D, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// GetInstance returns one shared object, so the state of a test must be undone before the next.
// Media Foundation is started once for the suite, while SetUp and TearDown pair WMFInit with
// WMFDeInit around each test on a window of its own.
class Engine : public ::testing::Test {
protected:
    // COM is entered before WMFStartup and left after WMFShutdown. The thread that runs this also
    // pumps the messages, and is the UI thread that ExpectStates compares with.
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(GetInstance()->WMFStartup(), S_OK);
    }
    static void TearDownTestSuite() {
        EXPECT_EQ(GetInstance()->WMFShutdown(), S_OK);
        CoUninitialize();
    }
    void SetUp() override {
        ResetFakeEngine();
        // The order matters: the device set below asks for YUY2 1280 x 720 at 30, which is index 1
        // here, and the first test expects that index as selectedFormat.
        EngineConfig().natives = {{kMjpg, 1920, 1080, 30}, {kYuy2, 1280, 720, 30}, {kYuy2, 640, 480, 30}};
        // PumpUntilStates counts from the start of this record, so states left by an earlier test
        // would end its wait too soon.
        States() = StateRecord();
        g_windows7 = false;
        g_videoSourceResult = S_OK;
        g_engineResult = S_OK;
        g_enginesCreated = 0;
        g_videoSourcesAsked = 0;
        m_engine = GetInstance();
        m_window = CreateHostWindow();
        ASSERT_NE(m_window, nullptr);
        // Has to come before the callback and the camera property, which both give E_FAIL without
        // it.
        ASSERT_EQ(m_engine->WMFInit(m_window), S_OK);
        ASSERT_EQ(m_engine->WMFRegisterCaptureEngineStateCB(&RecordState), S_OK);
        m_device = {};
        lstrcpynW(m_device.tzVideoDevicePath, L"\\\\?\\usb#vid_2e7c&pid_c017&mi_00#7&1#{x}\\global", kMaxDevicePath);
        m_device.guidSubtype = kYuy2;
        m_device.uWidth = 1280;
        m_device.uHeight = 720;
        m_device.uFrameRate = 30;
        ASSERT_EQ(m_engine->WMFSetCameraProperty(&m_device), S_OK);
        m_path = TempFolder() + L"\\ostrel-engine-test.mp4";
    }
    void TearDown() override {
        // DeInit comes before the window is destroyed, because the pipeline renders into it. It
        // must succeed even in a test that has already called it, and enginesAlive then shows
        // whether the engine was really released.
        EXPECT_EQ(m_engine->WMFDeInit(), S_OK);
        DestroyWindow(m_window);
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        EXPECT_EQ(EngineLog().enginesAlive, 0);
    }
    HRESULT Start() { return m_engine->WMFInitializeVideoCapture(&m_path[0]); }
    // Compares the whole list, so a surplus or misplaced state fails as well as a missing one.
    void ExpectStates(std::vector<int> expected) {
        EXPECT_EQ(States().states, expected);
        for (DWORD thread : States().threads) EXPECT_EQ(thread, GetCurrentThreadId()) << "states arrive on the UI thread";
    }

    CaptureEngineClass* m_engine = nullptr;
    HWND m_window = nullptr;
    SourceReaderTechnique::DeviceProperty m_device = {};
    std::wstring m_path;
};

TEST_F(Engine, ARecordingFromStartToStop) {
    // The first index is the stream to record, the second the one to preview: (0, 1) gives
    // recordStreams 0 and previewStreams 1 below.
    ASSERT_EQ(m_engine->WMFSetCameraStreamIndex(0, 1), S_OK);
    std::wstring microphone = L"Microphone";
    CaptureEngineTechnique::AudioDeviceProperty audio = {microphone.c_str(), 1, 2, 48000, 16000};
    ASSERT_EQ(m_engine->WMFSetAudioProperty(&audio), S_OK);
    microphone = L"changed after the call";  // the library keeps its own copy
    ASSERT_EQ(Start(), S_OK);
    // Start returns before any state has arrived. The states come through the message loop, so the
    // test has to pump to receive them.
    ASSERT_TRUE(PumpUntilStates(2));
    ExpectStates({CAPTUREENGINE_PREVIEW_STARTED, CAPTUREENGINE_RECORDING_STARTED});
    {
        // Held for this block only: the engine works on threads of its own, and the log should be
        // free again before the stop below.
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        const FakeEngineLog& log = EngineLog();
        EXPECT_EQ(log.renderHandle, m_window);
        EXPECT_EQ(log.previewStreams, std::vector<DWORD>{1});
        EXPECT_EQ(log.selectedFormat, 1);  // the YUY2 1280 x 720 native type
        EXPECT_EQ(log.outputFile, m_path);
        EXPECT_TRUE(log.audioSourceGiven);
        // An ASSERT, since the lines below index both lists and must not run on shorter ones.
        ASSERT_EQ(log.recordStreams.size(), 2u);
        EXPECT_EQ(log.recordStreams[0], 0u);
        EXPECT_EQ(log.recordStreams[1], static_cast<DWORD>(MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_AUDIO));
        GUID subtype = GUID_NULL;
        UINT32 width = 0, height = 0, rate = 0, one = 0;
        log.recordTypes[0]->GetGUID(MF_MT_SUBTYPE, &subtype);
        MFGetAttributeSize(log.recordTypes[0].Get(), MF_MT_FRAME_SIZE, &width, &height);
        // The rate comes back as a ratio, 30 over 1; only the numerator is checked.
        MFGetAttributeRatio(log.recordTypes[0].Get(), MF_MT_FRAME_RATE, &rate, &one);
        EXPECT_EQ(subtype, MFVideoFormat_H264);
        EXPECT_EQ(width, 1280u);
        EXPECT_EQ(height, 720u);
        EXPECT_EQ(rate, 30u);
        UINT32 channels = 0, sampleRate = 0, bytes = 0;
        log.recordTypes[1]->GetGUID(MF_MT_SUBTYPE, &subtype);
        log.recordTypes[1]->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels);
        log.recordTypes[1]->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &sampleRate);
        log.recordTypes[1]->GetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, &bytes);
        EXPECT_EQ(subtype, MFAudioFormat_AAC);
        EXPECT_EQ(channels, 2u);
        EXPECT_EQ(sampleRate, 48000u);
        EXPECT_EQ(bytes, 16000u);
    }
    // The destination is 320 x 180 (330 - 10 by 190 - 10), the same 16:9 shape as the source. Only
    // the return codes are checked.
    RECT source = {0, 0, 1280, 720}, destination = {10, 10, 330, 190};
    EXPECT_EQ(m_engine->WMFResizePreviewWindow(&source, &destination), S_OK);
    EXPECT_EQ(m_engine->WMFSetFitToWindow(TRUE), S_OK);
    ASSERT_EQ(m_engine->WMFStopVideoCapture(), S_OK);
    // The count is a total, not an increment: the two states from the start plus the stop make 3.
    ASSERT_TRUE(PumpUntilStates(3));
    ExpectStates({CAPTUREENGINE_PREVIEW_STARTED, CAPTUREENGINE_RECORDING_STARTED, CAPTUREENGINE_RECORDING_STOPPED});
}

// The two-stream camera records from its second stream; a camera with one stream lets the
// engine choose; without audio only the video stream is recorded.
TEST_F(Engine, StreamIndicesAndNoAudio) {
    // With one stream only index 0 exists. The preview index 1 is out of range and becomes the
    // engine's preferred-stream constant, while the record index 0 is passed on unchanged.
    EngineConfig().streamCount = 1;
    ASSERT_EQ(m_engine->WMFSetCameraStreamIndex(0, 1), S_OK);
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(PumpUntilStates(2));
    std::lock_guard<std::mutex> lock(EngineLog().mutex);
    EXPECT_EQ(EngineLog().previewStreams,
              std::vector<DWORD>{static_cast<DWORD>(MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_VIDEO_PREVIEW)});
    EXPECT_EQ(EngineLog().recordStreams, std::vector<DWORD>{0});
    EXPECT_FALSE(EngineLog().audioSourceGiven);
}

TEST_F(Engine, TheRhyoliteOrderRecordsTheSecondStream) {
    ASSERT_EQ(m_engine->WMFSetCameraStreamIndex(1, 0), S_OK);
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(PumpUntilStates(2));
    std::lock_guard<std::mutex> lock(EngineLog().mutex);
    EXPECT_EQ(EngineLog().previewStreams, std::vector<DWORD>{0});
    EXPECT_EQ(EngineLog().recordStreams, std::vector<DWORD>{1});
}

TEST_F(Engine, AFailedRecordingStartIsReported) {
    EngineConfig().recordStartedStatus = E_FAIL;
    // The start itself still succeeds: the engine reports this failure later, in an event, after
    // the preview has begun. Hence the preview state comes first and CAPTUREENGINE_FAILED takes
    // the place of the recording state.
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(PumpUntilStates(2));
    ExpectStates({CAPTUREENGINE_PREVIEW_STARTED, CAPTUREENGINE_FAILED});
}

TEST_F(Engine, AFailedInitialisationIsReported) {
    EngineConfig().initializedStatus = MF_E_HW_MFT_FAILED_START_STREAMING;
    ASSERT_EQ(Start(), S_OK);
    // One state only, because initialisation comes before the preview and nothing after it is
    // reached.
    ASSERT_TRUE(PumpUntilStates(1));
    ExpectStates({CAPTUREENGINE_FAILED});
}

TEST_F(Engine, AQuietStopReportsNoFailure) {
    EngineConfig().raiseErrorAfterStop = true;
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(PumpUntilStates(2));
    ASSERT_EQ(m_engine->WMFStopRecordSleep(), S_OK);
    ASSERT_TRUE(PumpUntilStates(3));
    // This wait is meant to run out. It gives the error raised after RECORD_STOPPED time to
    // arrive, so that a fourth state would be noticed.
    EXPECT_FALSE(PumpUntilStates(4, 300));
    ExpectStates({CAPTUREENGINE_PREVIEW_STARTED, CAPTUREENGINE_RECORDING_STARTED, CAPTUREENGINE_RECORDING_STOPPED});
    EXPECT_EQ(m_engine->WMFDestoryEngineResume(), S_OK);
}

TEST_F(Engine, AnErrorAfterANormalStopIsIgnoredOnceTheFileIsComplete) {
    EngineConfig().raiseErrorAfterStop = true;
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(PumpUntilStates(2));
    ASSERT_EQ(m_engine->WMFStopVideoCapture(), S_OK);
    ASSERT_TRUE(PumpUntilStates(3));
    EXPECT_FALSE(PumpUntilStates(4, 300));
    EXPECT_EQ(States().states.back(), CAPTUREENGINE_RECORDING_STOPPED);
}

TEST_F(Engine, RefusalsAreReportedOnTheUiThreadWithoutAnEngine) {
    struct Case {
        const char* name;
        std::wstring path;
        bool windows7;
        UINT32 width, height, rate;
        CaptureEngineState state;
        HRESULT result;
    } cases[] = {
        {"no folder", L"recording.mp4", false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH, E_INVALIDARG},
        {"missing folder", TempFolder() + L"\\no-such-folder\\a.mp4", false, 1280, 720, 30,
         CAPTUREENGINE_INVALID_FILE_PATH, E_INVALIDARG},
        {"not mp4", TempFolder() + L"\\a.avi", false, 1280, 720, 30, CAPTUREENGINE_INVALID_FILE_PATH, E_INVALIDARG},
        {"Windows 7", TempFolder() + L"\\a.mp4", true, 1280, 720, 30, CAPTUREENGINE_WINDOWS7,
         HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
        {"slow", TempFolder() + L"\\a.mp4", false, 1280, 720, 5, CAPTUREENGINE_FRAMERATE_TOO_LOW, MF_E_UNSUPPORTED_RATE},
        {"odd size", TempFolder() + L"\\a.mp4", false, 1281, 720, 30, CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED,
         MF_E_INVALIDMEDIATYPE},
    };
    // Each case spoils one part of an otherwise acceptable request, so the state names that part.
    // All fields are set again every time, which also clears the Windows 7 flag for the cases
    // after it.
    for (Case& c : cases) {
        States() = StateRecord();
        g_windows7 = c.windows7;
        m_device.uWidth = c.width;
        m_device.uHeight = c.height;
        m_device.uFrameRate = c.rate;
        ASSERT_EQ(m_engine->WMFSetCameraProperty(&m_device), S_OK);
        EXPECT_EQ(m_engine->WMFInitializeVideoCapture(&c.path[0]), c.result) << c.name;
        EXPECT_TRUE(States().states.empty()) << "reported through the message loop, not from inside the call";
        ASSERT_TRUE(PumpUntilStates(1)) << c.name;
        ExpectStates({c.state});
    }
    EXPECT_EQ(m_engine->WMFInitializeVideoCapture(nullptr), E_INVALIDARG);
    // Covers all seven refused calls, the six cases and the null path.
    EXPECT_EQ(g_enginesCreated, 0);
}

TEST_F(Engine, ADeviceThatCannotBeOpenedFailsTheCall) {
    // Unlike a failure the engine reports in an event, this one is known during the call: it is
    // the return value, and no state follows.
    g_videoSourceResult = HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(Start(), HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_FALSE(PumpUntilStates(1, 200));
    EXPECT_EQ(g_videoSourcesAsked, 1);
    EXPECT_EQ(m_engine->WMFStopVideoCapture(), S_FALSE);  // nothing was kept
}

// A system without a capture engine (Wine) refuses before any device source is opened: opening
// one there is a stub that ends the process.
TEST_F(Engine, NoCaptureEngineFailsTheCallBeforeTheDeviceIsOpened) {
    g_engineResult = REGDB_E_CLASSNOTREG;
    EXPECT_EQ(Start(), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(PumpUntilStates(1, 200));
    EXPECT_EQ(g_videoSourcesAsked, 0);
    EXPECT_EQ(m_engine->WMFStopVideoCapture(), S_FALSE);
}

TEST_F(Engine, NothingIsReportedAfterDeInit) {
    ASSERT_EQ(Start(), S_OK);
    // No messages are pumped between the start and this call, so states may already be on their
    // way; none may reach the callback afterwards. The stop then gives E_FAIL, as before WMFInit,
    // not the S_FALSE of an idle pipeline.
    ASSERT_EQ(m_engine->WMFDeInit(), S_OK);
    EXPECT_FALSE(PumpUntilStates(1, 300));
    EXPECT_EQ(m_engine->WMFStopVideoCapture(), E_FAIL);
}

// A plain TEST, without the fixture's SetUp, because it needs the shared object before WMFInit.
// That holds only if earlier tests left it after WMFDeInit.
TEST(EngineCalls, OutOfOrderAndInvalidArguments) {
    CaptureEngineClass* engine = GetInstance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(GetInstance(), engine);
    // Before WMFInit every pipeline operation is refused.
    SourceReaderTechnique::DeviceProperty device = {};
    wchar_t path[] = L"C:\\a.mp4";
    RECT r = {};
    EXPECT_EQ(engine->WMFRegisterCaptureEngineStateCB(&RecordState), E_FAIL);
    EXPECT_EQ(engine->WMFSetCameraProperty(&device), E_FAIL);
    EXPECT_EQ(engine->WMFSetCameraStreamIndex(0, 1), E_FAIL);
    EXPECT_EQ(engine->WMFInitializeVideoCapture(path), E_FAIL);
    EXPECT_EQ(engine->WMFStopVideoCapture(), E_FAIL);
    EXPECT_EQ(engine->WMFStopRecordSleep(), E_FAIL);
    EXPECT_EQ(engine->WMFDestoryEngineResume(), E_FAIL);
    EXPECT_EQ(engine->WMFResizePreviewWindow(&r, &r), E_FAIL);
    EXPECT_EQ(engine->WMFSetFitToWindow(TRUE), E_FAIL);
    EXPECT_EQ(engine->WMFDeInit(), S_OK);
    // No window, or a handle that is none.
    EXPECT_EQ(engine->WMFInit(nullptr), E_INVALIDARG);
    EXPECT_EQ(engine->WMFInit(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7777))), E_INVALIDARG);
    HWND window = CreateHostWindow();
    ASSERT_EQ(engine->WMFInit(window), S_OK);
    // A null callback gives E_FAIL even after WMFInit, whereas the null structures below give
    // E_POINTER.
    EXPECT_EQ(engine->WMFRegisterCaptureEngineStateCB(nullptr), E_FAIL);
    EXPECT_EQ(engine->WMFSetCameraProperty(nullptr), E_POINTER);
    EXPECT_EQ(engine->WMFSetAudioProperty(nullptr), E_POINTER);
    EXPECT_EQ(engine->WMFResizePreviewWindow(nullptr, &r), E_POINTER);
    EXPECT_EQ(engine->WMFStopVideoCapture(), S_FALSE);  // nothing to stop
    EXPECT_EQ(engine->WMFDeInit(), S_OK);
    DestroyWindow(window);
}

}  // namespace
