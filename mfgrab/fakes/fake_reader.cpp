/*
 * Answers asynchronous read requests over a fake media source from one worker thread per reader.
 * Requests pass through a first-in, first-out queue; the worker takes one at a time, pulls the
 * next frame from the source and hands it to the callback, so answers keep the order of the
 * requests and never overlap within a reader. Queue, source and callback live in a block that
 * reader and worker share. Type queries and changes bypass the queue and go straight to the
 * stream's media type handler.
 */
#include "fake_camera.h"

#include "com_base.h"

#include <mferror.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <memory>
#include <thread>

namespace mfgrab_fakes {
namespace {

std::atomic<int> g_drainRequests{0};
std::atomic<IMFSourceReaderCallback*> g_lastCallback{nullptr};

class FakeReader final : public ostrel::ComObject<IMFSourceReader> {
public:
    FakeReader(IMFMediaSource* source, IMFSourceReaderCallback* callback, IMFStreamDescriptor* descriptor)
        : m_source(source), m_descriptor(descriptor), m_shared(std::make_shared<Shared>()) {
        m_descriptor->GetMediaTypeHandler(m_handler.Put());
        // Source and callback are filled in before the thread starts, because the worker reads
        // both without taking the mutex.
        m_shared->source = ComPtr<IMFMediaSource>(source);
        m_shared->callback = ComPtr<IMFSourceReaderCallback>(callback);
        // The worker owns what it uses: a reader released while a callback runs (or waits for
        // the caller's lock) leaves it to finish on its own, as a system reader would.
        std::thread(Run, m_shared).detach();
    }

    STDMETHODIMP GetStreamSelection(DWORD index, WINBOOL* selected) override {
        if (!Video(index)) return MF_E_INVALIDSTREAMNUMBER;
        *selected = m_selected;
        return S_OK;
    }
    STDMETHODIMP SetStreamSelection(DWORD index, WINBOOL selected) override {
        if (index == MF_SOURCE_READER_ALL_STREAMS || Video(index)) {
            // Only remembered for GetStreamSelection; reads are answered whether or not the stream
            // is selected.
            m_selected = selected;
            return S_OK;
        }
        return MF_E_INVALIDSTREAMNUMBER;
    }
    STDMETHODIMP GetNativeMediaType(DWORD index, DWORD typeIndex, IMFMediaType** type) override {
        if (!Video(index)) return MF_E_INVALIDSTREAMNUMBER;
        HRESULT hr = m_handler->GetMediaTypeByIndex(typeIndex, type);
        // Every failure becomes the end-of-list code, so a caller that raises the index until
        // MF_E_NO_MORE_TYPES will stop.
        return hr == MF_E_NO_MORE_TYPES || FAILED(hr) ? MF_E_NO_MORE_TYPES : hr;
    }
    STDMETHODIMP GetCurrentMediaType(DWORD index, IMFMediaType** type) override {
        if (!Video(index)) return MF_E_INVALIDSTREAMNUMBER;
        ComPtr<IMFMediaType> current;
        HRESULT hr = m_handler->GetCurrentMediaType(current.Put());
        // The caller gets a fresh copy, so editing it does not alter the handler's current type.
        if (SUCCEEDED(hr)) hr = MFCreateMediaType(type);
        if (SUCCEEDED(hr)) hr = current->CopyAllItems(*type);
        return hr;
    }
    STDMETHODIMP SetCurrentMediaType(DWORD index, DWORD*, IMFMediaType* type) override {
        if (!Video(index)) return MF_E_INVALIDSTREAMNUMBER;
        // Only the device's own types: this reader converts nothing.
        DWORD count = 0;
        m_handler->GetMediaTypeCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            ComPtr<IMFMediaType> native;
            DWORD flags = 0;
            // IsEqual answers S_FALSE, a success code, for types that differ, so only a comparison
            // with S_OK proves a full match. The handler is then given its own object, not the
            // caller's.
            if (SUCCEEDED(m_handler->GetMediaTypeByIndex(i, native.Put())) && native->IsEqual(type, &flags) == S_OK)
                return m_handler->SetCurrentMediaType(native.Get());
        }
        return MF_E_INVALIDMEDIATYPE;
    }
    STDMETHODIMP SetCurrentPosition(REFGUID, REFPROPVARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP ReadSample(DWORD index, DWORD flags, DWORD* actual, DWORD* sampleFlags, LONGLONG* timestamp,
                            IMFSample** sample) override {
        if (actual || sampleFlags || timestamp || sample) return E_INVALIDARG;  // asynchronous mode only
        if (!Video(index)) return MF_E_INVALIDSTREAMNUMBER;
        if (flags & MF_SOURCE_READER_CONTROLF_DRAIN) g_drainRequests++;
        // A drain differs from a read only in being counted; the worker answers both with a frame.
        Post(flags & MF_SOURCE_READER_CONTROLF_DRAIN ? Job::Drain : Job::Read);
        return S_OK;
    }
    // The flush waits its turn: reads queued before it are still answered, then OnFlush is called.
    STDMETHODIMP Flush(DWORD) override {
        Post(Job::Flush);
        return S_OK;
    }
    STDMETHODIMP GetServiceForStream(DWORD, REFGUID, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetPresentationAttribute(DWORD, REFGUID, PROPVARIANT*) override { return E_NOTIMPL; }

private:
    enum class Job { Read, Drain, Flush, Stop };

    struct Shared {
        ComPtr<IMFMediaSource> source;
        ComPtr<IMFSourceReaderCallback> callback;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
    };

    ~FakeReader() override {
        // Stop goes to the back of the queue, so requests made earlier still get their callbacks,
        // possibly after the source has been shut down.
        Post(Job::Stop);
        m_source->Shutdown();  // as the system's reader does when it goes
    }

    bool Video(DWORD index) const {
        return index == 0 || index == MF_SOURCE_READER_FIRST_VIDEO_STREAM || index == MF_SOURCE_READER_ANY_STREAM;
    }

    void Post(Job job) {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->jobs.push_back(job);
        m_shared->wake.notify_one();
    }

    static void Run(std::shared_ptr<Shared> shared) {
        for (;;) {
            Job job;
            {
                // The lock covers only the queue. Callbacks run without it, so a callback may call
                // ReadSample or Flush again, which lock the same mutex in Post.
                std::unique_lock<std::mutex> lock(shared->mutex);
                // The predicate catches a job posted before the wait began and ignores spurious
                // wake-ups.
                shared->wake.wait(lock, [&] { return !shared->jobs.empty(); });
                job = shared->jobs.front();
                shared->jobs.pop_front();
            }
            if (job == Job::Stop) return;
            if (job == Job::Flush) {
                shared->callback->OnFlush(0);
                continue;
            }
            // Paced like a camera, but quicker: a frame every few milliseconds.
            Sleep(5);
            ComPtr<IMFSample> sample;
            HRESULT hr = FakeSourceNextSample(shared->source.Get(), sample.Put());
            LONGLONG time = 0;
            if (sample) sample->GetSampleTime(&time);
            // A failed request is answered as well, with its error code; the time stays 0 when no
            // sample came.
            shared->callback->OnReadSample(hr, 0, 0, time, sample.Get());
        }
    }

    ComPtr<IMFMediaSource> m_source;
    ComPtr<IMFStreamDescriptor> m_descriptor;
    ComPtr<IMFMediaTypeHandler> m_handler;
    BOOL m_selected = TRUE;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace

int FakeReaderDrainRequests() { return g_drainRequests; }
IMFSourceReaderCallback* FakeReaderLastCallback() { return g_lastCallback; }

HRESULT WINAPI CreateFakeSourceReader(IMFMediaSource* source, IMFAttributes* attributes, IMFSourceReader** reader) {
    if (!source || !attributes || !reader) return E_POINTER;
    ComPtr<IMFSourceReaderCallback> callback;
    HRESULT hr = attributes->GetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, IID_IMFSourceReaderCallback, callback.PutVoid());
    if (FAILED(hr)) return hr;
    ComPtr<IMFStreamDescriptor> descriptor;
    // Fetched here because the constructor, which needs the descriptor, has no way to report a
    // failure.
    hr = FakeSourceStreamDescriptor(source, descriptor.Put());
    if (FAILED(hr)) return hr;
    g_lastCallback = callback.Get();
    *reader = new (std::nothrow) FakeReader(source, callback.Get(), descriptor.Get());
    return *reader ? S_OK : E_OUTOFMEMORY;
}

}  // namespace mfgrab_fakes
