/*
 * Plays the system's video device list in memory, so that library code can find and open a camera
 * that does not exist. Creating the system device enumerator reaches the factory registered by
 * FakeVideoDevices; from there the path runs through a class enumerator and monikers to a property
 * bag or a filter, and from the filter's topology to a node that leads to the simulated unit. The
 * objects keep a plain pointer to their FakeVideoDevices, directly or not at all, and report
 * counts into it, so it must outlive them. Device settings are copied when an enumerator is built;
 * later changes show in the next enumeration.
 */
#include "fake_devices.h"

#include <dshow.h>

#include "ostrel/com_object.h"

namespace xuctl_test {

// {DFF220F3-F70F-11D0-B917-00A0C9223196}: the camera terminal node type.
const GUID kCameraTerminalNode = {0xDFF220F3, 0xF70F, 0x11D0, {0xB9, 0x17, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

namespace {

using ostrel::ComObject;

// Each fake is created with one reference, its creator's.

// A topology node: its IKsControl is the simulated unit's, when the node has one.
class FakeNode final : public ComObject<IUnknown> {
public:
    FakeNode(FakeVideoDevices* owner, SimulatedUnit* unit, bool hasControl)
        : m_owner(owner), m_unit(unit), m_hasControl(hasControl) {
        // The constructor and destructor keep this count in balance, so a test can check for
        // leaked nodes by expecting 0 after the library releases its device.
        ++m_owner->liveNodes;
    }
    ~FakeNode() override { --m_owner->liveNodes; }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** out) override {
        // The control pointer comes from the unit itself, so the reference is counted on the unit
        // and not on this node. Without a control or a unit the request falls through to the base
        // class.
        if (IsEqualIID(iid, IID_IKsControl) && m_hasControl && m_unit != nullptr) return m_unit->QueryInterface(iid, out);
        return ComObject::QueryOtherInterface(iid, out);
    }

private:
    FakeVideoDevices* m_owner;
    SimulatedUnit* m_unit;
    bool m_hasControl;
};

// One object serves as both filter and topology, so a caller reaches the topology by asking the
// filter for the second interface.
class FakeFilter final : public ComObject<IBaseFilter, IKsTopologyInfo> {
public:
    FakeFilter(FakeVideoDevices* owner, const FakeDevice& device) : m_owner(owner), m_device(device) {}
    // A device without a topology has no IKsTopologyInfo.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // The topology is among the base interfaces, so the base class would hand it out. The
        // refusal has to come first, and it clears the out pointer as COM expects of a failed
        // query.
        if (IsEqualIID(iid, ostrel_sdk::IID_IKsTopologyInfo) && !m_device.hasTopology && out != nullptr) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(iid, out);
    }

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
    // The count and the types come from the same vector, so valid ids run from 0 to count - 1.
    // With the default device that is 0 and 1, the device-specific node being 1.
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
        // The id is recorded before the checks below, so a test also sees requests that fail or
        // are out of range.
        m_owner->createdNodes.push_back(id);
        *out = nullptr;
        if (m_device.createNodeFails || id >= m_device.nodeTypes.size()) return E_FAIL;
        // A new node is built for each request, even for the same id. If it lacks the requested
        // interface, the query's failure becomes the result.
        return ostrel::MakeComObject<FakeNode>(m_owner, m_device.unit, m_device.nodeHasControl)->QueryInterface(iid, out);
    }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** out) override {
        // IBaseFilter inherits from IMediaFilter and that from IPersist, so the same pointer
        // serves for both requests.
        if (IsEqualIID(iid, IID_IMediaFilter) || IsEqualIID(iid, IID_IPersist)) {
            return Hand(static_cast<IBaseFilter*>(this), out);
        }
        return ComObject::QueryOtherInterface(iid, out);
    }

private:
    FakeVideoDevices* m_owner;
    FakeDevice m_device;
};

class FakePropertyBag final : public ComObject<IPropertyBag> {
public:
    explicit FakePropertyBag(const FakeDevice& device) : m_device(device) {}
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
        const std::wstring property = name;
        const std::wstring* text = nullptr;
        // With hasPath off, the property is reported as missing, which differs from a path that is
        // present but empty.
        if (property == L"DevicePath" && m_device.hasPath) text = &m_device.path;
        if (property == L"FriendlyName") text = &m_device.friendlyName;
        // Unknown names and a withheld path leave the caller's VARIANT untouched.
        if (text == nullptr) return E_INVALIDARG;
        value->vt = VT_BSTR;
        // The string is a fresh copy that belongs to the caller, who frees it by clearing the
        // VARIANT.
        value->bstrVal = SysAllocStringLen(text->c_str(), static_cast<UINT>(text->size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

private:
    FakeDevice m_device;
};

class FakeMoniker final : public ComObject<IMoniker> {
public:
    FakeMoniker(FakeVideoDevices* owner, const FakeDevice& device) : m_owner(owner), m_device(device) {}
    // Each bind makes a new filter with its own copy of the device settings. The bind context and
    // the left-hand moniker are ignored.
    HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        return ostrel::MakeComObject<FakeFilter>(m_owner, m_device)->QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx*, IMoniker*, REFIID iid, void** out) override {
        *out = nullptr;
        // This fails the property bag alone; binding the same moniker to a filter still works.
        if (m_device.bagFails) return E_FAIL;
        return ostrel::MakeComObject<FakePropertyBag>(m_device)->QueryInterface(iid, out);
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

class FakeEnumMoniker final : public ComObject<IEnumMoniker> {
public:
    // The list is taken by value, so a test may change its devices while an enumeration is under
    // way without disturbing it.
    FakeEnumMoniker(FakeVideoDevices* owner, std::vector<FakeDevice> devices)
        : m_owner(owner), m_devices(std::move(devices)) {}
    // S_OK means that the full count was delivered. With two devices, Next(3) hands out two
    // monikers and returns S_FALSE, and a following Next(1) hands out none. Each moniker carries
    // its creation reference, which the caller must release.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IMoniker** out, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && m_next < m_devices.size()) out[n++] = new FakeMoniker(m_owner, m_devices[m_next++]);
        // The caller may pass null for the fetched count, as COM allows when asking for one item.
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // The position may move past the end: with two devices, Skip(3) leaves it at 3 and returns
    // S_FALSE. Next then finds nothing until Reset.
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

class FakeDevEnum final : public ComObject<ICreateDevEnum> {
public:
    explicit FakeDevEnum(FakeVideoDevices* owner) : m_owner(owner) {}
    HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD) override {
        *out = nullptr;
        ++m_owner->enumerations;
        // The callback runs before the category and the devices are looked at, so what it changes
        // there already applies to this enumeration. A device it adds is in the list handed out
        // below.
        if (m_owner->onEnumerate) m_owner->onEnumerate();
        // This failure is checked ahead of the category id, so it applies to a request for other
        // categories too.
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

}  // namespace

FakeVideoDevices::FakeVideoDevices() {
    // The factory captures this object's address, which stays valid because the class cannot be
    // copied. The failure flag is read at each creation, so a test can set it after construction.
    // Aggregation is refused first, whatever the flag says.
    m_factory = ostrel::MakeComObject<ostrel::ClassFactory>([this](IUnknown* outer, REFIID iid, void** out) -> HRESULT {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        if (creationFails) return E_OUTOFMEMORY;
        return ostrel::MakeComObject<FakeDevEnum>(this)->QueryInterface(iid, out);
    });
    // REGCLS_MULTIPLEUSE lets one registration serve repeated creations. COM must already be
    // initialised on this thread, or the registration does not take effect.
    CoRegisterClassObject(CLSID_SystemDeviceEnum, m_factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
}

FakeVideoDevices::~FakeVideoDevices() {
    // A cookie of 0 means that nothing was registered. Revoking happens here, before the members
    // are destroyed, so COM lets go of the factory while this object still exists.
    if (m_cookie != 0) CoRevokeClassObject(m_cookie);
}

}  // namespace xuctl_test
