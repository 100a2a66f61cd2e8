/*
 * Lists the video input devices through the system device enumerator and hands them one by one to
 * a callback. WalkVideoInputDevices opens a device's property bag, has ReadTextProperty copy the
 * path into a WalkedDevice and calls the visitor while both interfaces are held. The smart
 * pointers live for one loop turn, so a visitor must not keep the raw pointers without adding a
 * reference. COM must be initialised on the calling thread.
 */
#include "device_walk.h"

#include "com_ptr.h"
#include "device_ids.h"

namespace xuctl {

bool ReadTextProperty(IPropertyBag* bag, const wchar_t* name, wchar_t* destination, size_t capacity,
                      bool* complete) {
    // The outputs are reset before the read, so a missing property leaves an empty string and not
    // old text.
    if (capacity != 0) destination[0] = L'\0';
    if (complete != nullptr) *complete = false;
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = bag->Read(name, &value, nullptr);
    bool ok = false;
    if (SUCCEEDED(hr) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
        // Cut text still counts as read; only `complete` tells the difference.
        const bool fitted = CopyBounded(destination, capacity, value.bstrVal);
        if (complete != nullptr) *complete = fitted;
        ok = true;
    }
    VariantClear(&value);
    return ok;
}

WalkStatus WalkVideoInputDevices(const std::function<void(WalkedDevice&)>& visit, HRESULT* createResult) {
    ComPtr<ICreateDevEnum> deviceEnum;
    const HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                        deviceEnum.PutVoid());
    if (createResult != nullptr) *createResult = hr;
    if (FAILED(hr) || !deviceEnum) return WalkStatus::NoEnumerator;

    ComPtr<IEnumMoniker> monikers;
    // An empty category answers S_FALSE with no enumerator: only S_OK is a list.
    if (deviceEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK || !monikers) {
        return WalkStatus::EmptyCategory;
    }
    monikers->Reset();
    for (;;) {
        ComPtr<IMoniker> moniker;
        if (monikers->Next(1, moniker.Put(), nullptr) != S_OK || !moniker) break;
        ComPtr<IPropertyBag> bag;
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid())) || !bag) {
            return WalkStatus::PropertyBagFailed;
        }
        WalkedDevice device;
        device.moniker = moniker.Get();
        device.bag = bag.Get();
        ReadTextProperty(bag.Get(), L"DevicePath", device.path, kMaxDevicePath, &device.pathComplete);
        visit(device);
    }
    return WalkStatus::Completed;
}

}  // namespace xuctl
