// Recording through mfgrab.dll's exports under Wine: the fake camera, the real Bayer transforms
// registered in this process, stand-ins for the outside transforms and the frame-rate converter,
// and a recording stand-in for the MP4 sink and sink writer.
#include "mfgrab_host.h"

#include <functional>
#include <memory>

#include "bayer_filters/bayer_filters.h"
#include "fake_sink.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "record_rules.h"

namespace {

// The system names TestOsNames reports. SetUp resets them to one Windows 10 name, so a test that
// puts in another name affects only itself, provided it does so before the recording starts.
std::vector<std::wstring> g_osNames;
// Calls `each` once per name, in order and on the caller's thread. The pointer handed over belongs
// to g_osNames, so it holds only until that list is next changed. An empty list still returns
// TRUE, with no call made.
BOOL TestOsNames(void (*each)(const wchar_t* name, void* context), void* context) {
    for (const std::wstring& name : g_osNames) each(name.c_str(), context);
    return TRUE;
}

}  // namespace

// MFCreateFile is the system's own, so files really appear on disk and the tests can look for them
// and read them back. The sink and the sink writer are fakes that report to the current
// FakeSinkLog. The table is static because the caller keeps only a pointer to it.
extern "C" __declspec(dllexport) const SourceReaderTechnique::MfgrabRecordSeams* MfgrabRecordSeams() {
    static const SourceReaderTechnique::MfgrabRecordSeams seams{
        &MFCreateFile, &mfgrab_fakes::CreateFakeMpeg4MediaSink, &mfgrab_fakes::CreateFakeSinkWriter, &TestOsNames};
    return &seams;
}

namespace {

using namespace mfgrab_host;
using mfgrab_fakes::FakeCameraConfig;
using mfgrab_fakes::FakeSinkLog;

// Media subtypes in the usual form: the FOURCC is the first field and the rest is the fixed tail
// shared by such GUIDs. MAKEFOURCC puts the first character in the lowest byte, so 'BY8 ' with its
// padding space gives 0x20385942.
const GUID kSubtypeBY8 = {MAKEFOURCC('B', 'Y', '8', ' '), 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeY16 = {MAKEFOURCC('Y', '1', '6', ' '), 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// This ID and the next differ in a single hex digit, 2F3D against 2F3E. Mixing them up would swap
// the counts that the sixteen-bit test compares.
const CLSID kMonomf = {0x2F3DBC05, 0xC011, 0x4A8F, {0xB2, 0x64, 0xE4, 0x2E, 0x35, 0xC6, 0x7B, 0xF4}};
const CLSID kSixteenBit = {0x2F3EBC05, 0xC011, 0x4A8F, {0xB2, 0x64, 0xE4, 0x2E, 0x35, 0xC6, 0x7B, 0xF4}};
const CLSID kFrameRateConverter = {0x01F36CE2, 0x0907, 0x4D8B, {0x97, 0x9D, 0xF1, 0x51, 0xBE, 0x91, 0xC8, 0x83}};

// Every frame a ramp that starts at the frame number: each frame's bytes tell it apart.
void RampFill(BYTE* data, DWORD length, const mfgrab_fakes::FakeFormat&, UINT64 frame) {
    // The sum is cut to its low byte: frame 3 begins 3, 10, 17 and wraps past 255. As 7 is odd,
    // the ramp passes through all 256 values before it repeats. Frames whose numbers differ by a
    // multiple of 256 look alike.
    for (DWORD i = 0; i < length; ++i) data[i] = static_cast<BYTE>(i * 7 + frame);
}
// Takes the first byte as the start, so the caller needs no frame number: 3, 10, 17 passes and 3,
// 10, 18 fails. It must keep the same step of 7 as RampFill. A length of 0 passes without touching
// `data`.
bool IsRamp(const BYTE* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (data[i] != static_cast<BYTE>(data[0] + i * 7)) return false;
    }
    return true;
}

// A null type or a missing attribute yields 0xFFFFFFFF, a value no test expects, so the comparison
// fails with a readable number instead of a crash.
UINT32 Uint32Of(IMFMediaType* type, REFGUID key) {
    UINT32 value = 0;
    return type && SUCCEEDED(type->GetUINT32(key, &value)) ? value : 0xFFFFFFFFu;
}
GUID SubtypeOf(IMFMediaType* type) {
    GUID subtype = GUID_NULL;
    if (type) type->GetGUID(MF_MT_SUBTYPE, &subtype);
    return subtype;
}
// Media Foundation packs frame size and frame rate alike, as two 32-bit halves of one 64-bit
// attribute, so this reads both: 640 and 480, or 30 and 1. A null type or a missing attribute
// gives {0, 0}.
std::pair<UINT32, UINT32> PairOf(IMFMediaType* type, REFGUID key) {
    UINT32 high = 0, low = 0;
    if (type) MFGetAttributeRatio(type, key, &high, &low);
    return {high, low};
}

// True for a directory as well as a file, which the test with a folder as its target relies on.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Empties the directory depth first, because RemoveDirectoryW removes only an empty one. Failures
// are ignored, so calling it for a directory that does not exist does nothing, as happens in SetUp
// on a fresh name.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Without this skip the recursion would enter the same directory or its parent. In a
            // do-while loop `continue` goes to the condition, so FindNextFileW still moves on to
            // the next entry.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &found));
        // The search handle must be closed before the removal below, since an open one keeps the
        // directory in use.
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

// The classes a recording creates, registered in this process for the suite's run.
struct ClassRegistration {
    CLSID clsid;
    // What CoRegisterClassObject returned; it is needed to revoke the class, at the suite's end or
    // when a fake is replaced.
    DWORD cookie;
};
std::vector<ClassRegistration> g_registrations;
// Kept at file scope because the registrations last for the whole suite. Tests read the counters
// through the `state` pointer, which copies of a configuration share.
mfgrab_fakes::FakeDecoderConfig g_mono, g_sixteen, g_converter;

// REGCLS_MULTIPLEUSE lets one registration serve any number of creations. COM holds its own
// reference to the factory until the class is revoked, so callers may release theirs on return. A
// failed assertion leaves only this function, not its caller.
void RegisterClass(REFCLSID clsid, IClassFactory* factory) {
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    g_registrations.push_back({clsid, cookie});
}

// Takes the class factory straight from the DLL's DllGetClassObject and registers it for this
// process, so the class needs no registry entry. GetModuleHandleW neither loads the module nor
// adds a reference: the DLL must already be in the process.
void RegisterLibraryClass(const wchar_t* dll, REFCLSID clsid) {
    HMODULE module = GetModuleHandleW(dll);
    ASSERT_NE(nullptr, module) << "mfgrab.dll loads it";
    auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    ASSERT_NE(nullptr, get);
    ostrel::ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, get(clsid, IID_IClassFactory, factory.PutVoid()));
    RegisterClass(clsid, factory.Get());
}

// Registers a fake under `clsid`, first revoking an earlier registration of that ID made here.
// Otherwise both would stand and a creation could still reach the old factory. This is how a test
// swaps the converter in mid-suite.
void RegisterFakeClass(REFCLSID clsid, const mfgrab_fakes::FakeDecoderConfig& config) {
    for (auto it = g_registrations.begin(); it != g_registrations.end(); ++it) {
        if (IsEqualGUID(it->clsid, clsid)) {
            CoRevokeClassObject(it->cookie);
            g_registrations.erase(it);
            // The erase has invalidated the iterator, so the loop must end here. One match is
            // enough, since each replacement leaves a single entry per ID.
            break;
        }
    }
    ostrel::ComPtr<IClassFactory> factory;
    factory.Attach(mfgrab_fakes::CreateFakeTransformFactory(config));
    RegisterClass(clsid, factory.Get());
}

class MfgrabRecord : public MfgrabApi {
protected:
    // The base set-up comes first because it starts the library. The two mosaic classes are the
    // real ones; the other three are fakes with subtypes left at GUID_NULL where a test does not
    // choose one.
    static void SetUpTestSuite() {
        MfgrabApi::SetUpTestSuite();
        RegisterLibraryClass(L"mosaic8mf.dll", ostrel::bayer::CLSID_mosaic8mf);
        RegisterLibraryClass(L"mosaic10mf.dll", ostrel::bayer::CLSID_mosaic10mf);
        g_mono = g_sixteen = mfgrab_fakes::FakeDecoderConfig{};
        for (auto* config : {&g_mono, &g_sixteen}) {
            config->inputSubtype = GUID_NULL;
            // Each of the two gets a state of its own, so the count of created transforms shows
            // which one the library picked.
            config->state = std::make_shared<mfgrab_fakes::FakeDecoderState>();
        }
        g_converter.inputSubtype = GUID_NULL;
        g_converter.outputSubtype = GUID_NULL;
        RegisterFakeClass(kMonomf, g_mono);
        RegisterFakeClass(kSixteenBit, g_sixteen);
        RegisterFakeClass(kFrameRateConverter, g_converter);
    }
    // The classes are revoked before the base class shuts the library down, and the list is
    // emptied so that no cookie is used twice.
    static void TearDownTestSuite() {
        for (const ClassRegistration& r : g_registrations) CoRevokeClassObject(r.cookie);
        g_registrations.clear();
        MfgrabApi::TearDownTestSuite();
    }

    void SetUp() override {
        MfgrabApi::SetUp();
        m_log = std::make_shared<FakeSinkLog>();
        // The fakes write to whichever log is installed, so it must be in place before a test
        // starts a recording. A new log per test starts the counts afresh.
        mfgrab_fakes::SetFakeSinkLog(m_log);
        g_osNames = {L"Microsoft Windows 10 Pro"};
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        static int s_test = 0;
        // The process ID keeps concurrent runs apart and the counter keeps tests within a run
        // apart: process 1234 uses mfgrab_record_1234_1, then mfgrab_record_1234_2.
        m_dir = std::wstring(temp) + L"mfgrab_record_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++s_test);
        // A process ID can come round again, so a directory of this name may be left from an
        // earlier run. CreateDirectoryW would fail on it.
        RemoveTree(m_dir);
        ASSERT_TRUE(CreateDirectoryW(m_dir.c_str(), nullptr));
    }
    // The order matters. The base tear-down calls WMFDeInit, which ends a recording the test left
    // running; only then is the log taken away and the directory removed, as a file still held
    // open could not be deleted.
    void TearDown() override {
        MfgrabApi::TearDown();
        mfgrab_fakes::SetFakeSinkLog(nullptr);
        RemoveTree(m_dir);
    }

    // A camera of the maker's with the product ID of `type`, offering `formats`.
    FakeCameraConfig& AddMakerCamera(CameraEnum type, std::vector<mfgrab_fakes::FakeFormat> formats) {
        std::wstring pid = ostrel::kCameraPidTable[type];
        for (wchar_t& c : pid) c = towlower(c);
        m_key = L"\\\\?\\usb#vid_2e7c&pid_" + pid + L"&mi_00#7&1&0&0000#";
        FakeCameraConfig& camera = AddCamera(m_key);
        camera.formats = std::move(formats);
        camera.fill = RampFill;
        return camera;
    }
    // Has the same key as the fake camera's symbolic link but a different interface GUID at the
    // end, so the library cannot find the device by comparing whole strings.
    std::wstring HostPath() const { return m_key + kHostTail; }

    // The host's recording start: a new object on the window, the state callback, the format,
    // then the set-up with the target.
    void PrepareRecording(const GUID& subtype, UINT32 width, UINT32 height, UINT32 rate) {
        // An assertion that fails here or in SetFormat is recorded, but it returns only from the
        // helper and the test carries on.
        ASSERT_EQ(S_OK, WMFInit(m_hwnd));
        ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
        SetFormat(subtype, width, height, rate);
    }
    void SetFormat(const GUID& subtype, UINT32 width, UINT32 height, UINT32 rate) {
        SourceReaderTechnique::DeviceProperty property{};
        const std::wstring path = HostPath();
        // Copies at most kMaxDevicePath - 1 characters; the zeroed structure supplies the
        // terminator even when the path fills the field.
        wcsncpy(property.tzVideoDevicePath, path.c_str(), kMaxDevicePath - 1);
        property.guidSubtype = subtype;
        property.uWidth = width;
        property.uHeight = height;
        property.uFrameRate = rate;
        // The facade object lives only for this call, yet the recording started later uses the
        // format, so the setting is kept outside the object.
        SourceReaderClass facade;
        ASSERT_EQ(S_OK, facade.WMFSetCameraProperty(&property));
    }
    // Takes the path by value because the export wants a writable buffer. An empty string still
    // gives a valid pointer, to its terminator. Changes the library made to the buffer would be
    // lost with this copy, so tests that check for them call the export directly.
    HRESULT Record(std::wstring target) { return WMFInitializeVideoCapture(&target[0], 1); }
    bool WaitForSamples(size_t count) {
        return PumpUntil([&] { return m_log->SampleCount() >= count; }, 10000);
    }

    std::shared_ptr<FakeSinkLog> m_log;
    std::wstring m_dir;
    std::wstring m_key;
};

// Runs each refusal against a live preview. It calls SetFormat alone, not PrepareRecording,
// because a new WMFInit would replace the object whose preview must survive.
TEST_F(MfgrabRecord, RefusedTargetsSizesAndRatesLeaveThePreviewRunning) {
    auto state = AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)}).state;
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = HostPath();
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([] { return !g_states.empty(); }));
    // Drops the states heard from the preview's start, so that `heard` can count from 0.
    g_states.clear();
    const std::wstring tooLong = std::wstring(300, L'x') + L".mp4";  // no Windows path buffer holds it
    struct Row {
        const wchar_t* name;  // null: an empty path
        const wchar_t* os;
        UINT32 width, height, rate;
        HRESULT result;
        SourceReaderStatus state;
    } rows[] = {
        {L"clip.avi", L"Microsoft Windows 10 Pro", 640, 480, 30, MF_E_INVALID_FILE_FORMAT, SOURCEREADER_INVALID_FILE},
        {L"clip", L"Microsoft Windows 10 Pro", 640, 480, 30, MF_E_INVALID_FILE_FORMAT, SOURCEREADER_INVALID_FILE},
        {tooLong.c_str(), L"Microsoft Windows 10 Pro", 640, 480, 30, MF_E_INVALID_FILE_FORMAT, SOURCEREADER_INVALID_FILE},
        {nullptr, L"Microsoft Windows 10 Pro", 640, 480, 30, MF_E_INVALID_FILE_FORMAT, SOURCEREADER_INVALID_FILE},
        {L"clip.mp4", L"Microsoft Windows 10 Pro", 800, 600, 30, MF_E_NOTACCEPTING, SOURCEREADER_RESOLUTION_NOT_SUPPORTED},
        {L"clip.mp4", L"Microsoft Windows 7 Professional", 2448, 2048, 30, MF_E_NOTACCEPTING,
         SOURCEREADER_RESOLUTION_NOT_SUPPORTED},
        {L"clip.yuy2", L"Microsoft Windows 10 Pro", 640, 480, 9, MF_E_INVALID_FORMAT, SOURCEREADER_FRAMERATE_TOO_LOW},
    };
    size_t heard = 0;
    for (const Row& row : rows) {
        g_osNames = {row.os};
        SetFormat(MFVideoFormat_YUY2, row.width, row.height, row.rate);
        const std::wstring target = row.name ? m_dir + L"\\" + row.name : L"";
        EXPECT_EQ(row.result, Record(target)) << (row.name ? row.name : L"(empty)");
        EXPECT_EQ(row.state, GetSourceReaderState());
        // The state is readable at once but the callback hears it through the message loop, so the
        // test pumps until one more entry than before has come. Checking only the last entry could
        // pass on the previous row's state.
        ASSERT_TRUE(PumpUntil([&] { return g_states.size() > heard; }));
        EXPECT_EQ(row.state, g_states.back());
        heard = g_states.size();
        const int before = state->samplesDelivered;
        // At least three further samples must arrive after the refusal, so one already on its way
        // does not count as a running preview.
        EXPECT_TRUE(PumpUntil([&] { return state->samplesDelivered > before + 2; })) << "the preview goes on";
    }
    // The parentheses matter: this is one error command for each of the seven rows, where braces
    // would make a list of two numbers.
    EXPECT_EQ(std::vector<int>(std::size(rows), IDC_SOURCEREADER_ERROR), g_commands);
    EXPECT_EQ(0, state->shutdowns.load());
    EXPECT_EQ(0, m_log->sinksCreated);

    // Windows 10 accepts the size: the set-up goes on, and the camera without it fails in state 7,
    // from which a stop is accepted once.
    g_osNames = {L"Microsoft Windows 10 Pro"};
    SetFormat(MFVideoFormat_YUY2, 2448, 2048, 30);
    EXPECT_EQ(MF_E_NO_MORE_TYPES, Record(m_dir + L"\\clip.mp4"));
    EXPECT_EQ(SOURCEREADER_FAILED, GetSourceReaderState());
    EXPECT_EQ(S_OK, WMFStopRecordSleep());
    EXPECT_EQ(SOURCEREADER_CAPTURE_STOPPED, GetSourceReaderState());
    EXPECT_EQ(MF_E_INVALIDREQUEST, WMFStopRecordSleep());
}

// Follows one recording from start to stop. The camera offers only BY8, so the YUY2 seen by the
// sink writer must come from the transform.
TEST_F(MfgrabRecord, Bayer8RecordingGoesThroughMosaic8mfToTheSinkWriter) {
    AddMakerCamera(CameraAzuriteCH, {Fmt(kSubtypeBY8, 640, 480, 30, 1)});
    PrepareRecording(kSubtypeBY8, 640, 480, 30);
    ASSERT_EQ(S_OK, Record(m_dir + L"\\bayer.mp4"));
    EXPECT_EQ(SOURCEREADER_CAPTURE_STARTED, GetSourceReaderState());
    ASSERT_TRUE(WaitForSamples(5));

    IMFMediaType* input = m_log->inputType;
    ASSERT_NE(nullptr, input);
    EXPECT_TRUE(IsEqualGUID(MFVideoFormat_YUY2, SubtypeOf(input)));
    EXPECT_EQ(std::make_pair(640u, 480u), PairOf(input, MF_MT_FRAME_SIZE));
    EXPECT_EQ(std::make_pair(30u, 1u), PairOf(input, MF_MT_FRAME_RATE));
    EXPECT_EQ(std::make_pair(640u, 480u), PairOf(m_log->outputType, MF_MT_FRAME_SIZE));
    // 640 x 480 x 16 is 4,915,200. The 720p and 1080p tests expect the same product of width,
    // height and 16.
    EXPECT_EQ(640u * 480u * 16u, Uint32Of(m_log->outputType, MF_MT_AVG_BITRATE));
    {
        // Samples are still arriving, so the list is read under the log's mutex. The inner scope
        // gives it up before the stop, during which the fake sink may need it.
        std::lock_guard<std::mutex> lock(m_log->mutex);
        EXPECT_EQ(0, m_log->samples[0].time) << "sample times start at 0";
        EXPECT_GT(m_log->samples[1].time, 0);
        // 614,400 bytes, two per pixel. A BY8 frame passed through untouched would have only
        // 307,200.
        EXPECT_EQ(640u * 480u * 2u, m_log->samples[0].bytes.size()) << "the transform's YUY2";
    }

    // The stop: state 4 once, the file finalized; a second stop is refused and posts nothing.
    EXPECT_EQ(S_OK, WMFStopRecordSleep());
    EXPECT_EQ(SOURCEREADER_CAPTURE_STOPPED, GetSourceReaderState());
    EXPECT_EQ(1, m_log->finalizes);
    ASSERT_TRUE(PumpUntil([] { return !g_states.empty() && g_states.back() == SOURCEREADER_CAPTURE_STOPPED; }));
    const size_t heard = g_states.size();
    EXPECT_EQ(MF_E_INVALIDREQUEST, WMFStopRecordSleep());
    // Pumps for a fixed time instead of waiting for a condition, since what is checked is that no
    // further state arrives.
    PumpFor(100);
    EXPECT_EQ(heard, g_states.size());
    EXPECT_EQ(1, m_log->finalizes);
    EXPECT_EQ(MF_E_INVALIDREQUEST, WMFDestoryReaderResume()) << "the result kept from the last stop";
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
}

// The host sends the Bayer page's values to the fresh object it makes for the recording, before
// any reader exists; the recording's transform works with them. The camera's mosaic is the same
// 2x2 block everywhere: a bright, a mid and a dark sample. Read as RGGB the bright one is red, read
// as BGGR it is blue: the recorded YUY2 is reddish (V above U) or bluish (U above V).
TEST_F(MfgrabRecord, ABayerRecordingCarriesThePagesValues) {
    FakeCameraConfig& camera = AddMakerCamera(CameraAzuriteCH, {Fmt(kSubtypeBY8, 640, 480, 30, 1)});
    camera.fill = [](BYTE* data, DWORD length, const mfgrab_fakes::FakeFormat& format, UINT64) {
        for (DWORD i = 0; i < length; ++i) {
            const bool evenRow = (i / format.width) % 2 == 0, evenColumn = (i % format.width) % 2 == 0;
            // Gives 200 and 50 on even rows, 50 and 10 on odd ones. With a width of 640, index 640
            // is row 1, column 0 and gets 50; index 641 is row 1, column 1 and gets 10.
            data[i] = evenRow ? (evenColumn ? 200 : 50) : (evenColumn ? 50 : 10);
        }
    };
    struct Row {
        int32_t pixelOrder;
        bool red;
    } rows[] = {{0x20 /* RGGB */, true}, {0x30 /* BGGR */, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixelOrder);
        // A new log for each row makes samples[0] the first sample of this recording and not the
        // one left from the row before.
        m_log = std::make_shared<FakeSinkLog>();
        mfgrab_fakes::SetFakeSinkLog(m_log);
        PrepareRecording(kSubtypeBY8, 640, 480, 30);
        // The identity matrix mixes no colour channels, so the tint comes from the pixel order
        // alone. The array is passed by pointer and stays in scope until this row's recording has
        // been stopped.
        float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // Corrections off, bilinear demosaicing.
        ASSERT_EQ(S_OK, WMFSetBayerPropPageValue(BayerPropPageValue{0, 0, 0, 0, row.pixelOrder, 0x101, 5, 5, 5, identity}));
        ASSERT_EQ(S_OK, Record(m_dir + L"\\bayer.mp4"));
        ASSERT_TRUE(WaitForSamples(2));
        int u = 0, v = 0;
        {
            std::lock_guard<std::mutex> lock(m_log->mutex);
            const std::vector<BYTE>& yuy2 = m_log->samples[0].bytes;
            ASSERT_EQ(640u * 480u * 2u, yuy2.size());
            // (240 x 640 + 320) x 2 is 307,840. Column 320 is even, so a pixel pair starts there,
            // with U one byte on and V three bytes on. The centre is away from edges, where
            // demosaicing lacks neighbours. 128 is neutral for both U and V.
            const size_t middle = (240 * 640 + 320) * 2;  // Y0 U Y1 V of the pixel pair at the centre
            u = yuy2[middle + 1];
            v = yuy2[middle + 3];
        }
        if (row.red) {
            EXPECT_GT(v, 128);
            EXPECT_LT(u, 128);
        } else {
            EXPECT_GT(u, 128);
            EXPECT_LT(v, 128);
        }
        EXPECT_EQ(S_OK, WMFStopVideoCapture());
        EXPECT_EQ(S_OK, WMFDeInit());
    }
}

TEST_F(MfgrabRecord, Yuy2At720pIsEncodedWithTheHighProfileAndTheFixedHeader) {
    AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1), Fmt(MFVideoFormat_YUY2, 1280, 720, 30, 1)});
    PrepareRecording(MFVideoFormat_YUY2, 1280, 720, 30);
    std::wstring target = m_dir + L"\\Clip.MP4";
    const std::wstring given = target;
    // Calls the export directly, not through Record, because only then does the library work on
    // the very buffer that the next line compares.
    ASSERT_EQ(S_OK, WMFInitializeVideoCapture(&target[0], 1));
    EXPECT_EQ(given, target) << "the caller's path is not changed";
    ASSERT_TRUE(WaitForSamples(2));
    IMFMediaType* output = m_log->outputType;
    EXPECT_TRUE(IsEqualGUID(MFVideoFormat_H264, SubtypeOf(output)));
    // 1280 x 720 x 16.
    EXPECT_EQ(14745600u, Uint32Of(output, MF_MT_AVG_BITRATE));
    // 100 is the H.264 profile number for High.
    EXPECT_EQ(100u, Uint32Of(output, MF_MT_MPEG2_PROFILE));
    EXPECT_EQ(std::make_pair(30u, 1u), PairOf(output, MF_MT_FRAME_RATE));
    UINT8 header[64] = {};
    UINT32 size = 0;
    ASSERT_EQ(S_OK, output->GetBlob(MF_MT_MPEG_SEQUENCE_HEADER, header, sizeof(header), &size));
    // Asserted before the comparison, because `size` also sets how many bytes memcmp reads from
    // both sides.
    ASSERT_EQ(24u, size);
    EXPECT_EQ(0, memcmp(header, mfgrab::kMp4SequenceHeader, size));
    EXPECT_TRUE(IsEqualGUID(MFVideoFormat_YUY2, SubtypeOf(m_log->inputType))) << "the camera's own type";
    EXPECT_EQ(std::make_pair(1280u, 720u), PairOf(m_log->inputType, MF_MT_FRAME_SIZE));
    EXPECT_EQ(S_OK, WMFStopVideoCapture());
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
    EXPECT_TRUE(FileExists(m_dir + L"\\Clip.mp4"));
}

// The stream is already compressed, so it passes through as it is: the writer is never given an
// input type and the output type carries no sequence header.
TEST_F(MfgrabRecord, AnH264StreamGetsNoTransformNoInputTypeAndNoHeader) {
    AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_H264, 1920, 1080, 30, 1)});
    PrepareRecording(MFVideoFormat_H264, 1920, 1080, 30);
    ASSERT_EQ(S_OK, Record(m_dir + L"\\stream.mp4"));
    ASSERT_TRUE(WaitForSamples(3)) << "the camera's samples reach the sink";
    EXPECT_EQ(0, m_log->inputTypeCalls);
    UINT32 size = 0;
    EXPECT_EQ(MF_E_ATTRIBUTENOTFOUND, m_log->outputType->GetBlobSize(MF_MT_MPEG_SEQUENCE_HEADER, &size));
    EXPECT_EQ(33177600u, Uint32Of(m_log->outputType, MF_MT_AVG_BITRATE));
    // Held until the test body ends. That is before TearDown, which stops this recording, so the
    // stop does not run against a held mutex.
    std::lock_guard<std::mutex> lock(m_log->mutex);
    EXPECT_EQ(4096u, m_log->samples[0].bytes.size());
    EXPECT_TRUE(IsRamp(m_log->samples[0].bytes.data(), m_log->samples[0].bytes.size())) << "written unchanged";
}

// The extension selects a raw file in place of an MP4, so the sink and writer fakes stay unused
// and the file itself is read back.
TEST_F(MfgrabRecord, RawBayerStoresTheCamerasOwnBytes) {
    auto state = AddMakerCamera(CameraAzuriteCH, {Fmt(kSubtypeBY8, 640, 480, 30, 1)}).state;
    PrepareRecording(kSubtypeBY8, 640, 480, 30);
    const std::wstring target = m_dir + L"\\frames.BY8";
    ASSERT_EQ(S_OK, Record(target));
    // Waits for six delivered samples although three frames in the file are enough, which leaves
    // room for samples delivered but not yet written.
    ASSERT_TRUE(PumpUntil([&] { return state->samplesDelivered >= 6; }));
    EXPECT_EQ(S_OK, WMFStopVideoCapture());
    EXPECT_EQ(0, m_log->sinksCreated);

    // Shares reading only, so the open would fail while the recorder still held the file for
    // writing. Success shows that the stop has closed it.
    HANDLE file = CreateFileW((m_dir + L"\\frames.by8").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    std::vector<BYTE> bytes(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    const size_t frame = 640 * 480;
    ASSERT_GE(bytes.size(), 3 * frame);
    ASSERT_EQ(0u, bytes.size() % frame) << "whole 8-bit frames, no header";
    for (size_t at = 0; at < bytes.size(); at += frame) EXPECT_TRUE(IsRamp(&bytes[at], frame)) << "frame at " << at;
    // A frame of 307,200 bytes is a whole number of 256-byte ramp cycles, so a ramp running on
    // unbroken would start the second block with the same byte. A different one shows that a new
    // frame begins there.
    EXPECT_NE(bytes[0], bytes[frame]) << "successive frames";
}

// The set-up returns S_OK although the folder is missing; the failure shows only in the state and
// the posted error command. Reading continues, so the stop at the end still succeeds.
TEST_F(MfgrabRecord, ARawFileThatCannotBeCreatedFailsTheRecordingNotTheSetUp) {
    auto state = AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)}).state;
    PrepareRecording(MFVideoFormat_YUY2, 640, 480, 30);
    EXPECT_EQ(S_OK, Record(m_dir + L"\\no such folder\\frames.yuy2"));
    EXPECT_EQ(SOURCEREADER_FAILED, GetSourceReaderState());
    ASSERT_TRUE(PumpUntil([] { return !g_commands.empty(); }));
    EXPECT_EQ(std::vector<int>{IDC_SOURCEREADER_ERROR}, g_commands);
    const int before = state->samplesDelivered;
    EXPECT_TRUE(PumpUntil([&] { return state->samplesDelivered > before + 2; })) << "reading goes on";
    EXPECT_EQ(S_OK, WMFStopVideoCapture());
}

TEST_F(MfgrabRecord, AnExistingDirectoryAsTargetIsDeniedThenReportedAsAnError) {
    AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)});
    const std::wstring folder = m_dir + L"\\folder.mp4";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    PrepareRecording(MFVideoFormat_YUY2, 640, 480, 30);
    EXPECT_EQ(E_ACCESSDENIED, Record(folder));
    // Pumps for a fixed time so that both commands are handled and an unexpected third would show
    // up as well.
    PumpFor(150);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((std::vector<int>{IDC_SOURCEREADER_ACCESSDENIED, IDC_SOURCEREADER_ERROR}), g_commands);
    EXPECT_TRUE(g_states.empty()) << "each message finds a state it does not report";
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState()) << "torn down by the access-denied command";
    EXPECT_TRUE(FileExists(folder));
}

TEST_F(MfgrabRecord, LongTargetPathsAreUsedWhole) {
    AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)});
    const auto pathOf = [&](wchar_t fill) {
        const std::wstring stem = m_dir + L"\\";
        // Fills the name so that the whole path is 200 characters: a stem of 50 takes 146 fill
        // characters and the 4 of the extension. The stem must be shorter than 196 characters, as
        // the subtraction is unsigned.
        return stem + std::wstring(200 - stem.size() - 4, fill) + L".mp4";
    };
    const std::wstring recorded = pathOf(L'a');
    ASSERT_EQ(200u, recorded.size());
    PrepareRecording(MFVideoFormat_YUY2, 640, 480, 30);
    ASSERT_EQ(S_OK, Record(recorded));
    ASSERT_TRUE(WaitForSamples(2));
    EXPECT_EQ(S_OK, WMFStopVideoCapture());
    EXPECT_TRUE(FileExists(recorded));

    // A start that fails after its sink was created: the sink is shut down, so the file it held
    // open can be deleted, under its whole name.
    m_log->refuseInputType = MF_E_INVALIDMEDIATYPE;
    const int shutdownsBefore = m_log->sinkShutdowns;
    const std::wstring failed = pathOf(L'b');
    PrepareRecording(MFVideoFormat_YUY2, 640, 480, 30);
    EXPECT_EQ(MF_E_INVALIDMEDIATYPE, Record(failed));
    EXPECT_EQ(SOURCEREADER_FAILED, GetSourceReaderState());
    EXPECT_EQ(shutdownsBefore + 1, m_log->sinkShutdowns);
    EXPECT_FALSE(FileExists(failed));
    // Nor may a file be left under the first 129 characters of the name, as it would be had the
    // path been cut there.
    EXPECT_FALSE(FileExists(failed.substr(0, 129)));
    EXPECT_TRUE(FileExists(recorded)) << "another file of the folder stays";
}

TEST_F(MfgrabRecord, WithoutADeviceTheFailureDeletesNoFileItDidNotCreate) {
    const std::wstring target = m_dir + L"\\kept.mp4";
    // CREATE_NEW makes the file certain to be the test's own. The handle is closed before
    // recording, so nothing but the library's own restraint keeps the file from being deleted.
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "old", 3, &written, nullptr);
    CloseHandle(file);
    // Names a device but adds no camera, so g_cameras stays empty and the library finds nothing
    // for this path.
    m_key = L"\\\\?\\usb#vid_2e7c&pid_c000#1#";
    PrepareRecording(MFVideoFormat_YUY2, 640, 480, 30);
    EXPECT_TRUE(FAILED(Record(target)));
    EXPECT_EQ(SOURCEREADER_FAILED, GetSourceReaderState());
    PumpFor(100);
    EXPECT_EQ(std::vector<int>{SOURCEREADER_FAILED}, g_states);
    EXPECT_EQ(std::vector<int>{IDC_SOURCEREADER_ERROR}, g_commands);
    EXPECT_TRUE(FileExists(target));
}

// A set-up that fails before its first read (the camera lacks the chosen size) closes the camera
// it opened: after the host's WMFDeInit no source of the camera is left alive.
TEST_F(MfgrabRecord, ASetUpThatFailsBeforeReadingClosesTheCamera) {
    // Copies the shared state, so the counters can still be read once the library has let go of
    // the camera.
    auto state = AddMakerCamera(CameraAgate, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)}).state;
    PrepareRecording(MFVideoFormat_YUY2, 1280, 720, 30);
    EXPECT_EQ(MF_E_NO_MORE_TYPES, Record(m_dir + L"\\clip.mp4"));
    EXPECT_EQ(SOURCEREADER_FAILED, GetSourceReaderState());
    EXPECT_EQ(S_OK, WMFDeInit());
    EXPECT_TRUE(PumpUntil([&] { return state->liveSources == 0; })) << "the camera is left open";
    EXPECT_EQ(1, state->shutdowns.load());
}

TEST_F(MfgrabRecord, SixteenBitGreyGetsItsTransformByCamera) {
    struct Row {
        CameraEnum camera;
        int mono, sixteen;  // stand-ins created; neither: mosaic10mf
    } rows[] = {{CameraNephrite, 0, 0}, {CameraDolomite, 0, 1}, {CameraRealgar, 0, 1}, {CameraAgate, 1, 0}};
    for (const Row& row : rows) {
        g_cameras.clear();
        // The counters run on through the whole suite, so each row compares with the values from
        // before its own recording.
        const int mono = g_mono.state->created, sixteen = g_sixteen.state->created;
        AddMakerCamera(row.camera, {Fmt(kSubtypeY16, 640, 480, 30, 1)});
        PrepareRecording(kSubtypeY16, 640, 480, 30);
        EXPECT_EQ(S_OK, Record(m_dir + L"\\grey.mp4")) << row.camera;
        EXPECT_EQ(row.mono, g_mono.state->created - mono) << row.camera;
        EXPECT_EQ(row.sixteen, g_sixteen.state->created - sixteen) << row.camera;
        EXPECT_TRUE(IsEqualGUID(MFVideoFormat_YUY2, SubtypeOf(m_log->inputType))) << row.camera;
        EXPECT_EQ(S_OK, WMFStopVideoCapture());
        EXPECT_EQ(S_OK, WMFDeInit());
    }
}

// The camera runs at 200 frames a second, but both types must give 10000000/66666, about 150. The
// loop runs once with the converter taking the type and once refusing it, and expects the same
// result.
TEST_F(MfgrabRecord, From150FpsTheTransformIsDescribedAtTheConvertersRate) {
    AddMakerCamera(CameraAzuriteCH, {Fmt(kSubtypeBY8, 640, 480, 200, 1)});
    for (const GUID& converterOutput : {GUID_NULL, MFVideoFormat_YUY2}) {  // accepted, then refused
        mfgrab_fakes::FakeDecoderConfig converter = g_converter;
        converter.outputSubtype = converterOutput;
        // Replaces the suite's converter with this pass's copy; the one before it is revoked
        // first.
        RegisterFakeClass(kFrameRateConverter, converter);
        PrepareRecording(kSubtypeBY8, 640, 480, 200);
        ASSERT_EQ(S_OK, Record(m_dir + L"\\fast.mp4"));
        EXPECT_EQ(std::make_pair(10000000u, 66666u), PairOf(m_log->inputType, MF_MT_FRAME_RATE));
        EXPECT_EQ(std::make_pair(10000000u, 66666u), PairOf(m_log->outputType, MF_MT_FRAME_RATE));
        EXPECT_TRUE(WaitForSamples(2)) << "the converter is not in the sample path";
        EXPECT_EQ(S_OK, WMFStopVideoCapture());
        EXPECT_EQ(S_OK, WMFDeInit());
    }
    // Puts the common converter back, because registrations outlive the test and later ones would
    // otherwise meet the refusing copy.
    RegisterFakeClass(kFrameRateConverter, g_converter);
}

// Unlike the other recordings, this one starts on the object that already previews the device, so
// the format is set without a second WMFInit. The path is passed directly, to show that the buffer
// comes back unchanged.
TEST_F(MfgrabRecord, TheRhyoliteSetUpRecordsTheStreamOfThePreviewedDevice) {
    AddMakerCamera(CameraRhyolite, {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1)});
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = HostPath();
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    SetFormat(MFVideoFormat_YUY2, 640, 480, 30);
    std::wstring target = m_dir + L"\\two.MP4";
    const std::wstring given = target;
    SourceReaderClass facade;
    ASSERT_EQ(S_OK, facade.WMFInitializeVideoCapture_Rhyolite(&target[0], 1));
    EXPECT_EQ(given, target);
    EXPECT_EQ(SOURCEREADER_CAPTURE_STARTED, GetSourceReaderState());
    ASSERT_TRUE(WaitForSamples(2));
    EXPECT_TRUE(IsEqualGUID(MFVideoFormat_YUY2, SubtypeOf(m_log->inputType)));
    EXPECT_EQ(S_OK, WMFStopVideoCapture());
    EXPECT_TRUE(FileExists(m_dir + L"\\two.MP4"));
}

}  // namespace
