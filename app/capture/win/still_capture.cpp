// The still record and the two grabber callbacks. A callback turns its sample into files in
// memory through the portable writers (capture_core/still_writer.h) and only then creates and
// writes them, so a sample that cannot become a picture leaves nothing on disk; a file that cannot
// be written is reported once per request.
#include "capture/still_capture.h"

#include <shlobj.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "capture/colour_correction.h"
#include "capture/engine_globals.h"
#include "capture/ui_seam.h"
#include "capture_core/still_writer.h"
#include "engine_internal.h"
#include "ostrel/camera_enum.h"

StillCapCB g_StillCapCB;
volatile long g_dwStillRequestTick = 0;
volatile long g_nRhyoliteSkip = 0;
volatile long g_bStillFailed = 0;

using namespace capture;

namespace {
std::atomic<long> g_stillSamples{0};
std::atomic<long> g_previewSamples{0};
// Set once the current request's failure box was shown: a disk that stays full fails every
// following sample of the same request too.
std::atomic<bool> g_failureShown{false};

constexpr int kRhyoliteSamplesSkipped = 5;

// The RGB-IR colour still takes the Bayer page's colour correction while it is on.
void CorrectStillColour(uint8_t* bgr, uint32_t width, uint32_t height) {
    if (IsStillColorCorrectionOn()) ApplyColorCorrection(bgr, static_cast<int>(width), static_cast<int>(height));
}

// Copies at most capacity - 1 characters and clears the rest of the field.
void CopyField(wchar_t* field, size_t capacity, const wchar_t* text) {
    std::wmemset(field, L'\0', capacity);
    if (text) wcsncpy(field, text, capacity - 1);
}

class SystemFiles final : public StillFileSystem {
public:
    HANDLE Create(const wchar_t* path) override {
        return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    bool Write(HANDLE file, const void* data, DWORD size) override {
        DWORD written = 0;
        return WriteFile(file, data, size, &written, nullptr) && written == size;
    }
    void Close(HANDLE file) override { CloseHandle(file); }
};

StillFileSystem& Files() { return g_stillFileSystemSeam.Current(); }

void ReportFailedStill() {
    if (g_failureShown.exchange(true)) return;
    CurrentUserInterface().ShowMessageBox(nullptr, L"Sorry image cannot be captured", L"Image Capture", MB_OK);
}

bool StillFromPreviewStream(int camera) {
    return camera == CameraRutile || camera == CameraMorvane || camera == CameraRhyolite;
}

// Where a still's files go: the still folder, or the Desktop when none was chosen, and the name
// from the sample's time and the device index.
struct StillLocation {
    std::wstring folder;
    std::wstring name;
};
StillLocation LocationOf(const SYSTEMTIME& now) {
    StillTime time;
    time.year = now.wYear, time.month = now.wMonth, time.day = now.wDay;
    time.hour = now.wHour, time.minute = now.wMinute, time.second = now.wSecond, time.milliseconds = now.wMilliseconds;
    StillLocation location{g_StillCapCB.StillFolder(), StillFileName(time, g_StillCapCB.DeviceIndex())};
    if (location.folder.empty()) {
        wchar_t desktop[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
        LOG(L"Get the current desktop path %s \r\n", desktop);
        location.folder = desktop;
    }
    return location;
}

StillNaming NamingOfRecord() {
    StillNaming naming;
    naming.stillType = g_StillCapCB.StillType();
    naming.camera = g_StillCapCB.CameraType();
    naming.width = g_StillCapCB.Width();
    naming.height = g_StillCapCB.Height();
    naming.fileTypeText = g_StillCapCB.FileTypeText();
    naming.folderSet = g_StillCapCB.StillFolder()[0] != L'\0';
    return naming;
}

// Creates the still's file with the extension; INVALID_HANDLE_VALUE when it cannot be.
HANDLE CreateStillFile(const StillLocation& location, const std::wstring& extension) {
    std::wstring path;
    if (!JoinStillPath(location.folder, location.name, extension, &path)) return INVALID_HANDLE_VALUE;
    LOG(L"FilePath = %s \r\n", path.c_str());
    return Files().Create(path.c_str());
}

bool WriteBytes(HANDLE file, const Bytes& bytes) {
    return bytes.empty() || Files().Write(file, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The sample's length and bytes; false (logged) when the pointer cannot be had.
bool SampleBytes(IMediaSample* sample, const uint8_t** data, long* length) {
    *length = sample->GetActualDataLength();
    BYTE* pointer = nullptr;
    if (FAILED(sample->GetPointer(&pointer)) || !pointer) {
        OutputDebugStringW(L"Not able to get media sample pointer\n");
        return false;
    }
    *data = pointer;
    return true;
}

// Why a sample gave no picture, for the log.
void LogNoPicture(const StillImage& image, long length) {
    if (image.outcome == StillOutcome::ShortSample) {
        LOG(L"Still sample too short: %d bytes of %d\r\n", length, static_cast<long>(image.needed));
    } else if (image.outcome == StillOutcome::NoMemory) {
        LOG(L"Failed to allocate the still's %S\r\n", image.detail);
    }
}

// The end of the still grabber's callback: the cameras whose stills come from the preview stream
// finish here for the request (the Rhyolite camera only after a good sample).
void EndGrabberCallback() {
    const int camera = g_StillCapCB.CameraType();
    if (camera == CameraRutile || (camera == CameraRhyolite && g_bStillRequested && !g_bStillFailed)) {
        LOG(L"Grabber callback involved 4\n");
        InterlockedExchange(&g_bStillRequested, 0);
        uint32_t elapsed = GetTickCount() - static_cast<uint32_t>(g_dwStillRequestTick);
        TriggeredOnStillCapture(&elapsed);
    }
}

// Writes the still grabber's files; the first file was created by the caller. 1 on a failed write
// (reported), E_FAIL when the second file cannot be created, 0 when all were written.
int WriteGrabberFiles(HANDLE first, const StillLocation& location, const StillImage& image) {
    if (!WriteBytes(first, image.files[0].bytes)) {
        Files().Close(first);
        ReportFailedStill();
        return 1;
    }
    Files().Close(first);
    for (size_t i = 1; i < image.files.size(); ++i) {
        HANDLE next = CreateStillFile(location, image.files[i].extension);
        if (next == INVALID_HANDLE_VALUE) return E_FAIL;
        const bool written = WriteBytes(next, image.files[i].bytes);
        Files().Close(next);
        if (!written) {
            LOG(L"SaveIRImage_Garnet bWriteFileResult failed 0x%x , 0x%d \n", GetLastError(), GetLastError());
            ReportFailedStill();
            return 1;
        }
    }
    return 0;
}

}  // namespace

namespace capture {

StillFileSystem& SystemStillFileSystem() {
    static SystemFiles files;
    return files;
}

ostrel::Seam<StillFileSystem> g_stillFileSystemSeam{&SystemStillFileSystem};
ostrel::Seam<RgbIrSplitter> g_rgbIrSplitterSeam{&LibraryRgbIrSplitter};
void BeginStillRequest() { g_failureShown = false; }

}  // namespace capture

HRESULT StillCapCB::SetStillPath(const wchar_t* folder) {
    return capture::Guarded(L"Exception SetStillPath....\r\n", static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        ostrel::devices::SetStillFolder(folder);
        LOG(L"new path \r\n");
        LOG(L"%s", m_szStillFolder);
        return 0;
    });
}

HRESULT StillCapCB::BeginStill(int stillType, DWORD startTick, UINT width, UINT height, int deviceIndex) {
    m_eStillType = stillType;
    m_dwStartTick = startTick;
    m_Width = width;
    m_Height = height;
    m_nDeviceIndex = deviceIndex;
    m_pfnStillFinished = TriggeredOnStillCapture;
    capture::BeginStillRequest();
    return 0;
}

HRESULT StillCapCB::SetStillType(int stillType, UINT width, UINT height, int deviceIndex) {
    m_eStillType = stillType;
    m_Width = width;
    m_Height = height;
    m_nDeviceIndex = deviceIndex;
    return 0;
}

void StillCapCB::SetCameraType(int camera) { m_nCameraType = camera; }

void StillCapCB::SetFileTypeText(const wchar_t* text) { CopyField(m_tszFormat, 20, text); }

void StillCapCB::TriggerStillCaptureFinish() {
    capture::GuardedVoid(L"Exception TriggerStillCaptureFinish....\r\n", [&] {
        if (!m_pfnStillFinished || m_dwStartTick == 0) return;
        uint32_t elapsed = m_dwEndTick - m_dwStartTick;
        m_pfnStillFinished(&elapsed);
    });
}

void StillCapCB::FinishStill() {
    m_dwEndTick = GetTickCount();
    TriggerStillCaptureFinish();
    if (m_dwStartTick) LOG(L"Still Captured in %d seconds \r\n", (m_dwEndTick - m_dwStartTick) / 1000);
}

int GrabberCallback(IMediaSample* sample) {
    if (!sample) return 1;
    ++g_stillSamples;
    const int camera = g_StillCapCB.CameraType();
    if (!g_bStillRequested && StillFromPreviewStream(camera)) return 0;
    if (camera == CameraRhyolite) {
        if (g_nRhyoliteSkip != kRhyoliteSamplesSkipped) {
            InterlockedIncrement(&g_nRhyoliteSkip);
            return 1;
        }
        InterlockedExchange(&g_nRhyoliteSkip, 0);
    }
    try {
        SYSTEMTIME now;
        GetLocalTime(&now);
        InterlockedExchange(&g_bStillFailed, 0);
        const uint8_t* data = nullptr;
        long length = 0;
        LOG(L"Still buffer length = %d\n", sample->GetActualDataLength());
        if (!SampleBytes(sample, &data, &length)) return 1;

        StillServices services;
        services.splitter = &g_rgbIrSplitterSeam.Current();
        services.correctColour = CorrectStillColour;
        const StillImage image = RenderGrabberStill(NamingOfRecord(), data, length > 0 ? static_cast<size_t>(length) : 0,
                                                    services);
        int result = 0;
        switch (image.outcome) {
            case StillOutcome::Dropped:
                // A frame the camera sent broken; the next still sample is tried.
                InterlockedExchange(&g_bStillFailed, 1);
                return 1;
            case StillOutcome::ShortSample:
            case StillOutcome::NoMemory:
                LogNoPicture(image, length);
                InterlockedExchange(&g_bStillFailed, 1);
                result = length < 1 ? 0 : 1;
                break;
            case StillOutcome::EmptyFile:
            case StillOutcome::Unsupported:
            case StillOutcome::Written: {
                const StillLocation location = LocationOf(now);
                const std::wstring extension = image.files.empty() ? GrabberExtension(NamingOfRecord()) : image.files[0].extension;
                HANDLE file = CreateStillFile(location, extension);
                if (file == INVALID_HANDLE_VALUE) {
                    InterlockedExchange(&g_bStillFailed, 1);
                    return E_FAIL;
                }
                LOG(L"g_StillCapCB.m_tszFormat %s\n", g_StillCapCB.FileTypeText());
                if (image.outcome != StillOutcome::Written) {
                    Files().Close(file);
                    if (image.outcome == StillOutcome::Unsupported) {
                        ReportFailedStill();
                        InterlockedExchange(&g_bStillFailed, 1);
                        result = 1;
                    }
                    break;
                }
                result = WriteGrabberFiles(file, location, image);
                if (result == E_FAIL) {
                    InterlockedExchange(&g_bStillFailed, 1);
                    return E_FAIL;
                }
                if (result != 0) {
                    InterlockedExchange(&g_bStillFailed, 1);
                    break;
                }
                g_StillCapCB.FinishStill();
                break;
            }
        }
        EndGrabberCallback();
        InterlockedExchange(&g_bStillFailed, 0);
        return result;
    } catch (...) {
        OutputDebugStringW(L"Exception BufferCB....\r\n");
        InterlockedExchange(&g_bStillFailed, 1);
        return E_FAIL;
    }
}

int BufferCB(IMediaSample* sample) {
    if (!sample) return 1;
    ++g_previewSamples;
    if (!g_bStillRequested) return 0;
    OutputDebugStringW(L"BufferCB...\r\n");
    try {
        SYSTEMTIME now;
        GetLocalTime(&now);
        const uint8_t* data = nullptr;
        long length = 0;
        if (!SampleBytes(sample, &data, &length)) return 1;
        if (length < 1) {
            InterlockedExchange(&g_bStillRequested, 0);
            return 0;
        }
        const StillNaming naming = NamingOfRecord();
        const StillImage image = RenderPreviewGrab(naming, data, static_cast<size_t>(length));
        if (image.outcome != StillOutcome::Written) {
            // The request stays: the next preview frame is tried.
            LogNoPicture(image, length);
            return 1;
        }
        HANDLE file = CreateStillFile(LocationOf(now), image.files[0].extension);
        if (file == INVALID_HANDLE_VALUE) return E_FAIL;
        if (naming.stillType == StillFormat_MJPG) OutputDebugStringW(L"WriteFile...\r\n");
        const bool written = WriteBytes(file, image.files[0].bytes);
        Files().Close(file);
        if (!written) {
            ReportFailedStill();
            return 1;
        }
        g_StillCapCB.FinishStill();
        OutputDebugStringW(L"CloseHandle...\r\n");
        InterlockedExchange(&g_bStillRequested, 0);
        return 0;
    } catch (...) {
        OutputDebugStringW(L"Exception BufferCB....\r\n");
        return E_FAIL;
    }
}

long StillSamplesSeen() { return g_stillSamples.load(); }
long PreviewSamplesSeen() { return g_previewSamples.load(); }
