// A memory allocator and its media samples, following the IMemAllocator and IMediaSample
// contracts: properties only while decommitted and with no buffer out, GetBuffer blocks until a
// sample is free (or fails once decommitted), a sample goes back to its allocator on its last
// Release, and outstanding samples keep the allocator alive.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ostrel_dshow/media_type.h"
#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

class CMemAllocator;

// A sample waits in its allocator's pool with no reference; its last Release puts it back.
class CMediaSample final : public ComObject<IMediaSample> {
public:
    CMediaSample(CMemAllocator* allocator, BYTE* buffer, LONG size);

    STDMETHODIMP GetPointer(BYTE** buffer) override;
    STDMETHODIMP_(LONG) GetSize() override;
    STDMETHODIMP GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    STDMETHODIMP SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
    STDMETHODIMP IsSyncPoint() override;
    STDMETHODIMP SetSyncPoint(BOOL sync) override;
    STDMETHODIMP IsPreroll() override;
    STDMETHODIMP SetPreroll(BOOL preroll) override;
    STDMETHODIMP_(LONG) GetActualDataLength() override;
    STDMETHODIMP SetActualDataLength(LONG length) override;
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** type) override;
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* type) override;
    STDMETHODIMP IsDiscontinuity() override;
    STDMETHODIMP SetDiscontinuity(BOOL discontinuity) override;
    STDMETHODIMP GetMediaTime(LONGLONG* start, LONGLONG* end) override;
    STDMETHODIMP SetMediaTime(LONGLONG* start, LONGLONG* end) override;

    // Back to the state of a fresh buffer (the allocator calls this when handing it out).
    void ResetProperties();

private:
    void OnLastRelease() override;

    CMemAllocator* m_allocator;
    BYTE* m_buffer;
    LONG m_size;
    LONG m_actual;
    bool m_hasStart = false, m_hasStop = false, m_hasMediaTime = false;
    bool m_sync = false, m_preroll = false, m_discontinuity = false;
    REFERENCE_TIME m_start = 0, m_stop = 0;
    LONGLONG m_mediaStart = 0, m_mediaStop = 0;
    std::unique_ptr<MediaType> m_type;
};

class CMemAllocator : public AggregatableComObject<IMemAllocator> {
public:
    explicit CMemAllocator(IUnknown* outer);
    ~CMemAllocator() override;
    // A new allocator with one reference, or E_OUTOFMEMORY when memory runs out.
    static HRESULT Create(IMemAllocator** out);

    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* props) override;
    STDMETHODIMP Commit() override;
    STDMETHODIMP Decommit() override;
    STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
    STDMETHODIMP ReleaseBuffer(IMediaSample* sample) override;

protected:
    // The memory of one committed set: props.cBuffers buffers of props.cbBuffer bytes, each with
    // props.cbPrefix bytes before it and aligned to props.cbAlign; false when memory runs out.
    // One block by default; test allocators place each buffer against a no-access page.
    virtual bool AllocateBuffers(const ALLOCATOR_PROPERTIES& props, std::vector<BYTE*>* buffers);
    // Gives back what AllocateBuffers took; no sample is out.
    virtual void FreeBuffers();

private:
    void FreeMemoryLocked();

    std::mutex m_mutex;
    std::condition_variable m_freed;
    ALLOCATOR_PROPERTIES m_props = {};
    bool m_propsSet = false;
    bool m_committed = false;
    bool m_memoryAllocated = false;
    std::vector<BYTE> m_memory;
    std::vector<std::unique_ptr<CMediaSample>> m_samples;
    std::vector<CMediaSample*> m_free;
};

}  // namespace ostrel::dshow
