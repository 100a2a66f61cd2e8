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

#include <memory>
#include <mutex>

#include "CRenderVideoFrame.h"
#include "ostrel/com_object.h"
#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

namespace SourceReaderTechnique {

// Its IUnknown answers IUnknown and IMFSourceReaderCallback; the count starts at 1 and the
// object goes with the last Release. The state is private: the exports reach it through the
// operations below.
class CMFSourceReader final : public ostrel::ComObject<IMFSourceReaderCallback> {
public:
    static CMFSourceReader* CreateInstance(HWND window);

    // IMFSourceReaderCallback
    STDMETHODIMP OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, LONGLONG timestamp,
                              IMFSample* sample) override;
    STDMETHODIMP OnFlush(DWORD streamIndex) override;
    STDMETHODIMP OnEvent(DWORD streamIndex, IMFMediaEvent* event) override;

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

    HRESULT ConfigureFrameRateConvMediaType(IMFMediaType* type);
    // Copies one attribute; one the source lacks is skipped without failure.
    HRESULT CopyAttribute(IMFAttributes* source, IMFAttributes* destination, REFGUID key);

    // Recording: the set-ups rebuild the pipeline for capture and open the target; the caller's
    // path is never changed.
    HRESULT CInitializeVideoCapture(const wchar_t* target, int renderFlag);
    HRESULT CInitializeVideoCapture_Rhyolite(const wchar_t* target, int renderFlag);
    HRESULT SelectVideoCaptureDeviceForCapture(IMFMediaSource** source);
    HRESULT ConfigureForCapture();
    HRESULT CStartMP4VideoCapture();
    HRESULT ConfigureH264EncoderMediaType(REFGUID subtype, UINT32 averageBitRate, IMFMediaType* input,
                                          const wchar_t* path);
    HRESULT CPlayVideoCapture();
    // Refuses with MF_E_INVALIDREQUEST unless a recording runs or failed.
    HRESULT StopRecord();

    // The recording checks, on the target extension of the running set-up and the held format.
    BOOL IsRecordFileExtensionSupported(unsigned first);
    BOOL IsResolutionSupported();
    BOOL IsWindow10OS();
    // Whether the held device path names the maker's camera with this product ID.
    BOOL IsVidDeviceFound(const wchar_t* productId);

    // ---- what the exports read and set ----
    // The pipeline state, read without the lock (the host reads it on its UI thread).
    SourceReaderStatus State() const { return m_SourceReaderState; }
    void SetFitToWindow(BOOL fit) { m_bFitToWindow = fit; }
    bool HasReader() const { return static_cast<bool>(m_pSrcReader); }
    bool HasReaderAndSource() const { return m_pSrcReader && m_pSource; }
    // Subtype and frame size of the current media type, each written when asked for and a type
    // exists; the reads are not checked.
    void ReadCurrentType(UINT32* width, UINT32* height, GUID* subtype) const;
    // The frames drawn since the last call; the count restarts at 0.
    UINT32 TakeDrawnFrameCount();
    // The renderer's Direct3D objects go now, on the calling thread.
    void ReleaseRendererDevice() { m_Renderer.ReleaseDevice(); }
    HWND HostWindow() const { return m_hwndHost[0]; }
    BOOL IsStreaming() const { return m_bStreaming; }
    bool IsH264() const;

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    explicit CMFSourceReader(HWND window);
    ~CMFSourceReader() override;

    // Reads native type `index` into m_pVideoMediaType and makes it the stream's current type;
    // each step's failure is traced with the caller's text.
    struct NativeTypeTexts {
        const wchar_t* readFailed;
        const wchar_t* sizeFailed;
        const wchar_t* setFailed;
    };
    HRESULT MakeNativeTypeCurrent(DWORD index, const NativeTypeTexts& texts);
    HRESULT StartPreview(const wchar_t* devicePath);
    // What a start that failed part-way keeps open (no teardown would release it, the pipeline
    // not streaming): the transform, the reader, the camera (shut down) and the event. The
    // destructor releases it the same way.
    void ReleaseFailedStart();
    // The decoder and renderer set-up of ConfigureForPreview, under the lock. A failed H.264
    // decoder start sets *decoderFailed: the pipeline is then torn down outside the lock.
    HRESULT ConfigureForPreviewLocked(bool* decoderFailed);
    // The sample loop's work on a delivered sample (the lock is held); *hr is the turn's result.
    // RenderSample hands H.264 to the decoder, or decodes through the transform (its output
    // sample goes to *output) and draws; false when the transform held the input back and the
    // next sample is already requested, which ends the turn. WriteSample passes the sample on
    // to the sink writer while a recording runs.
    bool RenderSample(IMFSample* sample, HRESULT status, ostrel::ComPtr<IMFSample>* output, HRESULT* hr);
    void WriteSample(IMFSample* sample, IMFSample* output, LONGLONG timestamp, HRESULT* hr);
    void PostNotify(HRESULT hr);
    void PostCommand(UINT id);

    // The two recording set-ups share one body; the Rhyolite form keeps the preview's own steps.
    enum class CaptureSetUp { General, Rhyolite };
    HRESULT SetUpCapture(const wchar_t* target, CaptureSetUp kind);
    // The rebuild from the event to the opened target (under the lock); *reachedCleanUp tells
    // whether the clean-up's failure handling applies to the result.
    HRESULT RebuildForCapture(CaptureSetUp kind, bool* reachedCleanUp);
    HRESULT OpenRecordTarget(CaptureSetUp kind);
    // The end of every set-up path after the pipeline was torn down.
    void CleanUpCapture(CaptureSetUp kind, HRESULT result);

    SourceReaderStatus m_SourceReaderState;
    BOOL m_bFitToWindow = FALSE;
    BOOL m_bWriterStarted = FALSE;
    DWORD m_StreamIndex = 0;
    std::recursive_mutex m_critSec;
    HWND m_hwndHost[2];
    HANDLE m_hEvent = nullptr;
    ostrel::ComPtr<IMFSourceReader> m_pSrcReader;
    ostrel::ComPtr<IMFMediaSource> m_pSource;
    ostrel::ComPtr<IMFTransform> m_pTransform;
    ostrel::ComPtr<IMFMediaSink> m_pMediaSink;
    ostrel::ComPtr<IMFSinkWriter> m_pWriter;
    ostrel::ComPtr<IMFByteStream> m_pByteStream;
    ostrel::ComPtr<IMFMediaType> m_pTransfromMediaType;
    BOOL m_bFirstSample = FALSE;
    LONGLONG m_llBaseTime = 0;
    DWORD m_dwNativeTypeIndex = 0;
    UINT32 m_uFrameWidth = 0;
    UINT32 m_uFrameHeight = 0;
    volatile UINT32 m_uDrawnFrames = 0;
    CRenderVideoFrame m_Renderer;
    GUID m_GuidOutputFormat = GUID_NULL;
    GUID m_GuidVideoFormat = GUID_NULL;
    ostrel::ComPtr<IMFTransform> m_pFrameRateConvTransform;
    ostrel::ComPtr<IMFMediaType> m_pVideoMediaType;
    ostrel::ComPtr<IMFMediaType> m_pFrameRateConvOutType;
    UINT32 m_uFrameRateNumerator = 0;
    UINT32 m_uFrameRateDenominator = 0;
    wchar_t m_tzRecordFilePath[kMaxDevicePath] = {};
    // The target's extension inside the set-up's own copy of the path (lower-cased there).
    wchar_t* m_pRecordExtension = nullptr;
    // Set when this set-up created the MP4 target: a failed set-up deletes only that file.
    BOOL m_bCreatedTarget = FALSE;
    wchar_t m_tzResolution[25] = {};
    BOOL m_bRenderFrames = FALSE;
    BOOL m_bRawDump = FALSE;
    BOOL m_bStreaming = FALSE;
    std::unique_ptr<DeviceProperty> m_ObjVideoFormat;  // the held format
    UINT32 m_uAspRatioNumerator = 0;
    UINT32 m_uAspRatioDenominator = 0;
    HANDLE m_hDecodingThread = nullptr;
};

}  // namespace SourceReaderTechnique
