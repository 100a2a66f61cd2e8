/*
 * Presents a GuardedBuffer as an IMFMediaBuffer, so the pointer that Lock hands out leads straight
 * to bytes beside the no-access page. The capacity is fixed at creation, while the current length
 * starts at 0 and moves only through SetCurrentLength. The object owns the pages and gives them
 * back when its last reference goes.
 */
#include "ostrel_testing/guarded_mf_buffer.h"

#include <mferror.h>

#include <new>

#include "ostrel/com_object.h"

namespace ostrel::testing {

namespace {

class CGuardedMfBuffer final : public ComObject<IMFMediaBuffer> {
public:
    explicit CGuardedMfBuffer(GuardedBuffer bytes) : m_bytes(std::move(bytes)) {}

    STDMETHODIMP Lock(BYTE** buffer, DWORD* maxLength, DWORD* currentLength) override {
        if (!buffer) return E_POINTER;
        *buffer = m_bytes.Data();
        if (maxLength) *maxLength = static_cast<DWORD>(m_bytes.Size());
        if (currentLength) *currentLength = m_length;
        return S_OK;
    }
    // Nothing to undo: Lock keeps no count and copies nothing, and the bytes stay at the same
    // address for the object's life.
    STDMETHODIMP Unlock() override { return S_OK; }
    STDMETHODIMP GetCurrentLength(DWORD* length) override {
        if (!length) return E_POINTER;
        *length = m_length;
        return S_OK;
    }
    STDMETHODIMP SetCurrentLength(DWORD length) override {
        // The full capacity is allowed; one more is refused and leaves the length as it was.
        if (length > m_bytes.Size()) return E_INVALIDARG;
        m_length = length;
        return S_OK;
    }
    STDMETHODIMP GetMaxLength(DWORD* length) override {
        if (!length) return E_POINTER;
        *length = static_cast<DWORD>(m_bytes.Size());
        return S_OK;
    }

private:
    GuardedBuffer m_bytes;
    DWORD m_length = 0;
};

}  // namespace

ComPtr<IMFMediaBuffer> GuardedMfBuffer(DWORD capacity, GuardSide side) {
    try {
        ComPtr<CGuardedMfBuffer> buffer = MakeComObject<CGuardedMfBuffer>(GuardedBuffer(capacity, side));
        ComPtr<IMFMediaBuffer> result;
        // Passes the one reference from the class pointer to the interface pointer, so the count
        // does not change.
        if (buffer) result.Attach(buffer.Detach());
        return result;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace ostrel::testing
