#include "fake_devices.h"

#include <dshow.h>

namespace xuctl_test {

// {DFF220F3-F70F-11D0-B917-00A0C9223196}: the camera terminal node type.
const GUID kCameraTerminalNode = {0xDFF220F3, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

namespace {

// Reference counting shared by the fakes; each is created with one reference for its creator.
#define FAKE_REFCOUNT                                                 \
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }    \
    ULONG STDMETHODCALLTYPE Release() override {                      \
        const ULONG refs = --m_refs;                                  \
        if (refs == 0) delete this;                                   \
        return refs;                                                  \
    }                                                                 \
    ULONG m_refs = 1;

template <class T>
HRESULT Hand(T* object, void** out) {
    object->AddRef();
    *out = object;
    return S_OK;
}

class FakeNode : public IUnknown {
public:
    FakeNode(FakeVideoDevices* owner, SimulatedUnit* unit, bool hasControl)
        : m_owner(owner), m_unit(unit), m_hasControl(hasControl) {
        ++m_owner->liveNodes;
    }
    virtual ~FakeNode() { --m_owner->liveNodes; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown)) return Hand(static_cast<IUnknown*>(this), out);
        if (IsEqualIID(iid, IID_IKsControl) && m_hasControl && m_unit != nullptr) return m_unit->QueryInterface(iid, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT

private:
    FakeVideoDevices* m_owner;
    SimulatedUnit* m_unit;
    bool m_hasControl;
};

class FakeFilter : public IBaseFilter, public IKsTopologyInfo {
public:
    FakeFilter(FakeVideoDevices* owner, const FakeDevice& device) : m_owner(owner), m_device(device) {}
    virtual ~FakeFilter() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBaseFilter) || IsEqualIID(iid, IID_IMediaFilter) ||
            IsEqualIID(iid, IID_IPersist)) {
            return Hand(static_cast<IBaseFilter*>(this), out);
        }
        if (IsEqualIID(iid, ostrel_sdk::IID_IKsTopologyInfo) && m_device.hasTopology) {
            return Hand(static_cast<IKsTopologyInfo*>(this), out);
        }
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT

    // IBaseFilter: never called by the library.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

    // IKsTopologyInfo
    HRESULT STDMETHODCALLTYPE get_NumCategories(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Category(DWORD, GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NumConnections(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectionInfo(DWORD, KSTOPOLOGY_CONNECTION*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NodeName(DWORD, WCHAR*, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_NumNodes(DWORD* count) override {
        *count = static_cast<DWORD>(m_device.nodeTypes.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NodeType(DWORD id, GUID* type) override {
        if (id >= m_device.nodeTypes.size()) return E_INVALIDARG;
        *type = m_device.nodeTypes[id];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateNodeInstance(DWORD id, REFIID iid, void** out) override {
        m_owner->createdNodes.push_back(id);
        *out = nullptr;
        if (m_device.createNodeFails || id >= m_device.nodeTypes.size()) return E_FAIL;
        FakeNode* node = new FakeNode(m_owner, m_device.unit, m_device.nodeHasControl);
        const HRESULT hr = node->QueryInterface(iid, out);
        node->Release();
        return hr;
    }

private:
    FakeVideoDevices* m_owner;
    FakeDevice m_device;
};

class FakePropertyBag : public IPropertyBag {
public:
    explicit FakePropertyBag(const FakeDevice& device) : m_device(device) {}
    virtual ~FakePropertyBag() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyBag)) return Hand(this, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        const std::wstring property = name;
        const std::wstring* text = nullptr;
        if (property == L"DevicePath" && m_device.hasPath) text = &m_device.path;
        if (property == L"FriendlyName") text = &m_device.friendlyName;
        if (text == nullptr) return E_INVALIDARG;
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocStringLen(text->c_str(), static_cast<UINT>(text->size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    FakeDevice m_device;
};

class FakeMoniker : public IMoniker {
public:
    FakeMoniker(FakeVideoDevices* owner, const FakeDevice& device) : m_owner(owner), m_device(device) {}
    virtual ~FakeMoniker() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMoniker)) return Hand(this, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        FakeFilter* filter = new FakeFilter(m_owner, m_device);
        const HRESULT hr = filter->QueryInterface(iid, out);
        filter->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        *out = nullptr;
        if (m_device.bagFails) return E_FAIL;
        FakePropertyBag* bag = new FakePropertyBag(m_device);
        const HRESULT hr = bag->QueryInterface(iid, out);
        bag->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsEqual(IMoniker*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Hash(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Inverse(IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* kind) override {
        *kind = MKSYS_NONE;
        return S_FALSE;
    }

private:
    FakeVideoDevices* m_owner;
    FakeDevice m_device;
};

class FakeEnumMoniker : public IEnumMoniker {
public:
    FakeEnumMoniker(FakeVideoDevices* owner, std::vector<FakeDevice> devices)
        : m_owner(owner), m_devices(std::move(devices)) {}
    virtual ~FakeEnumMoniker() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumMoniker)) return Hand(this, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IMoniker** out, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && m_next < m_devices.size()) out[n++] = new FakeMoniker(m_owner, m_devices[m_next++]);
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        m_next += count;
        return m_next <= m_devices.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumMoniker**) override { return E_NOTIMPL; }

private:
    FakeVideoDevices* m_owner;
    std::vector<FakeDevice> m_devices;
    size_t m_next = 0;
};

class FakeDevEnum : public ICreateDevEnum {
public:
    explicit FakeDevEnum(FakeVideoDevices* owner) : m_owner(owner) {}
    virtual ~FakeDevEnum() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICreateDevEnum)) return Hand(this, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) override {
        *out = nullptr;
        ++m_owner->enumerations;
        if (m_owner->onEnumerate) m_owner->onEnumerate();
        if (m_owner->category == FakeVideoDevices::Category::Fails) return E_FAIL;
        // As the system does for an empty category: S_FALSE and no enumerator.
        if (!IsEqualGUID(category, CLSID_VideoInputDeviceCategory) ||
            m_owner->category == FakeVideoDevices::Category::Empty || m_owner->devices.empty()) {
            return S_FALSE;
        }
        *out = new FakeEnumMoniker(m_owner, m_owner->devices);
        return S_OK;
    }

private:
    FakeVideoDevices* m_owner;
};

class FakeFactory : public IClassFactory {
public:
    explicit FakeFactory(FakeVideoDevices* owner) : m_owner(owner) {}
    virtual ~FakeFactory() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) return Hand(this, out);
        return E_NOINTERFACE;
    }
    FAKE_REFCOUNT
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        if (m_owner->creationFails) return E_OUTOFMEMORY;
        FakeDevEnum* devEnum = new FakeDevEnum(m_owner);
        const HRESULT hr = devEnum->QueryInterface(iid, out);
        devEnum->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    FakeVideoDevices* m_owner;
};

}  // namespace

FakeVideoDevices::FakeVideoDevices() {
    m_factory = new FakeFactory(this);
    CoRegisterClassObject(CLSID_SystemDeviceEnum, m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
}

FakeVideoDevices::~FakeVideoDevices() {
    if (m_cookie != 0) CoRevokeClassObject(m_cookie);
    m_factory->Release();
}

}  // namespace xuctl_test
