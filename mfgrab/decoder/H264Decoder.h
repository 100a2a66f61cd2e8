// The library's one hardware H.264 decoder: each sample the pipeline hands it is parsed, decoded
// by the graphics card through DXVA2 into a ring of NV12 surfaces, converted to RGB by a DXVA-HD
// video processor, scaled into the host's window and presented, all on its own decoding thread.
// It tells the host through the trigger-status callback when the stream's picture size no
// longer matches, and hands a still picture to the still callback on request.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <dxva2api.h>
#include <dxvahd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "decode_pass.h"
#include "decoder_seams.h"
#include "dxva_h264.h"
#include "h264/mf_buffer.h"
#include "h264/stream_parser.h"
#include "h264_decoder_port.h"
#include "h264_picture_state.h"
#include "ostrel/com_ptr.h"

namespace mfgrab {
// Locks the converted picture and hands its height times pitch bytes to the still callback
// (when one is registered); false when the picture could not be locked, and nothing was called.
bool HandOverStill(IDirect3DSurface9* picture, TriggerCallback callback);
}  // namespace mfgrab

// What the trigger-status callback is told when a key frame of another picture size ends
// decoding.
enum TriggerStatus : int {
    kTriggerSizeChanged = 1,              // the preview must be set up again for the new size
    kTriggerSizeChangedStillDropped = 2,  // the same, and the pending still was given up
};

class H264Decoder final : public SourceReaderTechnique::H264DecoderPort {
public:
    H264Decoder();
    ~H264Decoder() override;
    H264Decoder(const H264Decoder&) = delete;
    H264Decoder& operator=(const H264Decoder&) = delete;

    // ---- what the pipeline calls (the port) ----
    HRESULT InitDecoder(HWND window, const SourceReaderTechnique::H264StreamSetup& setup) override;
    HRESULT StartDecodingThread(void* owner, HANDLE* thread) override;
    void EndDecodingThread() override;
    void Reset() override;
    void SubmitSample(const BYTE* data, DWORD length) override;
    void SetStillCallback(TriggerCallback callback) override { m_pfnStillCallback = callback; }
    void SetTriggerStatusCallback(SourceReaderStateCallback callback) override { m_pfnTriggerStatus = callback; }
    void TriggerStill(const wchar_t* folder) override;
    void SetOutputRects(const RECT& client, const RECT& destination, int fit) override;
    UINT32 TakeDecodedFrameCount() override { return m_uDecodedFrames.exchange(0); }

    // Device, decoder service, configuration, surfaces, decoder and video processor for the
    // configured stream, presenting to `window`.
    HRESULT initDecoder(HWND window);
    // One decoding pass over the latest sample: 0 when the decoding thread must stop.
    int DecodeFrame();

    // What tests read back.
    bool HasVideoDecoder() const { return static_cast<bool>(m_videoDecoder); }
    bool HasVideoProcessor() const { return static_cast<bool>(m_videoProcessor); }
    bool IsStillPending() const { return m_stillPending; }
    bool IsDecodingThreadRunning() const { return m_decoderRunning; }
    UINT32 PresentedSurface() const { return m_presentedSurface; }

private:
    // A DXVA2 or Direct3D call that failed inside a step that gives up at its first failure.
    struct CallFailed {
        HRESULT hr;
    };
    static void Check(HRESULT hr);

    static DWORD WINAPI DecodingThreadProc(void* decoder);
    void RunDecodingThread();
    // The accelerator data of a new key frame.
    void ResetDxvaData();
    HRESULT SubmitPicture(const mfgrab::PassPlan& plan);
    // Copies `bytes` into the accelerator's buffer of `type`; false when its buffer is smaller.
    bool FillBuffer(UINT type, const void* bytes, UINT size);
    void ReportSizeChange();

    // Conversion and presentation.
    HRESULT InitVideoProcessor(const DXVA2_VideoDesc& description);
    HRESULT ConfigureVideoProcessorStreams(IDXVAHD_Device* device);
    void QueryFilterRange(IDXVAHD_Device* device, unsigned filter);
    void PresentPicture();
    void ResetVideoProcessorFilters();

    struct FilterEntry {
        DXVAHD_FILTER_RANGE_DATA range;
        UINT32 reserved;
        BOOL supported;
        INT value;
    };
    static constexpr unsigned kFilters = 7;
    static constexpr unsigned kMaxSlices = 32;

    UINT32 m_width = 0;
    UINT32 m_height = 0;
    UINT32 m_rateNumerator = 0;
    UINT32 m_rateDenominator = 0;
    UINT32 m_aspectNumerator = 0;
    UINT32 m_aspectDenominator = 0;
    HWND m_window = nullptr;
    ostrel::ComPtr<IDirect3D9Ex> m_direct3D;
    ostrel::ComPtr<IDirect3DDevice9Ex> m_device;
    UINT m_resetToken = 0;
    ostrel::ComPtr<IDirect3DDeviceManager9> m_deviceManager;
    HANDLE m_deviceHandle = nullptr;
    ostrel::ComPtr<IDirectXVideoDecoder> m_videoDecoder;
    ostrel::ComPtr<IDirect3DSurface9> m_surfaces[mfgrab::kDecodeSurfaces];
    GUID m_decoderProfile;
    ostrel::CoTaskMemPtr<DXVA2_ConfigPictureDecode> m_configurations;
    DXVAHD_DEVICE_TYPE m_processorDeviceType = DXVAHD_DEVICE_TYPE_HARDWARE;
    D3DPOOL m_processorInputPool = D3DPOOL_DEFAULT;
    ostrel::ComPtr<IDXVAHD_VideoProcessor> m_videoProcessor;
    UINT32 m_colourMatrix = 0;  // BT.601; nothing selects BT.709
    DXVA2_VideoDesc m_videoDesc = {};
    std::atomic<bool> m_bParamSetsSeen{false};
    std::atomic<bool> m_stillPending{false};
    wchar_t m_tzStillFolder[130] = {};
    UINT32 m_firstSliceType = 0;
    UINT8 m_firstSliceRefIdc = 0;
    CMFBuffer m_sample;
    H264StreamParser m_parser;
    mfgrab::H264PictureState m_pictures;
    std::vector<BYTE> m_input;  // the latest sample, replaced by the sample callback
    std::atomic<UINT32> m_presentedSurface{0};
    RECT m_rcBltSource = {};
    RECT m_rcBltDest = {};
    int m_bBltWholeSurface = 0;
    FilterEntry m_filters[kFilters] = {};
    BOOL m_alphaFill = FALSE, m_constriction = FALSE, m_lumaKey = FALSE, m_alphaPalette = FALSE;
    DXVA2_DecodeExecuteParams m_executeParams = {};
    DXVA2_DecodeBufferDesc m_bufferDescs[4] = {};
    mfgrab::DxvaPicParamsH264 m_picParams = {};
    mfgrab::DxvaQmatrixH264 m_qmatrix = {};
    mfgrab::DxvaSliceH264Short m_slices[kMaxSlices] = {};
    HANDLE m_frameWaitEvent = nullptr;  // "FrameWaitEvent", created once
    std::mutex m_inputMutex;            // guards m_input
    // Set with every sample handed over, taken by the pass that decodes it: the named event may
    // also be signalled by another process's decoder, which must not make this one decode again.
    std::atomic<bool> m_framePending{false};
    std::atomic<UINT32> m_uDecodedFrames{0};
    std::atomic<TriggerCallback> m_pfnStillCallback{nullptr};
    std::atomic<SourceReaderStateCallback> m_pfnTriggerStatus{nullptr};
    std::atomic<bool> m_decoderRunning{false};  // the decoding thread's run flag
    HANDLE m_decodingThread = nullptr;
};
