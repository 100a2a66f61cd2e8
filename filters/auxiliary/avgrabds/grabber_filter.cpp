/*
 * Connects the DirectShow transform filter to the decoding pipeline and its two worker threads.
 * For each input sample the streaming thread calls the host's callback, queues the data, wakes the
 * decoder and copies out the newest converted frame, which usually belongs to an earlier sample.
 * The decoder thread's pictures wake the converter thread. Media type negotiation drives the
 * pipeline as well: accepting an input type opens the decoder, and setting the output type sizes
 * the buffers. Samples are queued only between CreateRenderingThread and StopRenderingThread.
 */
#include "grabber_filter.h"

#include <vfwmsgs.h>

#include <cstring>
#include <new>

#include "grabber_preview.h"

namespace ostrel::aux {

namespace {
const wchar_t kFilterName[] = L"FFMPEG Grabber Filter";
const wchar_t kFrameCopyEventName[] = L"FrameCopyEvent";
constexpr DWORD kFrameCopyWaitMs = 50;
}  // namespace

dshow::CUnknown* CFFMPEGGrabberFilter::CreateInstance(IUnknown* outer, HRESULT*) {
    // A failed allocation of the object gives a null return instead of an exception.
    return new (std::nothrow) CFFMPEGGrabberFilter(outer);
}

// The thread callbacks name m_pipeline, which is constructed after m_threads. They only capture
// this, so no worker may run before construction ends; the threads are started later, by
// CreateRenderingThread.
CFFMPEGGrabberFilter::CFFMPEGGrabberFilter(IUnknown* outer)
    : WithInterfaces(kFilterName, outer, CLSID_FFMPEGGrabberFilter, L"CFFMPEGGrabberFilter::"),
      m_threads([this] { m_pipeline.DecodeQueued(); }, [this] { m_pipeline.ConvertNewest(); }),
      m_pipeline(avgrabds::CreateFFmpegDecoder(), [this] { m_threads.WakeConverter(); }) {
    m_traceLevel = 1;
    // Auto-reset and initially unsignalled. Because the event is named, a second filter in the
    // same session opens the same object instead of creating its own.
    m_frameCopyEvent = CreateEventW(nullptr, FALSE, FALSE, kFrameCopyEventName);
}

CFFMPEGGrabberFilter::~CFFMPEGGrabberFilter() {
    // Must come first: m_pipeline is declared after m_threads and so destroyed before it, while
    // the workers' callbacks still use it.
    StopRenderingThread();
    TraceMessage(1, L"CFFMPEGGrabberFilter Destructor\n");
    if (m_frameCopyEvent) CloseHandle(m_frameCopyEvent);
}

// ---- FFMPEGGrabberControl ----

HRESULT STDMETHODCALLTYPE CFFMPEGGrabberFilter::GetCurrentBuffer(int* length, BYTE* destination) {
    // Waits up to 50 ms, and does so before taking the lock, so a waiting caller does not hold up
    // others. A successful wait consumes the signal.
    if (!m_frameCopyEvent || WaitForSingleObject(m_frameCopyEvent, kFrameCopyWaitMs) != WAIT_OBJECT_0) return E_FAIL;
    dshow::CAutoLock lock(&m_controlLock);
    if (!m_heldFrame.empty()) {
        if (!length || !destination) return E_POINTER;
        std::memcpy(destination, m_heldFrame.data(), m_heldFrame.size());
        *length = static_cast<int>(m_heldFrame.size());
        std::vector<BYTE>().swap(m_heldFrame);
        TraceMessage(1, L"CFFMPEGGrabberFilter::  Inside buffer clear\n");
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CFFMPEGGrabberFilter::SetCallBack(FFMPEGGrabberCallBack callback) {
    // Null is refused, so a callback once set can be replaced but not removed.
    if (!callback) {
        TraceMessage(1, L"CFFMPEGGrabberFilter::SetCallBack Failed..\n");
        return E_FAIL;
    }
    m_callback = callback;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CFFMPEGGrabberFilter::InitializePreviewForavgrabds(HWND window, GUID, int width, int height) {
    return InitializeGrabberPreview(window, width, height);
}

void STDMETHODCALLTYPE CFFMPEGGrabberFilter::CreateRenderingThread() {
    try {
        // Stopping first turns a second call into a restart. It also releases the pipeline, so
        // samples still queued and the last frame are gone.
        StopRenderingThread();
        m_threads.Start();
    } catch (...) {
        TraceMessage(1, L"CreateRenderingThread exception\r\n");
    }
}

void STDMETHODCALLTYPE CFFMPEGGrabberFilter::StopRenderingThread() {
    // The threads stop before the release because their callbacks work on the queue and buffers
    // that Release frees.
    m_threads.Stop();
    m_pipeline.Release();
}

// ---- transform ----

HRESULT CFFMPEGGrabberFilter::CheckInputType(const MediaType* mt) {
    TraceMessage(1, L"CFFMPEGGrabberFilter::CheckInputType\n");
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    const bool mjpeg = mt->subtype == MEDIASUBTYPE_MJPG;
    if (mt->majortype != MEDIATYPE_Video || !(mjpeg || mt->subtype == kSubtypeH264) || !vih) {
        TraceMessage(1, L"CFFMPEGGrabberFilter::CheckInputType: Invalid Media types\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The decoder follows the type last accepted; a decode in progress finishes first.
    const auto opened = m_pipeline.OpenDecoder(mjpeg ? avgrabds::InputCodec::Mjpeg : avgrabds::InputCodec::H264,
                                               vih->bmiHeader.biWidth, vih->bmiHeader.biHeight);
    if (opened != avgrabds::DecoderOpenResult::Opened) {
        TraceMessage(1, L"CFFMPEGGrabberFilter::Error Initializing codec\n");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CFFMPEGGrabberFilter::CheckTransform(const MediaType* in, const MediaType* out) {
    TraceMessage(1, L"CFFMPEGGrabberFilter::CheckTransform\n");
    return CVideoTransformSkeleton::CheckTransform(in, out);
}

bool CFFMPEGGrabberFilter::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return (in == MEDIASUBTYPE_MJPG || in == kSubtypeH264) && out == MEDIASUBTYPE_YUY2;
}

// Offers a single format, YUY2 at 16 bits per pixel; false for any other position ends the
// enumeration.
bool CFFMPEGGrabberFilter::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    TraceMessage(1, L"CFFMPEGGrabberFilter::GetMediaType\n");
    *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
    return true;
}

HRESULT CFFMPEGGrabberFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    TraceMessage(1, L"CFFMPEGGrabberFilter::DecideBufferSize\n");
    return CVideoTransformSkeleton::DecideBufferSize(allocator, props);
}

HRESULT CFFMPEGGrabberFilter::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    HRESULT hr = CVideoTransformSkeleton::SetMediaType(direction, mt);
    // Only the output side resizes the pipeline, since the input side was already handled when
    // CheckInputType opened the decoder. m_VihOut is read after the base class has dealt with the
    // type.
    if (direction == PINDIR_OUTPUT) {
        // Under the threads' locks: they may be decoding into the buffers this frees.
        m_pipeline.SetOutputFormat(m_VihOut.bmiHeader.biWidth, m_VihOut.bmiHeader.biHeight);
    }
    return hr;
}

HRESULT CFFMPEGGrabberFilter::Transform(IMediaSample* in, IMediaSample* out) {
    BYTE* src = nullptr;
    HRESULT hr = in->GetPointer(&src);
    if (FAILED(hr)) return hr;
    const LONG length = in->GetActualDataLength();
    // A negative length would become a huge size_t when the sample is queued.
    if (length < 0) return E_FAIL;
    // The pointer is loaded once, so the test and the call use the same value even if SetCallBack
    // stores another meanwhile. The call runs on the streaming thread, before any decoding, so a
    // slow callback delays the stream.
    if (FFMPEGGrabberCallBack callback = m_callback.load()) callback(reinterpret_cast<const char*>(src), length);
    BYTE* dst = nullptr;
    hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    // Only a running decoder thread ever takes samples off the queue.
    if (m_threads.DecoderRunning() && m_pipeline.QueueSample(src, static_cast<size_t>(length))) m_threads.WakeDecoder();
    // A capacity of zero or less is passed on as 0, so nothing is copied and the sample ends as
    // S_FALSE.
    const LONG capacity = out->GetSize();
    const size_t copied = m_pipeline.CopyNewestFrame(dst, capacity > 0 ? static_cast<size_t>(capacity) : 0);
    if (copied == 0) return S_FALSE;  // nothing converted yet: no output for this sample
    return FinishOutputSample(out, static_cast<LONG>(copied));
}

}  // namespace ostrel::aux
