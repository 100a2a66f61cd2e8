// Fake Core Audio endpoints for the audio tests: capture endpoints with a friendly name, the
// exclusive-mode formats they accept and a session volume.
#pragma once

#include <windows.h>
#include <audioclient.h>
#include <audiopolicy.h>
#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/com_object.h"

namespace fake_audio {

using ostrel::ComObject;
using ostrel::ComPtr;
using ostrel::MakeComObject;

// The state behind the fakes. Volume, Client, Store and Device hold a plain pointer to it, so what
// they write is visible to the test at once, and a change by the test reaches objects already
// handed out. The endpoint must outlive them, and its vector must not reallocate while they are in
// use.
struct Endpoint {
    std::wstring name;
    // The order has no influence on acceptance; the client's code decides which format it tries
    // first.
    std::vector<std::pair<WORD, DWORD>> formats;  // (channels, rate) accepted in exclusive mode
    float volume = 1.0f;
    bool muted = false;
    // Set by a successful Client::Initialize and not reset by the fakes, so it means initialised
    // at least once. The two fields below describe the latest success.
    bool initialised = false;
    WORD initialisedChannels = 0;
    DWORD initialisedRate = 0;
};

class Volume final : public ComObject<ISimpleAudioVolume> {
public:
    explicit Volume(Endpoint* e) : m_e(e) {}
    STDMETHODIMP SetMasterVolume(float level, LPCGUID) override {
        // Stored exactly as passed, without a range check, so a test compares the very value the
        // code under test computed.
        m_e->volume = level;
        return S_OK;
    }
    STDMETHODIMP GetMasterVolume(float* level) override {
        *level = m_e->volume;
        return S_OK;
    }
    STDMETHODIMP SetMute(BOOL mute, LPCGUID) override {
        m_e->muted = mute != FALSE;
        return S_OK;
    }
    STDMETHODIMP GetMute(BOOL* mute) override {
        *mute = m_e->muted ? TRUE : FALSE;
        return S_OK;
    }

private:
    Endpoint* m_e;
};

// Supports checking a format, initialising with it and fetching the volume. Streaming calls return
// E_NOTIMPL, so no audio flows through it.
class Client final : public ComObject<IAudioClient> {
public:
    explicit Client(Endpoint* e) : m_e(e) {}
    STDMETHODIMP Initialize(AUDCLNT_SHAREMODE mode, DWORD, REFERENCE_TIME, REFERENCE_TIME, const WAVEFORMATEX* f,
                            LPCGUID) override {
        // A refusal leaves the endpoint as it was, including the values of an earlier success.
        // Shared mode is refused whatever the format.
        if (mode != AUDCLNT_SHAREMODE_EXCLUSIVE || !Accepts(f)) return AUDCLNT_E_UNSUPPORTED_FORMAT;
        m_e->initialised = true;
        m_e->initialisedChannels = f->nChannels;
        m_e->initialisedRate = f->nSamplesPerSec;
        return S_OK;
    }
    STDMETHODIMP GetBufferSize(UINT32*) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCurrentPadding(UINT32*) override { return E_NOTIMPL; }
    STDMETHODIMP IsFormatSupported(AUDCLNT_SHAREMODE mode, const WAVEFORMATEX* f, WAVEFORMATEX** closest) override {
        // No alternative is suggested, so the pointer is cleared. It may be null, as Core Audio
        // allows in exclusive mode.
        if (closest) *closest = nullptr;
        return mode == AUDCLNT_SHAREMODE_EXCLUSIVE && Accepts(f) ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
    }
    STDMETHODIMP GetMixFormat(WAVEFORMATEX**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
    STDMETHODIMP Start() override { return E_NOTIMPL; }
    STDMETHODIMP Stop() override { return E_NOTIMPL; }
    STDMETHODIMP Reset() override { return E_NOTIMPL; }
    STDMETHODIMP SetEventHandle(HANDLE) override { return E_NOTIMPL; }
    // Works without a preceding Initialize. The volume object acts on the endpoint, so clients of
    // one endpoint share one level and mute state.
    STDMETHODIMP GetService(REFIID riid, void** out) override {
        *out = nullptr;
        if (riid != __uuidof(ISimpleAudioVolume)) return E_NOINTERFACE;
        auto volume = MakeComObject<Volume>(m_e);
        return volume->QueryInterface(riid, out);
    }

private:
    bool Accepts(const WAVEFORMATEX* f) const {
        // Only plain 16-bit PCM passes; a WAVE_FORMAT_EXTENSIBLE header is refused even when it
        // describes PCM.
        if (!f || f->wFormatTag != WAVE_FORMAT_PCM || f->wBitsPerSample != 16) return false;
        // The derived fields must agree with the basic ones. For 2 channels at 48000 Hz the block
        // is 2 * 2 = 4 bytes and the rate 4 * 48000 = 192000 bytes per second.
        if (f->nBlockAlign != f->nChannels * 2 || f->nAvgBytesPerSec != f->nBlockAlign * f->nSamplesPerSec) return false;
        for (const auto& [channels, rate] : m_e->formats)
            if (channels == f->nChannels && rate == f->nSamplesPerSec) return true;
        return false;
    }
    Endpoint* m_e;
};

class Store final : public ComObject<IPropertyStore> {
public:
    explicit Store(Endpoint* e) : m_e(e) {}
    STDMETHODIMP GetCount(DWORD* count) override {
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
    STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
        // Leaves the value as VT_EMPTY, so another key succeeds with an empty value, as a property
        // store does for a property it lacks.
        PropVariantInit(value);
        // Both parts are compared, because different properties can share one fmtid.
        if (!(key.fmtid == PKEY_Device_FriendlyName.fmtid && key.pid == PKEY_Device_FriendlyName.pid)) return S_OK;
        // One extra character for the terminator: "Mic 1" takes 6 * 2 = 12 bytes.
        const size_t bytes = (m_e->name.size() + 1) * sizeof(wchar_t);
        // The COM task allocator is required here, since the caller's PropVariantClear frees the
        // string with CoTaskMemFree.
        value->pwszVal = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
        memcpy(value->pwszVal, m_e->name.c_str(), bytes);
        value->vt = VT_LPWSTR;
        return S_OK;
    }
    STDMETHODIMP SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP Commit() override { return E_NOTIMPL; }

private:
    Endpoint* m_e;
};

class Device final : public ComObject<IMMDevice> {
public:
    Device(Endpoint* e, std::wstring id) : m_e(e), m_id(std::move(id)) {}
    STDMETHODIMP Activate(REFIID riid, DWORD, PROPVARIANT*, void** out) override {
        *out = nullptr;
        // Only IAudioClient can be activated. Each activation makes a new client on the same
        // endpoint, so a later one can initialise it with another format.
        if (riid != __uuidof(IAudioClient)) return E_NOINTERFACE;
        auto client = MakeComObject<Client>(m_e);
        return client->QueryInterface(riid, out);
    }
    STDMETHODIMP OpenPropertyStore(DWORD, IPropertyStore** store) override {
        *store = MakeComObject<Store>(m_e).Detach();
        return S_OK;
    }
    STDMETHODIMP GetId(LPWSTR* id) override {
        // The caller receives its own copy and frees it with CoTaskMemFree.
        const size_t bytes = (m_id.size() + 1) * sizeof(wchar_t);
        *id = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
        memcpy(*id, m_id.c_str(), bytes);
        return S_OK;
    }
    STDMETHODIMP GetState(DWORD* state) override {
        *state = DEVICE_STATE_ACTIVE;
        return S_OK;
    }

private:
    Endpoint* m_e;
    std::wstring m_id;
};

// Keeps a pointer to the test's vector, not a snapshot, so the count and the items follow its
// current contents.
class Collection final : public ComObject<IMMDeviceCollection> {
public:
    explicit Collection(std::vector<Endpoint>* endpoints) : m_endpoints(endpoints) {}
    STDMETHODIMP GetCount(UINT* count) override {
        *count = static_cast<UINT>(m_endpoints->size());
        return S_OK;
    }
    STDMETHODIMP Item(UINT i, IMMDevice** device) override {
        // Past the end the call fails and the output pointer is not written.
        if (i >= m_endpoints->size()) return E_INVALIDARG;
        *device = MakeComObject<Device>(&(*m_endpoints)[i], L"endpoint" + std::to_wstring(i)).Detach();
        return S_OK;
    }

private:
    std::vector<Endpoint>* m_endpoints;
};

class Enumerator final : public ComObject<IMMDeviceEnumerator> {
public:
    explicit Enumerator(std::vector<Endpoint>* endpoints) : m_endpoints(endpoints) {}
    STDMETHODIMP EnumAudioEndpoints(EDataFlow flow, DWORD, IMMDeviceCollection** out) override {
        // Only capture endpoints exist here; eRender and eAll are refused. The state mask is
        // ignored.
        if (flow != eCapture) return E_INVALIDARG;
        *out = MakeComObject<Collection>(m_endpoints).Detach();
        return S_OK;
    }
    STDMETHODIMP GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDevice(LPCWSTR id, IMMDevice** device) override {
        for (size_t i = 0; i < m_endpoints->size(); ++i) {
            // Ids are rebuilt from the position and must follow the same pattern as in
            // Collection::Item, or an id read from a device would not lead back to it. "endpoint1"
            // finds the second entry.
            const std::wstring name = L"endpoint" + std::to_wstring(i);
            if (name == id) {
                *device = MakeComObject<Device>(&(*m_endpoints)[i], name).Detach();
                return S_OK;
            }
        }
        // An unknown id, or an empty vector, ends here with the output pointer not written.
        return E_NOTFOUND;
    }
    STDMETHODIMP RegisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }
    STDMETHODIMP UnregisterEndpointNotificationCallback(IMMNotificationClient*) override { return E_NOTIMPL; }

private:
    std::vector<Endpoint>* m_endpoints;
};

}  // namespace fake_audio
