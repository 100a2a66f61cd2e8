// avgrabds: hands every compressed MJPEG or H.264 sample to the host's callback (the H.264
// recording) and decodes it with libavcodec on worker threads for a YUY2 preview. The streaming
// thread only queues samples and copies out the newest converted frame.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "avgrabds/grabber_pipeline.h"
#include "grabber_threads.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

constexpr DWORD kFourccMjpg = ostrel_sdk::MakeFourcc('M', 'J', 'P', 'G');
constexpr DWORD kFourccH264 = ostrel_sdk::MakeFourcc('H', '2', '6', '4');
constexpr GUID kSubtypeH264 = ostrel_sdk::FourccSubtype(kFourccH264);

class CFFMPEGGrabberFilter final : public WithInterfaces<CVideoTransformSkeleton, FFMPEGGrabberControl> {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit CFFMPEGGrabberFilter(IUnknown* outer);
    ~CFFMPEGGrabberFilter() override;

    // ---- FFMPEGGrabberControl ----
    HRESULT STDMETHODCALLTYPE GetCurrentBuffer(int* length, BYTE* destination) override;
    HRESULT STDMETHODCALLTYPE SetCallBack(FFMPEGGrabberCallBack callback) override;
    HRESULT STDMETHODCALLTYPE InitializePreviewForavgrabds(HWND window, GUID subtype, int width, int height) override;
    void STDMETHODCALLTYPE CreateRenderingThread() override;
    void STDMETHODCALLTYPE StopRenderingThread() override;

    // ---- transform ----
    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

    // For tests: what waits for the decoder, and whether its threads run.
    size_t QueuedSamples() const { return m_pipeline.QueuedSamples(); }
    bool ThreadsRunning() const { return m_threads.DecoderRunning(); }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
    bool RefusesBufferSmallerThanInput() const override { return true; }

private:
    GrabberThreads m_threads;
    avgrabds::GrabberPipeline m_pipeline;
    std::atomic<FFMPEGGrabberCallBack> m_callback{nullptr};
    // The control interface's own state: a held frame copy that nothing fills, so
    // GetCurrentBuffer never has one to give.
    dshow::CCritSec m_controlLock;
    std::vector<BYTE> m_heldFrame;
    HANDLE m_frameCopyEvent = nullptr;
};

}  // namespace ostrel::aux
