// The still record and the grabber callbacks. The record tells the callbacks what the next still
// is (type, size, camera, folder, file-type text, timing, finish callback); the callbacks run on
// the DirectShow streaming threads of the sample grabbers, one sample at a time per grabber.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <cstdint>

#include "devices/still_folder.h"
#include "ostrel/seam.h"
#include "ostrel/shared_types.h"

typedef void (*StillFinishedCallback)(uint32_t* elapsedMilliseconds);

class StillCapCB {
public:
    // Sets the still-folder setting the callbacks read; 0, or E_FAIL when the copy faults.
    HRESULT SetStillPath(const wchar_t* folder);
    HRESULT BeginStill(int stillType, DWORD startTick, UINT width, UINT height, int deviceIndex);
    HRESULT SetStillType(int stillType, UINT width, UINT height, int deviceIndex);
    void SetCameraType(int camera);
    void SetFileTypeText(const wchar_t* text);
    // Calls the finish callback with the time from request to finished file, when both exist.
    void TriggerStillCaptureFinish();
    // A still file is complete: records the end tick, runs the finish and logs the duration.
    void FinishStill();

    int StillType() const { return m_eStillType; }
    int CameraType() const { return m_nCameraType; }
    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }
    int DeviceIndex() const { return m_nDeviceIndex; }
    const wchar_t* StillFolder() const { return m_szStillFolder; }
    const wchar_t* FileTypeText() const { return m_tszFormat; }

private:
    int32_t m_eStillType = 0;
    int32_t m_nCameraType = -1;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_dwStartTick = 0;
    uint32_t m_dwEndTick = 0;
    wchar_t m_szLogText[260] = {};
    const wchar_t* const m_szStillFolder = ostrel::devices::StillFolder();  // the one still-folder setting
    wchar_t m_tszFormat[20] = {};
    StillFinishedCallback m_pfnStillFinished = nullptr;
    int32_t m_nDeviceIndex = 0;
};

extern StillCapCB g_StillCapCB;

// Shared with the still trigger and grab commands (plain 32-bit values, no lock).
extern volatile long g_dwStillRequestTick;  // tick of the last grab request of the Rutile, Morvane, Rhyolite cameras
extern volatile long g_nRhyoliteSkip;       // Rhyolite still samples skipped since its request
extern volatile long g_bStillFailed;        // the current still sample failed

// The still grabber's and the preview grabber's callbacks (ICameraGrabber::SetCallback, mode 1),
// on the streaming threads: each turns an accepted sample into its still file(s). Both also count
// the samples they see.
int GrabberCallback(IMediaSample* sample);
int BufferCB(IMediaSample* sample);
long StillSamplesSeen();
long PreviewSamplesSeen();

namespace capture {
class RgbIrSplitter;

// Where the still files go: by default CreateFileW (write access, write sharing, create-always),
// WriteFile and CloseHandle; tests install one that fails a write as a full disk would.
class StillFileSystem {
public:
    virtual ~StillFileSystem() = default;
    virtual HANDLE Create(const wchar_t* path) = 0;
    virtual bool Write(HANDLE file, const void* data, DWORD size) = 0;
    virtual void Close(HANDLE file) = 0;
};
StillFileSystem& SystemStillFileSystem();
extern ostrel::Seam<StillFileSystem> g_stillFileSystemSeam;
// The RGB-IR library the "RGB data"/"IR data" stills go through: rgbirsplit.dll unless a test
// installs its own.
RgbIrSplitter& LibraryRgbIrSplitter();
extern ostrel::Seam<RgbIrSplitter> g_rgbIrSplitterSeam;
// A new still or grab request: its failure, if any, is shown once.
void BeginStillRequest();
}  // namespace capture

// The still-finish handler: records the duration and state and, for a pending request, posts the
// restore command to the preview window.
void TriggeredOnStillCapture(uint32_t* elapsedMilliseconds);
