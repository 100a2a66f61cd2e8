// The capture library's one pipeline object: opens a capture device by its path, reads it with
// an asynchronous source reader, chooses the media type, inserts a decoder where the format
// needs one, draws every frame through the embedded renderer or hands H.264 to the hardware
// decoder, and tears everything down again.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mftransform.h>

#include "CRenderVideoFrame.h"
#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

namespace SourceReaderTechnique {

class CMFSourceReader : public IMFSourceReaderCallback {
public:
    static CMFSourceReader* CreateInstance(HWND window);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IMFSourceReaderCallback
    STDMETHODIMP OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, LONGLONG timestamp,
                              IMFSample* sample) override;
    STDMETHODIMP OnFlush(DWORD streamIndex) override;
    STDMETHODIMP OnEvent(DWORD streamIndex, IMFMediaEvent* event) override;
    virtual ~CMFSourceReader();

    HRESULT InitializeSourcePreview(const wchar_t* devicePath);
    HRESULT SelectVideoCaptureDevice(const wchar_t* devicePath, IMFMediaSource** source);
    HRESULT InitializeSourceReader();
    HRESULT GetDefaultResolution(DWORD streamIndex);
    HRESULT SetVideoCaptureMediaType();
    HRESULT SetCurrentStillFormat();
    HRESULT ConfigureForPreview();
    HRESULT DeInitSourceReader();
    HRESULT ProcessSample(IMFSample* input, IMFSample** output);
    INT32 CGetCameraProperties(CameraProperty* list);
    HRESULT CMFSetCamProperty(const DeviceProperty* property);
    HRESULT CurrentCameraProperties(CameraProperty* out);
    HRESULT CTriggerStill(const wchar_t* folder);
    HRESULT RegisterTriggerStatus(SourceReaderStateCallback callback);
    HRESULT RegisterTriggerCallback(TriggerCallback callback);

    // Decoder and rendering set-up shared with the recording set-up.
    IMFTransform* EnumDecoderMFT();
    HRESULT ConfigureTransformInputMediaType(IMFMediaType* type);
    HRESULT ConfigureTransformOutputMediaType(IMFMediaType* type, REFGUID subtype);
    HRESULT ConfigureMediaTypeForRendering(IMFMediaType* type);

    // Recording (not part of this library build yet): each answers E_NOTIMPL.
    HRESULT CInitializeVideoCapture(const wchar_t* target, int renderFlag);
    HRESULT CInitializeVideoCapture_Rhyolite(const wchar_t* target, int renderFlag);
    HRESULT CPlayVideoCapture();
    // Refuses with MF_E_INVALIDREQUEST unless a recording runs or failed (states 3 and 7).
    HRESULT StopRecord();

    // What the exports read and set.
    SourceReaderStatus m_SourceReaderState;
    BOOL m_bFitToWindow;
    IMFSourceReader* m_pSrcReader;
    IMFMediaSource* m_pSource;
    IMFMediaType* m_pVideoMediaType;
    GUID m_GuidVideoFormat;
    volatile UINT32 m_uDrawnFrames;
    CRenderVideoFrame m_Renderer;
    DeviceProperty* m_ObjVideoFormat;
    HWND HostWindow() const { return m_hwndHost[0]; }
    BOOL IsStreaming() const { return m_bStreaming; }
    bool IsH264() const;

private:
    explicit CMFSourceReader(HWND window);
    // Reads native type `index` into m_pVideoMediaType and makes it the stream's current type;
    // each step's failure is traced with the caller's text.
    struct NativeTypeTexts {
        const wchar_t* readFailed;
        const wchar_t* sizeFailed;
        const wchar_t* setFailed;
    };
    HRESULT MakeNativeTypeCurrent(DWORD index, const NativeTypeTexts& texts);
    HRESULT StartPreview(const wchar_t* devicePath);
    void ReleaseFailedStart();
    void PostNotify(HRESULT hr);
    void PostCommand(UINT id);

    BOOL m_bWriterStarted;
    DWORD m_StreamIndex;
    LONG m_nRefCount;
    CRITICAL_SECTION m_critSec;
    HWND m_hwndHost[2];
    HANDLE m_hEvent;
    IMFTransform* m_pTransform;
    IMFMediaSink* m_pMediaSink;
    IMFSinkWriter* m_pWriter;
    IMFByteStream* m_pByteStream;
    IMFMediaType* m_pTransfromMediaType;
    BOOL m_bFirstSample;
    LONGLONG m_llBaseTime;
    DWORD m_dwNativeTypeIndex;
    UINT32 m_uFrameWidth;
    UINT32 m_uFrameHeight;
    GUID m_GuidOutputFormat;
    IMFTransform* m_pFrameRateConvTransform;
    IMFMediaType* m_pFrameRateConvOutType;
    UINT32 m_uFrameRateNumerator;
    UINT32 m_uFrameRateDenominator;
    wchar_t m_tzRecordFilePath[kMaxDevicePath];
    wchar_t m_tzResolution[25];
    BOOL m_bRenderFrames;
    BOOL m_bRawDump;
    BOOL m_bStreaming;
    UINT32 m_uAspRatioNumerator;
    UINT32 m_uAspRatioDenominator;
    HANDLE m_hDecodingThread;
};

}  // namespace SourceReaderTechnique
