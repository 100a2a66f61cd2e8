/*
 * Implements the system side of the seams and chooses which set the library uses. The four static
 * functions create the capture engine, open a camera by its device path, open an audio input by
 * its friendly name and test for Windows 7; SystemSeams gathers their addresses into one record.
 * CurrentSeams returns the host executable's record if it offers one, otherwise the system's.
 */
#include "engine_seams.h"

#include <mfapi.h>

#include "ostrel/com_ptr.h"
#include "ostrel/os_version_win.h"

namespace mfengine {

namespace {

using ostrel::ComPtr;

HRESULT SystemCreateEngine(IMFCaptureEngine** engine) {
    ComPtr<IMFCaptureEngineClassFactory> factory;
    // The class factory comes through COM, so the calling thread must have initialized COM. The
    // engine returned still needs its Initialize call.
    HRESULT hr = CoCreateInstance(CLSID_MFCaptureEngineClassFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IMFCaptureEngineClassFactory, factory.PutVoid());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(CLSID_MFCaptureEngine, IID_IMFCaptureEngine, reinterpret_cast<void**>(engine));
}

HRESULT SystemCreateVideoSource(const wchar_t* devicePath, IMFMediaSource** source) {
    ComPtr<IMFAttributes> attributes;
    // Room for two attributes: the source type and the symbolic link that singles out one camera,
    // so no enumeration is needed.
    HRESULT hr = MFCreateAttributes(attributes.Put(), 2);
    if (SUCCEEDED(hr)) hr = attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
    if (SUCCEEDED(hr)) hr = attributes->SetString(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK, devicePath);
    if (SUCCEEDED(hr)) hr = MFCreateDeviceSource(attributes.Get(), source);
    return hr;
}

// The audio capture device whose friendly name is the given one.
HRESULT SystemCreateAudioSource(const wchar_t* friendlyName, IMFMediaSource** source) {
    ComPtr<IMFAttributes> attributes;
    HRESULT hr = MFCreateAttributes(attributes.Put(), 1);
    if (SUCCEEDED(hr)) hr = attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_AUDCAP_GUID);
    IMFActivate** devices = nullptr;
    UINT32 count = 0;
    if (SUCCEEDED(hr)) hr = MFEnumDeviceSources(attributes.Get(), &devices, &count);
    if (FAILED(hr)) return hr;
    // "Not found" doubles as the still-searching mark: the first name match replaces it, so a
    // later device of the same name is passed over.
    hr = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    // The loop runs on after a match because each entry holds a reference that Attach takes over
    // and releases.
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<IMFActivate> device;
        device.Attach(devices[i]);
        ostrel::CoTaskMemPtr<wchar_t> name;
        UINT32 length = 0;
        if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) &&
            SUCCEEDED(device->GetAllocatedString(MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME, name.Put(), &length)) &&
            lstrcmpW(name.Get(), friendlyName) == 0) {
            hr = device->ActivateObject(IID_IMFMediaSource, reinterpret_cast<void**>(source));
        }
    }
    // The array is a separate allocation from the objects it pointed to.
    CoTaskMemFree(devices);
    return hr;
}

// The capture engine came with Windows 8: version 6.1 is Windows 7.
bool SystemIsWindows7() {
    DWORD major = 0;
    DWORD minor = 0;
    // A version that cannot be read counts as not Windows 7.
    return ostrel::ReadOsVersion(&major, &minor) && major == 6 && minor == 1;
}

}  // namespace

MfengineSeams SystemSeams() {
    return MfengineSeams{&SystemCreateEngine, &SystemCreateVideoSource, &SystemCreateAudioSource, &SystemIsWindows7};
}

const MfengineSeams& CurrentSeams() {
    static const MfengineSeams system = SystemSeams();
    // A null module name means the executable of the process, not this library. The lookup is
    // repeated on every call; only the system record is kept.
    auto provider = reinterpret_cast<MfengineSeamsProvider>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kSeamsProviderName)));
    const MfengineSeams* host = provider ? provider() : nullptr;
    // The result refers to the host's own record, which must therefore outlive its use.
    return host ? *host : system;
}

}  // namespace mfengine
