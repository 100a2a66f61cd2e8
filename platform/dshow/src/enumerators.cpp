#include "enumerators.h"

#include <memory>
#include <new>
#include <utility>

#include "ostrel/com_object.h"

namespace ostrel::dshow {

namespace {

// The items are shared between clones; each enumerator keeps its own position.
template <typename Derived, typename Interface, typename Item, typename Traits>
class CSnapshotEnum : public ComObject<Interface> {
public:
    explicit CSnapshotEnum(std::shared_ptr<const std::vector<Item>> items, size_t pos = 0)
        : m_items(std::move(items)), m_pos(pos) {}

    // Up to count items from the position on; S_FALSE when fewer were left. Only a call for one
    // item may leave out the count of fetched items.
    template <typename Out>
    HRESULT NextImpl(ULONG count, Out** out, ULONG* fetched) {
        if (!out) return E_POINTER;
        if (count > 1 && !fetched) return E_INVALIDARG;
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
    // Past the end: the position stops at the end and the answer is S_FALSE.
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
    // The clone starts where this enumerator stands.
    STDMETHODIMP Clone(Interface** out) override {
        if (!out) return E_POINTER;
        *out = MakeComObject<Derived>(m_items, m_pos).Detach();
        return *out ? S_OK : E_OUTOFMEMORY;
    }

protected:
    std::shared_ptr<const std::vector<Item>> m_items;
    size_t m_pos;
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
        *out = MakeComObject<Enum>(std::make_shared<const std::vector<Item>>(std::move(items))).Detach();
        return *out ? S_OK : E_OUTOFMEMORY;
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
