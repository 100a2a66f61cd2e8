/*
 * Answers device enumeration with devices a test describes, and counts what the caller does with
 * them. SetDevices turns descriptions into monikers kept per category; Create copies those lists
 * into a factory, whose class enumerator copies one list again and hands the monikers out through
 * Next, and binding a moniker builds a new property bag. The copied lists share the moniker
 * objects, so living factories and enumerators add to a moniker's reference count. SetDevices has
 * to come before Create, because a factory works on its own copy of the lists.
 */
#include "ostrel_testing/fake_device_enum.h"

#include <memory>
#include <utility>

#include "ostrel/com_object.h"

namespace ostrel::testing {

namespace {

// Owned jointly by the fake, its monikers and their bags, so a bag released after the fake is gone
// still has a valid counter to lower. bound only grows, while alive falls again in the bag's
// destructor; after two binds and one release they read 2 and 1.
struct BagCounters {
    LONG bound = 0;
    LONG alive = 0;
};

class FakePropertyBag : public ComObject<IPropertyBag> {
public:
    FakePropertyBag(const FakeDevice& device, std::shared_ptr<BagCounters> counters)
        : m_device(device), m_counters(std::move(counters)) {
        ++m_counters->bound;
        ++m_counters->alive;
    }
    ~FakePropertyBag() override { --m_counters->alive; }

    // An absent property and an unknown name both give E_FAIL and leave the caller's VARIANT as it
    // was. Where a value is written, VariantClear first frees the old contents, so the caller must
    // pass an initialised VARIANT.
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        if (name == nullptr || value == nullptr) return E_POINTER;
        const std::wstring property = name;
        if (property == L"DevicePath") return Text(m_device.path, value);
        if (property == L"FriendlyName") return Text(m_device.name, value);
        if (property == L"WaveInID" && m_device.waveInId) {
            VariantClear(value);
            value->vt = VT_I4;
            value->lVal = 0;
            return S_OK;
        }
        return E_FAIL;
    }
    STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    static HRESULT Text(const std::optional<std::wstring>& text, VARIANT* value) {
        if (!text) return E_FAIL;
        VariantClear(value);
        value->vt = VT_BSTR;
        // The VARIANT owns this new string, and the caller frees it with VariantClear. If the
        // allocation fails, vt is already VT_BSTR with a null pointer, which VariantClear accepts.
        value->bstrVal = SysAllocString(text->c_str());
        return value->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    FakeDevice m_device;
    std::shared_ptr<BagCounters> m_counters;
};

class FakeMoniker : public ComObject<IMoniker> {
public:
    FakeMoniker(const FakeDevice& device, std::shared_ptr<BagCounters> counters)
        : m_device(device), m_counters(std::move(counters)) {}

    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // Tested before a bag is made, so a bind that is set to fail leaves BagsBound unchanged.
        if (m_device.bagFails) return E_FAIL;
        auto bag = MakeComObject<FakePropertyBag>(m_device, m_counters);
        if (!bag) return E_OUTOFMEMORY;
        // QueryInterface takes the caller's reference and the local one goes at return. If the bag
        // does not support riid it is destroyed here, yet bound has already counted it.
        return bag->QueryInterface(riid, object);
    }
    // Nothing else is used by device-list code.
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP BindToObject(IBindCtx*, IMoniker*, REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP Enum(BOOL, IEnumMoniker**) override { return E_NOTIMPL; }
    // Identity is the object's address: two devices with equal paths are still different monikers.
    STDMETHODIMP IsEqual(IMoniker* other) override { return other == this ? S_OK : S_FALSE; }
    STDMETHODIMP Hash(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
    STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    STDMETHODIMP Inverse(IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP IsSystemMoniker(DWORD* kind) override {
        if (kind != nullptr) *kind = MKSYS_NONE;
        return S_FALSE;
    }

private:
    FakeDevice m_device;
    std::shared_ptr<BagCounters> m_counters;
};

using MonikerList = std::vector<ComPtr<FakeMoniker>>;

class FakeEnumMoniker : public ComObject<IEnumMoniker> {
public:
    explicit FakeEnumMoniker(MonikerList monikers, size_t position = 0)
        : m_monikers(std::move(monikers)), m_position(position) {}

    // Hands out up to count monikers, each with a reference the caller must release, and moves the
    // position past them. With 3 monikers, position 2 and count 2, it writes one pointer, sets
    // fetched to 1 and returns S_FALSE.
    STDMETHODIMP Next(ULONG count, IMoniker** out, ULONG* fetched) override {
        if (out == nullptr) return E_POINTER;
        ULONG n = 0;
        for (; n < count && m_position < m_monikers.size(); ++n, ++m_position) {
            out[n] = m_monikers[m_position].CopyOut();
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        m_position += count;
        // Landing exactly on the end is still S_OK. With 3 monikers and position 1, Skip(2)
        // succeeds, while Skip(5) reaches 6, is set back to 3 and returns S_FALSE.
        if (m_position <= m_monikers.size()) return S_OK;
        m_position = m_monikers.size();
        return S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumMoniker** out) override {
        if (out == nullptr) return E_POINTER;
        // The clone starts at the current position, not at the beginning, and then moves
        // independently of this enumerator.
        auto clone = MakeComObject<FakeEnumMoniker>(m_monikers, m_position);
        *out = clone.Detach();
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    MonikerList m_monikers;
    size_t m_position;
};

struct Category {
    CLSID id;
    MonikerList monikers;
};

}  // namespace

struct FakeDeviceEnumerator::State {
    std::vector<Category> categories;
    std::shared_ptr<BagCounters> counters = std::make_shared<BagCounters>();

    // The pointer leads into categories, so it is good only until the next SetDevices, which may
    // replace the list or move the vector's elements.
    const MonikerList* Find(REFCLSID id) const {
        for (const Category& c : categories) {
            if (IsEqualGUID(c.id, id)) return &c.monikers;
        }
        return nullptr;
    }
};

namespace {

class FakeCreateDevEnum : public ComObject<ICreateDevEnum> {
public:
    explicit FakeCreateDevEnum(std::vector<Category> categories) : m_categories(std::move(categories)) {}

    STDMETHODIMP CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        for (const Category& c : m_categories) {
            // As the system's: an empty category answers S_FALSE and no enumerator.
            if (!IsEqualGUID(c.id, category) || c.monikers.empty()) continue;
            auto devices = MakeComObject<FakeEnumMoniker>(c.monikers);
            if (!devices) return E_OUTOFMEMORY;
            *out = devices.Detach();
            return S_OK;
        }
        // A category that was never set gets the same answer as an empty one. S_FALSE is a success
        // code, so callers have to test for S_OK or a null pointer before using the enumerator.
        return S_FALSE;
    }

private:
    std::vector<Category> m_categories;
};

}  // namespace

FakeDeviceEnumerator::FakeDeviceEnumerator() : m_state(new State) {}
// State is incomplete in the header, so the delete must stand where its definition is visible.
// This drops the fake's own references; monikers held elsewhere live on with their own copy of the
// device data.
FakeDeviceEnumerator::~FakeDeviceEnumerator() { delete m_state; }

void FakeDeviceEnumerator::SetDevices(REFCLSID category, const std::vector<FakeDevice>& devices) {
    MonikerList monikers;
    // New monikers share the existing counters, so the bag counts run on when a list is replaced.
    for (const FakeDevice& device : devices) monikers.push_back(MakeComObject<FakeMoniker>(device, m_state->counters));
    for (Category& c : m_state->categories) {
        if (IsEqualGUID(c.id, category)) {
            // The old monikers leave the list here, so TotalReferencesHeld no longer covers
            // references still held on them.
            c.monikers = std::move(monikers);
            return;
        }
    }
    m_state->categories.push_back({category, std::move(monikers)});
}

HRESULT FakeDeviceEnumerator::Create(ICreateDevEnum** enumerator) {
    if (enumerator == nullptr) return E_POINTER;
    *enumerator = nullptr;
    // Only failure codes are passed on. A success code such as S_FALSE set by the test still
    // yields an enumerator and S_OK.
    if (FAILED(m_createResult)) return m_createResult;
    auto created = MakeComObject<FakeCreateDevEnum>(m_state->categories);
    *enumerator = created.Detach();
    return *enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

IMoniker* FakeDeviceEnumerator::Moniker(REFCLSID category, size_t index) const {
    const MonikerList* list = m_state->Find(category);
    return list != nullptr && index < list->size() ? (*list)[index].Get() : nullptr;
}

LONG FakeDeviceEnumerator::ReferencesHeld(REFCLSID category, size_t index) const {
    const MonikerList* list = m_state->Find(category);
    // An unknown category or index reads as 0, just like a device nobody holds.
    if (list == nullptr || index >= list->size()) return 0;
    // The 1 is the reference in the fake's own list. A living factory adds one, an enumerator from
    // it another and a moniker fetched by Next a third, so this gives 3 until they are released.
    return (*list)[index]->RefCount() - 1;
}

LONG FakeDeviceEnumerator::TotalReferencesHeld() const {
    LONG total = 0;
    for (const Category& c : m_state->categories) {
        for (const auto& moniker : c.monikers) total += moniker->RefCount() - 1;
    }
    return total;
}

LONG FakeDeviceEnumerator::BagsBound() const { return m_state->counters->bound; }
LONG FakeDeviceEnumerator::BagsAlive() const { return m_state->counters->alive; }

}  // namespace ostrel::testing
