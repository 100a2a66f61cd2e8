/*
 * Supplies the allocators whose buffers lie against a no-access page, and the negotiation that
 * makes an output pin use one. DecideGuardedAllocator asks the peer for its needs, lets the pin
 * size a new allocator and then announces it to the peer.
 */
#include "ostrel_testing/dshow_doubles.h"

#include <new>
#include <vector>

#include "ostrel_dshow/allocator.h"
#include "ostrel_dshow/base_filter.h"

namespace ostrel::testing {

namespace {

// The layer's allocator with each buffer in pages of its own, one edge against a no-access page.
class CGuardedAllocator final : public dshow::CMemAllocator {
public:
    explicit CGuardedAllocator(GuardSide side) : CMemAllocator(nullptr), m_side(side) {}

protected:
    bool AllocateBuffers(const ALLOCATOR_PROPERTIES& props, std::vector<BYTE*>* buffers) override {
        buffers->clear();
        try {
            for (LONG i = 0; i < props.cBuffers; ++i) {
                // The prefix lies in the same block, ahead of the sample data: 16 prefix bytes and
                // a 1000-byte buffer make a block of 1016, with the sample pointer at offset 16.
                m_buffers.emplace_back(static_cast<size_t>(props.cbBuffer) + props.cbPrefix, m_side,
                                       static_cast<size_t>(props.cbAlign));
                buffers->push_back(m_buffers.back().Data() + props.cbPrefix);
            }
        } catch (const std::bad_alloc&) {
            // Gives back the buffers made so far, so a failed call keeps no partial set.
            FreeBuffers();
            return false;
        }
        return true;
    }
    void FreeBuffers() override { m_buffers.clear(); }

private:
    GuardSide m_side;
    std::vector<GuardedBuffer> m_buffers;
};

}  // namespace

HRESULT CreateGuardedAllocator(IMemAllocator** allocator, GuardSide side) {
    if (!allocator) return E_POINTER;
    *allocator = new (std::nothrow) CGuardedAllocator(side);
    return *allocator ? S_OK : E_OUTOFMEMORY;
}

HRESULT DecideGuardedAllocator(dshow::CBaseOutputPin& pin, IMemInputPin* peer, IMemAllocator** allocator) {
    *allocator = nullptr;
    ALLOCATOR_PROPERTIES props = {};
    // The result is ignored on purpose of the defaults: a peer without requirements leaves props
    // at zero, and DecideBufferSize fills in the sizes.
    peer->GetAllocatorRequirements(&props);
    if (props.cbAlign == 0) props.cbAlign = 1;
    ComPtr<IMemAllocator> guarded;
    HRESULT hr = CreateGuardedAllocator(guarded.Put());
    if (SUCCEEDED(hr)) hr = pin.DecideBufferSize(guarded.Get(), &props);
    // The peer hears of the allocator only once it is sized. If any step fails, the local
    // reference is released and the caller's pointer stays null.
    if (SUCCEEDED(hr)) hr = peer->NotifyAllocator(guarded.Get(), FALSE);
    if (FAILED(hr)) return hr;
    *allocator = guarded.Detach();
    return S_OK;
}

}  // namespace ostrel::testing
