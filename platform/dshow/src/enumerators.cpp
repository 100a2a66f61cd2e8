#include "enumerators.h"

#include <memory>
#include <new>
#include <utility>

namespace ostrel::dshow {

namespace {

// The items are shared between clones; each enumerator keeps its own position.
template <typename Derived, typename Interface, typename Item, typename Traits>
class CSnapshotEnum : public Interface {
public:
    explicit CSnapshotEnum(std::shared_ptr<const std::vector<Item>> items, size_t pos = 0)
        : m_items(std::move(items)), m_pos(pos) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(Interface)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG ref = InterlockedDecrement(&m_cRef);
        if (ref == 0) delete static_cast<Derived*>(this);
        return static_cast<ULONG>(ref);
    }

    template <typename Out>
    HRESULT NextImpl(ULONG count, Out** out, ULONG* fetched) {
        if (!out) return E_POINTER;
        if (count != 1 && !fetched) return E_POINTER;
        ULONG n = 0;
        while (n < count && m_pos < m_items->size()) {
            out[n] = Traits::CopyOut((*m_items)[m_pos]);
            if (!out[n]) break;
            ++n;
            ++m_pos;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        size_t left = m_items->size() - m_pos;
        if (count > left) {
            m_pos = m_items->size();
            return S_FALSE;
        }
        m_pos += count;
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        m_pos = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(Interface** out) override {
        if (!out) return E_POINTER;
        auto* copy = new (std::nothrow) Derived(m_items, m_pos);
        *out = copy;
        if (!copy) return E_OUTOFMEMORY;
        copy->AddRef();
        return S_OK;
    }

protected:
    std::shared_ptr<const std::vector<Item>> m_items;
    size_t m_pos;
    volatile LONG m_cRef = 0;
};

struct PinTraits {
    static IPin* CopyOut(const ComPtr<IPin>& p) { return p.CopyOut(); }
};
struct TypeTraits {
    static AM_MEDIA_TYPE* CopyOut(const MediaType& t) { return CreateTaskMemMediaType(t); }
};

class CEnumPins final : public CSnapshotEnum<CEnumPins, IEnumPins, ComPtr<IPin>, PinTraits> {
public:
    using CSnapshotEnum::CSnapshotEnum;
    STDMETHODIMP Next(ULONG count, IPin** out, ULONG* fetched) override { return NextImpl(count, out, fetched); }
};

class CEnumMediaTypes final : public CSnapshotEnum<CEnumMediaTypes, IEnumMediaTypes, MediaType, TypeTraits> {
public:
    using CSnapshotEnum::CSnapshotEnum;
    STDMETHODIMP Next(ULONG count, AM_MEDIA_TYPE** out, ULONG* fetched) override {
        return NextImpl(count, out, fetched);
    }
};

template <typename Enum, typename Interface, typename Item>
HRESULT Make(std::vector<Item> items, Interface** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        auto shared = std::make_shared<const std::vector<Item>>(std::move(items));
        auto* e = new Enum(std::move(shared));
        e->AddRef();
        *out = e;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT CreatePinEnumerator(std::vector<ComPtr<IPin>> pins, IEnumPins** out) {
    return Make<CEnumPins>(std::move(pins), out);
}

HRESULT CreateMediaTypeEnumerator(std::vector<MediaType> types, IEnumMediaTypes** out) {
    return Make<CEnumMediaTypes>(std::move(types), out);
}

}  // namespace ostrel::dshow
