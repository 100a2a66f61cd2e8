// The still record's setters and the two grabber callbacks as the preview needs them: they see
// every sample and count it; the still writers join them with the still capture.
#include "capture/still_capture.h"

#include <atomic>
#include <cwchar>

#include "capture/engine_globals.h"
#include "engine_internal.h"

StillCapCB g_StillCapCB;

namespace {
std::atomic<long> g_stillSamples{0};
std::atomic<long> g_previewSamples{0};

// Copies at most capacity - 1 characters and clears the rest of the field.
void CopyField(wchar_t* field, size_t capacity, const wchar_t* text) {
    std::wmemset(field, L'\0', capacity);
    if (text) wcsncpy(field, text, capacity - 1);
}
}  // namespace

HRESULT StillCapCB::SetStillPath(const wchar_t* folder) {
    return capture::Guarded(L"Exception SetStillPath....\r\n", static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        CopyField(m_szStillFolder, 130, folder);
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

int GrabberCallback(IMediaSample* sample) {
    if (!sample) return 1;
    ++g_stillSamples;
    return 0;
}

int BufferCB(IMediaSample* sample) {
    if (!sample) return 1;
    ++g_previewSamples;
    return 0;
}

long StillSamplesSeen() { return g_stillSamples.load(); }
long PreviewSamplesSeen() { return g_previewSamples.load(); }
