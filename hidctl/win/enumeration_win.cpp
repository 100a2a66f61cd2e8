// The enumeration exports: the maker's cameras among the system's video capture devices, found
// through the DirectShow system device enumerator.
#include <windows.h>

#include <dshow.h>
#include <objbase.h>
#include <oleauto.h>

#include <cwchar>

#include "core/device_match.h"
#include "core/exchange.h"
#include "hidctl.h"
#include "ostrel/shared_types.h"
#include "ostrel/trace.h"

namespace {

// Finds the accepted cameras by walking DirectShow's video capture category and offers their
// count, paths and names to the host. WalkCameras does the work for the three exports: it
// enumerates monikers, reads each one's DevicePath, asks IsDeviceAvail about it and hands accepted
// devices to a visitor. GetDevicesCount passes a visitor that does nothing, while the path and
// name exports go through VisitCameras, which counts first and then walks again. The small owners
// above the walk release references, variants and the COM apartment on each way out, and COM must
// be entered before a walk starts.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (m_p != nullptr) m_p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Receive() { return &m_p; }
    T* operator->() const { return m_p; }

private:
    T* m_p = nullptr;
};

// Owns one VARIANT. The overloaded address operator yields the inner VARIANT, so &value can go
// straight to IPropertyBag::Read; Text() gives null for a value that is not a string. The text
// belongs to the variant and dies with it.
class Variant {
public:
    Variant() { VariantInit(&m_v); }
    ~Variant() { VariantClear(&m_v); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* operator&() { return &m_v; }
    const wchar_t* Text() const { return m_v.vt == VT_BSTR && m_v.bstrVal != nullptr ? m_v.bstrVal : nullptr; }

private:
    VARIANT m_v;
};

class ComScope {
public:
    // S_FALSE (already initialised on this thread) also counts as success and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE does not: the thread then keeps the apartment it had, and
    // nothing is undone here.
    ComScope() : m_initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (m_initialised) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_initialised;
};

// wcsncpy pads the rest with zeros, so `out` must hold kMaxDevicePath characters even for a short
// text. A longer text is cut to kMaxDevicePath - 1 characters, and the last place is set because
// wcsncpy adds no terminator then.
void CopyBounded(wchar_t* out, const wchar_t* text) {
    std::wcsncpy(out, text, kMaxDevicePath - 1);
    out[kMaxDevicePath - 1] = L'\0';
}

enum class Walk { NotStarted, BindFailed, Completed };

// Calls visit(path, bag) for every video capture device whose DevicePath names the maker's
// enumerated camera; counts them.
template <class Visit>
Walk WalkCameras(unsigned int& accepted, Visit visit) {
    accepted = 0;
    ComRef<ICreateDevEnum> devices;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(devices.Receive())))) {
        SetLastError(0);
        return Walk::NotStarted;
    }
    ComRef<IEnumMoniker> monikers;
    // An empty category gives S_FALSE and no enumerator, which FAILED would let through; hence the
    // comparison with S_OK.
    if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Receive(), 0) != S_OK) return Walk::NotStarted;
    monikers->Reset();
    for (;;) {
        // Declared inside the loop because Receive() does not release an earlier pointer: each
        // device needs fresh references.
        ComRef<IMoniker> moniker;
        if (monikers->Next(1, moniker.Receive(), nullptr) != S_OK) return Walk::Completed;
        ComRef<IPropertyBag> bag;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(bag.Receive())))) {
            return Walk::BindFailed;
        }
        Variant value;
        if (FAILED(bag->Read(L"DevicePath", &value, nullptr)) || value.Text() == nullptr) continue;
        wchar_t path[kMaxDevicePath];
        CopyBounded(path, value.Text());
        if (hidctl::IsDeviceAvail(path) != 1) continue;
        // The index counts accepted cameras, not devices: with a rejected device first and two
        // cameras after it, the visitor sees 0 and 1.
        visit(accepted, path, bag.operator->());
        ++accepted;
    }
}

}  // namespace

extern "C" int HIDCTL_CALL GetDevicesCount(unsigned int* count) {
    try {
        ComScope com;
        unsigned int accepted = 0;
        const Walk walk = WalkCameras(accepted, [](unsigned int, const wchar_t*, IPropertyBag*) {});
        // Leaves *count untouched when no walk took place. A walk cut short by a failed bind still
        // stores the cameras found so far, but returns 0.
        if (walk == Walk::NotStarted) return 0;
        *count = accepted;
        return walk == Walk::Completed && accepted > 0 ? 1 : 0;
    } catch (...) {
        hidctl::DebugText(L"Exception EnumerateVideoDevices....\r\n");
        return 0;
    }
}

namespace {

// The walk of the path and name exports: after a count of their own, visit each accepted camera.
template <class Visit>
int VisitCameras(Visit visit) {
    try {
        // Stays 0 when the count could not start, and GetDevicePaths then accepts no index.
        unsigned int count = 0;
        if (GetDevicesCount(&count) == 1) TraceMessage(1, L"Num of Tolvek DEvices are %d\r\n", static_cast<int>(count));
        ComScope com;
        int result = 0;
        unsigned int accepted = 0;
        WalkCameras(accepted, [&](unsigned int k, const wchar_t* path, IPropertyBag* bag) {
            if (visit(k, count, path, bag)) result = 1;
        });
        return result;
    } catch (...) {
        hidctl::DebugText(L"Exception EnumerateVideoDevices....\r\n");
        return 0;
    }
}

}  // namespace

extern "C" int HIDCTL_CALL GetDevicePaths(wchar_t** paths) {
    return VisitCameras([paths](unsigned int k, unsigned int count, const wchar_t* path, IPropertyBag*) {
        // A camera plugged in between the count and this walk has no place in the array: with a
        // count of 1, index 1 is skipped and the result from index 0 stands.
        if (k >= count) return false;
        CopyBounded(paths[k], path);
        hidctl::DebugText(paths[k]);
        return true;
    });
}

// With several cameras the last one's name stays.
extern "C" int HIDCTL_CALL GetDeviceName(wchar_t* name) {
    return VisitCameras([name](unsigned int, unsigned int, const wchar_t*, IPropertyBag* bag) {
        Variant friendly;
        // A camera without a readable name leaves the buffer, and any success noted for an earlier
        // camera, as they were.
        if (FAILED(bag->Read(L"FriendlyName", &friendly, nullptr)) || friendly.Text() == nullptr) return false;
        CopyBounded(name, friendly.Text());
        hidctl::DebugText(name);
        return true;
    });
}
