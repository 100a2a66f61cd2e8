// The still record and the grabber callbacks. The record tells the callbacks what the next still
// is (type, size, camera, folder, file-type text, timing, finish callback); the callbacks run on
// the DirectShow streaming threads of the sample grabbers, one sample at a time per grabber.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <cstdint>

#include "ostrel/shared_types.h"

typedef void (*StillFinishedCallback)(uint32_t* elapsedMilliseconds);

class StillCapCB {
public:
    // Copies at most 129 characters of the folder; 0, or E_FAIL when the copy faults.
    HRESULT SetStillPath(const wchar_t* folder);
    HRESULT BeginStill(int stillType, DWORD startTick, UINT width, UINT height, int deviceIndex);
    HRESULT SetStillType(int stillType, UINT width, UINT height, int deviceIndex);
    void SetCameraType(int camera);
    void SetFileTypeText(const wchar_t* text);
    // Calls the finish callback with the time from request to finished file, when both exist.
    void TriggerStillCaptureFinish();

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
    wchar_t m_szStillFolder[130] = {};
    wchar_t m_tszFormat[20] = {};
    StillFinishedCallback m_pfnStillFinished = nullptr;
    int32_t m_nDeviceIndex = 0;
};

extern StillCapCB g_StillCapCB;

// The still grabber's and the preview grabber's callbacks (ICameraGrabber::SetCallback, mode 1).
// They count the samples they see; the still writers come with the still capture.
int GrabberCallback(IMediaSample* sample);
int BufferCB(IMediaSample* sample);
long StillSamplesSeen();
long PreviewSamplesSeen();

// The still-finish handler: records the duration and state and, for a pending request, posts the
// restore command to the preview window.
void TriggeredOnStillCapture(uint32_t* elapsedMilliseconds);
