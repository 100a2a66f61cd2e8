/*
 * Registers the test cameras and microphones with DirectShow, finds them again and removes them. A
 * camera's settings travel as text: RegisterVirtualCamera writes them into the property bag of the
 * moniker that the filter mapper returns, and ReadDeviceText reads such values back. The friendly
 * name ties the calls together, since registration, lookup and removal all use it. The microphones
 * follow the same route with numbered names, but get only a wave-in number.
 */
#include <windows.h>
#include <dshow.h>

#include <cwchar>
#include <string>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/virtual_camera.h"

namespace ostrel::testing {

using ostrel::dshow::ComPtr;

// The ids are padded to four lowercase hex digits, so 0x1a2 becomes 01a2. Everything after the
// optional tag is constant, so two cameras with the same ids need different tags to get different
// paths.
std::wstring VirtualCameraDevicePath(const VirtualCameraSpec& spec) {
    wchar_t ids[32] = {};
    swprintf(ids, 32, L"vid_%04x&pid_%04x", spec.vid, spec.pid);
    std::wstring path = L"\\\\?\\usb#";
    path += ids;
    if (!spec.interfaceTag.empty()) path += L"&" + spec.interfaceTag;
    path += L"#7&1a2b3c4d&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    return path;
}

// Each format ends in a semicolon, with none left out after the last: YUY2 at 640x480 and 30 fps
// becomes "YUY2 640x480 30;". The fourcc is widened character by character, which suits ASCII
// names.
std::wstring FormatListText(const std::vector<VirtualCameraFormat>& formats) {
    std::wstring text;
    for (const auto& f : formats) {
        wchar_t item[48] = {};
        swprintf(item, 48, L" %dx%d %d;", f.width, f.height, f.fps);
        text += std::wstring(f.fourcc.begin(), f.fourcc.end()) + item;
    }
    return text;
}

namespace {

// The string is copied into a BSTR that this function owns; VariantClear frees it whether or not
// the write succeeded.
HRESULT WriteString(IPropertyBag* bag, const wchar_t* name, const std::wstring& value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value.c_str());
    HRESULT hr = bag->Write(name, &v);
    VariantClear(&v);
    return hr;
}

// The given DLL, or vcam.dll beside the test program (the first place the loader looks).
HRESULT CallEntry(const wchar_t* dllPath, const char* name) {
    return CallServerEntry(dllPath ? dllPath : L"vcam.dll", name);
}

}  // namespace

// The DLL's own registration comes first, then the category entry, then the settings, which need
// the moniker from the step before. A failure returns at once without undoing earlier steps, so a
// camera may already be listed when this reports an error.
HRESULT RegisterVirtualCamera(const VirtualCameraSpec& spec, const wchar_t* dllPath) {
    HRESULT hr = CallEntry(dllPath, "DllRegisterServer");
    if (FAILED(hr)) return hr;
    ComPtr<IFilterMapper2> mapper;
    hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.PutVoid());
    if (FAILED(hr)) return hr;
    // In a filter registration the null subtype stands for any video subtype. The pins point at
    // this local, so it has to live until RegisterFilter returns.
    REGPINTYPES types = {&MEDIATYPE_Video, &MEDIASUBTYPE_NULL};
    REGFILTERPINS pins[2] = {};
    const wchar_t* names[2] = {L"Capture", L"Still"};
    // Both pins are declared whatever spec.stillPin says; that choice is stored separately as
    // OstrelStillPin.
    for (int i = 0; i < 2; ++i) {
        pins[i].strName = const_cast<LPWSTR>(names[i]);
        pins[i].bOutput = TRUE;
        pins[i].clsConnectsToFilter = &CLSID_NULL;
        pins[i].nMediaTypes = 1;
        pins[i].lpMediaType = &types;
    }
    REGFILTER2 rf = {};
    rf.dwVersion = 1;
    // This merit keeps automatic graph building from picking the camera; it has to be chosen
    // explicitly.
    rf.dwMerit = MERIT_DO_NOT_USE;
    rf.cPins = 2;
    rf.rgPins = pins;
    ComPtr<IMoniker> moniker;
    hr = mapper->RegisterFilter(CLSID_OstrelVirtualCamera, spec.friendlyName.c_str(), moniker.Put(),
                                &CLSID_VideoInputDeviceCategory, spec.friendlyName.c_str(), &rf);
    if (FAILED(hr)) return hr;
    ComPtr<IPropertyBag> bag;
    hr = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid());
    if (FAILED(hr)) return hr;
    hr = WriteString(bag.Get(), L"DevicePath", VirtualCameraDevicePath(spec));
    if (SUCCEEDED(hr)) hr = WriteString(bag.Get(), L"OstrelFormats", FormatListText(spec.formats));
    if (SUCCEEDED(hr)) hr = WriteString(bag.Get(), L"OstrelStillPin", spec.stillPin ? L"1" : L"0");
    if (SUCCEEDED(hr)) hr = WriteString(bag.Get(), L"OstrelCameraControls", spec.cameraControls ? L"1" : L"0");
    // Each fixture gets a value of its own, named after its fourcc, such as OstrelFixtureYUY2. The
    // check at the top of the loop also covers a failure from the writes above.
    for (const auto& [fourcc, path] : spec.fixtures) {
        if (FAILED(hr)) break;
        std::wstring name = L"OstrelFixture" + std::wstring(fourcc.begin(), fourcc.end());
        hr = WriteString(bag.Get(), name.c_str(), path);
    }
    return hr;
}

// Returns an empty string when the value is missing or is not a string, so callers cannot tell
// that from a value stored empty. The text is copied out before VariantClear frees the BSTR.
std::wstring ReadDeviceText(IPropertyBag* bag, const wchar_t* name) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    std::wstring out;
    if (SUCCEEDED(bag->Read(name, &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal) out = v.bstrVal;
    VariantClear(&v);
    return out;
}

// Returns the first camera with exactly this friendly name, or null if there is none or the
// enumeration fails. The caller owns the returned reference and must release it.
IMoniker* VirtualCameraMoniker(const std::wstring& friendlyName) {
    ComPtr<ICreateDevEnum> devices;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.PutVoid()))) {
        return nullptr;
    }
    ComPtr<IEnumMoniker> monikers;
    // Only S_OK means a list (S_FALSE: no device in the category).
    if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK) return nullptr;
    ComPtr<IMoniker> moniker;
    while (monikers->Next(1, moniker.Put(), nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        // A device whose properties cannot be opened is passed over, so it does not end the
        // search.
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) continue;
        if (ReadDeviceText(bag.Get(), L"FriendlyName") == friendlyName) return moniker.Detach();
    }
    return nullptr;
}

long LiveVirtualCameras() {
    // GetModuleHandleW neither loads the DLL nor adds a reference, so asking for the count does
    // not keep it in memory. A DLL that is not loaded counts as 0 cameras.
    HMODULE module = GetModuleHandleW(L"vcam.dll");
    if (!module) return 0;
    auto live = reinterpret_cast<long (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "VcamLiveCameras")));
    return live ? live() : 0;
}

// Only the friendly name is used from spec, and it must equal the one registered. This removes the
// category entry but does not call the DLL to undo DllRegisterServer.
HRESULT UnregisterVirtualCamera(const VirtualCameraSpec& spec) {
    ComPtr<IFilterMapper2> mapper;
    HRESULT hr =
        CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.PutVoid());
    if (FAILED(hr)) return hr;
    return mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, spec.friendlyName.c_str(),
                                    CLSID_OstrelVirtualCamera);
}

// Replaces the whole set of microphones, so a count of 0 just removes them. Unlike the camera's
// registration, this does not call DllRegisterServer.
HRESULT RegisterVirtualMicrophones(int count) {
    ComPtr<IFilterMapper2> mapper;
    HRESULT hr =
        CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.PutVoid());
    if (FAILED(hr)) return hr;
    constexpr int kMostMicrophones = 16;
    auto name = [](int n) { return L"Ostrel Virtual Microphone " + std::to_wstring(n); };
    // All sixteen names are cleared so that a smaller count leaves no leftovers. Results are
    // ignored because a name may not be registered. This runs before the range check, so an
    // invalid count also clears the set.
    for (int n = 1; n <= kMostMicrophones; ++n) {
        mapper->UnregisterFilter(&CLSID_AudioInputDeviceCategory, name(n).c_str(), CLSID_OstrelVirtualMicrophone);
    }
    if (count < 0 || count > kMostMicrophones) return E_INVALIDARG;
    REGPINTYPES types = {&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL};
    REGFILTERPINS pin = {};
    pin.strName = const_cast<LPWSTR>(L"Capture");
    pin.bOutput = TRUE;
    pin.clsConnectsToFilter = &CLSID_NULL;
    pin.nMediaTypes = 1;
    pin.lpMediaType = &types;
    REGFILTER2 rf = {};
    rf.dwVersion = 1;
    rf.dwMerit = MERIT_DO_NOT_USE;
    rf.cPins = 1;
    rf.rgPins = &pin;
    for (int n = 1; n <= count && SUCCEEDED(hr); ++n) {
        ComPtr<IMoniker> moniker;
        hr = mapper->RegisterFilter(CLSID_OstrelVirtualMicrophone, name(n).c_str(), moniker.Put(),
                                    &CLSID_AudioInputDeviceCategory, name(n).c_str(), &rf);
        // A sound card's capture device names its wave-in device number.
        ComPtr<IPropertyBag> bag;
        if (SUCCEEDED(hr)) hr = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid());
        if (SUCCEEDED(hr)) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_I4;
            // Names count from 1 but wave-in devices from 0, so microphone 1 gets number 0. A
            // VT_I4 variant owns no memory and needs no clearing.
            v.lVal = n - 1;
            hr = bag->Write(L"WaveInID", &v);
        }
    }
    return hr;
}

}  // namespace ostrel::testing
