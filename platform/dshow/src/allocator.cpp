/*
 * Lends out a fixed pool of media samples over buffers set up at commit. SetProperties fixes count
 * and sizes, Commit builds the pool, GetBuffer pops a free sample, and the sample's last Release
 * calls ReleaseBuffer, which puts it back. One mutex guards the settings, the committed flag and
 * the free list. A sample is outstanding while it is missing from the free list, so comparing that
 * list's size with the pool's tells whether the memory can go.
 */
#include "ostrel_dshow/allocator.h"

#include <vfwmsgs.h>

#include <new>

namespace ostrel::dshow {

// The reference count starts at zero because the sample begins in the free list; GetBuffer adds
// the first reference.
CMediaSample::CMediaSample(CMemAllocator* allocator, BYTE* buffer, LONG size)
    : ComObject(0), m_allocator(allocator), m_buffer(buffer), m_size(size), m_actual(size) {}

void CMediaSample::ResetProperties() {
    m_actual = m_size;
    m_hasStart = m_hasStop = m_hasMediaTime = false;
    m_sync = m_preroll = m_discontinuity = false;
    m_type.reset();
}

// ReleaseBuffer can destroy this sample, and the allocator too, so nothing here may touch a member
// after the call.
void CMediaSample::OnLastRelease() { m_allocator->ReleaseBuffer(this); }

STDMETHODIMP CMediaSample::GetPointer(BYTE** buffer) {
    if (!buffer) return E_POINTER;
    *buffer = m_buffer;
    return S_OK;
}

STDMETHODIMP_(LONG) CMediaSample::GetSize() { return m_size; }

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
    if (!start || !end) return E_POINTER;
    if (!m_hasStart) return VFW_E_SAMPLE_TIME_NOT_SET;
    *start = m_start;
    // Without a stop time the end is made up as one unit past the start: 500 gives 500 to 501, and
    // the success code tells the caller.
    if (!m_hasStop) {
        *end = m_start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *end = m_stop;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
    // A null start clears both times, even when end is given; a null end keeps the start alone.
    m_hasStart = start != nullptr;
    m_hasStop = start != nullptr && end != nullptr;
    if (start) m_start = *start;
    if (start && end) m_stop = *end;
    return S_OK;
}

STDMETHODIMP CMediaSample::IsSyncPoint() { return m_sync ? S_OK : S_FALSE; }
STDMETHODIMP CMediaSample::SetSyncPoint(BOOL sync) { m_sync = sync != FALSE; return S_OK; }
STDMETHODIMP CMediaSample::IsPreroll() { return m_preroll ? S_OK : S_FALSE; }
STDMETHODIMP CMediaSample::SetPreroll(BOOL preroll) { m_preroll = preroll != FALSE; return S_OK; }
STDMETHODIMP_(LONG) CMediaSample::GetActualDataLength() { return m_actual; }

STDMETHODIMP CMediaSample::SetActualDataLength(LONG length) {
    if (length < 0 || length > m_size) return VFW_E_BUFFER_OVERFLOW;
    m_actual = length;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
    if (!type) return E_POINTER;
    *type = nullptr;
    if (!m_type) return S_FALSE;
    *type = CreateTaskMemMediaType(*m_type);
    return *type ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
    if (!type) {
        m_type.reset();
        return S_OK;
    }
    // The copy is built first, so when Set fails the sample keeps the type it had.
    auto copy = std::make_unique<MediaType>();
    HRESULT hr = copy->Set(*type);
    if (FAILED(hr)) return hr;
    m_type = std::move(copy);
    return S_OK;
}

STDMETHODIMP CMediaSample::IsDiscontinuity() { return m_discontinuity ? S_OK : S_FALSE; }
STDMETHODIMP CMediaSample::SetDiscontinuity(BOOL d) { m_discontinuity = d != FALSE; return S_OK; }

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
    if (!start || !end) return E_POINTER;
    if (!m_hasMediaTime) return VFW_E_MEDIA_TIME_NOT_SET;
    *start = m_mediaStart;
    *end = m_mediaStop;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
    if (!start) {
        m_hasMediaTime = false;
        return S_OK;
    }
    if (!end) return E_POINTER;
    m_mediaStart = *start;
    m_mediaStop = *end;
    m_hasMediaTime = true;
    return S_OK;
}

CMemAllocator::CMemAllocator(IUnknown* outer) : AggregatableComObject(outer) {}

CMemAllocator::~CMemAllocator() = default;

HRESULT CMemAllocator::Create(IMemAllocator** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) CMemAllocator(nullptr);
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
    if (!request || !actual) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_committed) return VFW_E_ALREADY_COMMITTED;
    // Samples still out point into memory laid out with the old sizes, so the settings must not
    // change under them.
    if (m_free.size() != m_samples.size()) return VFW_E_BUFFERS_OUTSTANDING;
    const LONG align = request->cbAlign;
    if (align <= 0 || (align & (align - 1)) != 0) return VFW_E_BADALIGN;
    if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0) return E_INVALIDARG;
    // Each buffer (with its prefix) starts on an aligned boundary.
    LONGLONG total = static_cast<LONGLONG>(request->cbBuffer) + request->cbPrefix;
    // The padding is given to the buffer: 100 bytes with prefix 4 and alignment 16 make 104, round
    // up to 112, and leave cbBuffer at 108.
    LONGLONG rounded = (total + align - 1) / align * align;
    if (rounded > 0x7FFFFFFF) return E_OUTOFMEMORY;
    m_props.cBuffers = request->cBuffers;
    m_props.cbAlign = align;
    m_props.cbPrefix = request->cbPrefix;
    m_props.cbBuffer = static_cast<LONG>(rounded) - request->cbPrefix;
    m_propsSet = true;
    *actual = m_props;
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
    if (!props) return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *props = m_props;
    return S_OK;
}

STDMETHODIMP CMemAllocator::Commit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_committed) return S_OK;
    if (!m_propsSet || m_props.cBuffers <= 0 || m_props.cbBuffer <= 0) return VFW_E_SIZENOTSET;
    // Memory survives a Decommit while samples are out; committing again then reuses the same
    // pool, as SetProperties was refused meanwhile.
    if (!m_memoryAllocated) {
        try {
            std::vector<BYTE*> buffers;
            if (!AllocateBuffers(m_props, &buffers)) return E_OUTOFMEMORY;
            m_memoryAllocated = true;
            m_samples.clear();
            m_free.clear();
            for (BYTE* data : buffers) {
                m_samples.push_back(std::make_unique<CMediaSample>(this, data, m_props.cbBuffer));
                m_free.push_back(m_samples.back().get());
            }
        } catch (const std::bad_alloc&) {
            FreeMemoryLocked();
            return E_OUTOFMEMORY;
        }
    }
    m_committed = true;
    return S_OK;
}

bool CMemAllocator::AllocateBuffers(const ALLOCATOR_PROPERTIES& props, std::vector<BYTE*>* buffers) {
    const size_t stride = static_cast<size_t>(props.cbBuffer) + props.cbPrefix;
    // The extra cbAlign bytes leave room to move the first buffer up to a boundary. With cbBuffer
    // 108, prefix 4, alignment 16 and a block at address 1004, the first prefix starts at 1008 and
    // its data at 1012; the next data is at 1124, one stride of 112 later.
    const size_t total = stride * static_cast<size_t>(props.cBuffers) + props.cbAlign;
    try {
        m_memory.assign(total, 0);
        buffers->clear();
        auto base = reinterpret_cast<uintptr_t>(m_memory.data());
        uintptr_t aligned = (base + props.cbAlign - 1) / props.cbAlign * props.cbAlign;
        BYTE* first = m_memory.data() + (aligned - base);
        for (LONG i = 0; i < props.cBuffers; ++i) buffers->push_back(first + stride * static_cast<size_t>(i) + props.cbPrefix);
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        return false;
    }
    return true;
}

void CMemAllocator::FreeBuffers() {
    m_memory.clear();
    m_memory.shrink_to_fit();
}

// The caller holds m_mutex and no sample may be out, since the sample objects are destroyed here.
void CMemAllocator::FreeMemoryLocked() {
    m_free.clear();
    m_samples.clear();
    if (m_memoryAllocated) FreeBuffers();
    m_memoryAllocated = false;
}

STDMETHODIMP CMemAllocator::Decommit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_committed) return S_OK;
    m_committed = false;
    // Outstanding samples come back later; the memory goes when the last one does.
    if (m_free.size() == m_samples.size()) FreeMemoryLocked();
    // Every waiter in GetBuffer must wake to see the cleared flag and fail with
    // VFW_E_NOT_COMMITTED.
    m_freed.notify_all();
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD flags) {
    if (!sample) return E_POINTER;
    *sample = nullptr;
    CMediaSample* got = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Tested again after each wake, since another caller may have taken the sample or Decommit
        // may have run.
        for (;;) {
            if (!m_committed) return VFW_E_NOT_COMMITTED;
            if (!m_free.empty()) break;
            if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
            m_freed.wait(lock);
        }
        // From here the sample counts as outstanding, so a Decommit on another thread leaves its
        // memory in place even before it has a reference.
        got = m_free.back();
        m_free.pop_back();
    }
    // An outstanding sample keeps its allocator alive.
    NonDelegatingAddRef();
    got->ResetProperties();
    got->AddRef();
    *sample = got;
    return S_OK;
}

STDMETHODIMP CMemAllocator::ReleaseBuffer(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list held the whole pool at Commit and popping keeps its capacity, so returning a
        // sample needs no allocation.
        m_free.push_back(static_cast<CMediaSample*>(sample));
        if (!m_committed && m_free.size() == m_samples.size()) FreeMemoryLocked();
        m_freed.notify_one();
    }
    // Drops the reference GetBuffer took. It may be the last and destroy the allocator, so the
    // mutex must be unlocked first.
    NonDelegatingRelease();
    return S_OK;
}

}  // namespace ostrel::dshow
