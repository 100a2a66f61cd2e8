/*
 * Opens a DirectShow device category and reads the properties of single devices from it. Callers
 * first take an enumerator from OpenCategory, then pass each moniker it yields to ReadDevice,
 * which copies texts into the caller's fixed buffers through CopyDeviceText. The system enumerator
 * comes from a replaceable factory, or from COM when none is set, and COM must then be initialised
 * on the calling thread.
 */
#include "device_enumeration.h"

#include <dshow.h>

#include <cwchar>
#include <utility>

#include "devices/devices.h"
#include "tracelog.h"

namespace ostrel::devices {

namespace {

DeviceEnumFactory& Factory() {
    static DeviceEnumFactory factory;
    return factory;
}

HRESULT CreateSystemDeviceEnum(ICreateDevEnum** enumerator) {
    if (Factory()) return Factory()(enumerator);
    return CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                            reinterpret_cast<void**>(enumerator));
}

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&m_value); }
    ~ScopedVariant() { VariantClear(&m_value); }
    // A copy would hold the same BSTR, and both destructors would free it.
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* Get() { return &m_value; }

private:
    VARIANT m_value;
};

bool ReadText(IPropertyBag* bag, const wchar_t* property, wchar_t* out) {
    out[0] = L'\0';
    ScopedVariant value;
    // Asks the bag for text; the type is checked again after the read, because bstrVal is
    // meaningful only for VT_BSTR.
    value.Get()->vt = VT_BSTR;
    if (FAILED(bag->Read(property, value.Get(), nullptr)) || value.Get()->vt != VT_BSTR) return false;
    // A null BSTR stands for an empty string, so this still counts as read, with "" in out.
    CopyDeviceText(out, value.Get()->bstrVal != nullptr ? value.Get()->bstrVal : L"");
    return true;
}

bool HasProperty(IPropertyBag* bag, const wchar_t* property) {
    ScopedVariant value;
    return SUCCEEDED(bag->Read(property, value.Get(), nullptr));
}

}  // namespace

void SetDeviceEnumFactory(DeviceEnumFactory factory) { Factory() = std::move(factory); }

void CopyDeviceText(wchar_t* out, const wchar_t* text) {
    // One character is kept back for the terminator.
    const size_t length = wcsnlen(text, kMaxDevicePath - 1);
    wmemcpy(out, text, length);
    out[length] = L'\0';
}

HRESULT OpenCategory(REFCLSID category, ComPtr<IEnumMoniker>* out, const wchar_t* createFailedLine,
                     const wchar_t* classFailedLine) {
    *out = nullptr;
    ComPtr<ICreateDevEnum> devices;
    HRESULT hr = CreateSystemDeviceEnum(devices.Put());
    if (FAILED(hr) || !devices) {
        if (createFailedLine != nullptr) DebugMessage(1, createFailedLine);
        return FAILED(hr) ? hr : E_POINTER;
    }
    hr = devices->CreateClassEnumerator(category, out->Put(), 0);
    if (FAILED(hr) && classFailedLine != nullptr) DebugMessage(1, classFailedLine);
    // CreateClassEnumerator answers an empty category with S_FALSE and a null pointer, which
    // SUCCEEDED would let through.
    if (hr != S_OK || !*out) {
        *out = nullptr;
        return hr == S_OK ? S_FALSE : hr;
    }
    (*out)->Reset();
    return S_OK;
}

DeviceProperties ReadDevice(IMoniker* moniker, wchar_t* path, wchar_t* name, bool wantWaveInId) {
    DeviceProperties result;
    if (path != nullptr) path[0] = L'\0';
    if (name != nullptr) name[0] = L'\0';
    ComPtr<IPropertyBag> bag;
    result.bagResult = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid());
    // The texts are already empty here, and bagBound stays false for the caller to test.
    if (FAILED(result.bagResult) || !bag) return result;
    result.bagBound = true;
    if (path != nullptr) result.hasPath = ReadText(bag.Get(), L"DevicePath", path);
    if (wantWaveInId) result.hasWaveInId = HasProperty(bag.Get(), L"WaveInID");
    if (name != nullptr) result.hasName = ReadText(bag.Get(), L"FriendlyName", name);
    return result;
}

}  // namespace ostrel::devices
