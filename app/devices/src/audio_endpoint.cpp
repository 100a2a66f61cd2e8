/*
 * Finds the active capture endpoint with a given friendly name, holds one Core Audio client for
 * it, and uses that client to probe exclusive-mode formats and to read or set session volume and
 * mute. The client, the remembered name, the format flags and the settings record are shared by
 * these functions. InitAudiosettings and a successful GetAudioClientForSelectedDevice must come
 * before SetDefaultAudioProperty, which gives up without the settings object or a client. Run to
 * its end, that function probes the formats, fills the record, initialises a new client, rewrites
 * the volume and releases the client.
 */
#include "devices/audio_endpoint.h"

#include <audioclient.h>
#include <mmreg.h>
// The friendly-name property key is defined here, not in an import library.
#include <initguid.h>
#include <functiondiscoverykeys_devpkey.h>

#include <cmath>
#include <cwchar>

#include "ostrel/com_ptr.h"
#include "tracelog.h"

using ostrel::ComPtr;
using ostrel::CoTaskMemPtr;

CaptureEngineTechnique::AudioDeviceProperty g_AudioDeviceProperty = {};

// The order is a preference: SetDefaultAudioProperty takes the first supported entry, so mono at
// 44100 wins over any stereo format. The flags in formatSupport use the same indexes.
const AudioFormatEntry kAudioFormats[kAudioFormatCount] = {
    {1, 44100}, {1, 48000}, {2, 44100}, {2, 48000}, {6, 44100}, {6, 48000},
};

namespace {

// The settings object holds nothing of its own; it exists from start-up on, with its block of
// format flags.
struct AudioSettingState {
    bool exists = false;
    int formatSupport[kAudioFormatCount] = {};
};
AudioSettingState g_audio;

ComPtr<IAudioClient> g_pAudioClient;
// Only the pointer is kept, so the caller's buffer must stay alive for later InitializeAudioClient
// calls, which search by whatever text it holds then.
const wchar_t* g_pszAudioClientName = nullptr;
audio::EndpointEnumeratorFactory g_factory;

HRESULT CreateEnumerator(IMMDeviceEnumerator** enumerator) {
    if (g_factory) return g_factory(enumerator);
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                            reinterpret_cast<void**>(enumerator));
}

// Each 16-bit sample takes two bytes, and the derived fields must agree with the channels and
// rate. For 2 channels at 48000, nBlockAlign is 4 and nAvgBytesPerSec is 192000.
WAVEFORMATEX PcmFormat(UINT32 channels, UINT32 rate) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    format.cbSize = 0;
    return format;
}

// The session volume interface of the current client; logs its own failures.
HRESULT SessionVolume(const wchar_t* operation, ComPtr<ISimpleAudioVolume>* volume) {
    if (!g_pAudioClient) {
        DebugMessage(1, L"%s::No audio client available\r\n", operation);
        return E_FAIL;
    }
    // GetService works only on an initialised client; one that has merely been activated fails
    // here, so InitializeAudioClient has to succeed before any volume or mute call.
    const HRESULT hr = g_pAudioClient->GetService(__uuidof(ISimpleAudioVolume), volume->PutVoid());
    if (FAILED(hr)) DebugMessage(1, L"%s::GetService failed\r\n", operation);
    return hr;
}

}  // namespace

namespace audio {
void SetEndpointEnumeratorFactory(EndpointEnumeratorFactory factory) { g_factory = std::move(factory); }
}  // namespace audio

namespace AudioSetting {

void InitAudiosettings() {
    // Assigning a fresh state also clears the format flags, so a repeated call forgets earlier
    // probe results. The settings record and the client are not touched.
    g_audio = AudioSettingState{};
    g_audio.exists = true;
}

bool Exists() { return g_audio.exists; }

int GetAudioState() { return g_AudioDeviceProperty.bAudioEnabled; }
void SetAudioState(int enabled) { g_AudioDeviceProperty.bAudioEnabled = enabled; }
void SetAudioDeviceFriendlyName(const wchar_t* name) { g_AudioDeviceProperty.tzAudioDeviceName = name; }
void SetAudioFormat(UINT32 channels, UINT32 sampleRate) {
    g_AudioDeviceProperty.uChannels = channels;
    g_AudioDeviceProperty.uSampleRate = sampleRate;
}
void SetAverageBytesPerSecond(UINT32 bytesPerSecond) { g_AudioDeviceProperty.uAvgBytesPerSecond = bytesPerSecond; }

}  // namespace AudioSetting

HRESULT GetAudioClientForSelectedDevice(const wchar_t* name) {
    // Stored before anything can fail, so InitializeAudioClient looks for this name again even
    // after a search that failed or found nothing.
    g_pszAudioClientName = name;
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CreateEnumerator(enumerator.Put());
    if (FAILED(hr)) {
        DebugMessage(1, L"GetAudioClientForSelectedDevice::CoCreateInstance failed\r\n");
        return hr;
    }
    ComPtr<IMMDeviceCollection> endpoints;
    hr = enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, endpoints.Put());
    if (FAILED(hr)) {
        DebugMessage(1, L"GetAudioClientForSelectedDevice::EnumAudioEndpoints failed\r\n");
        return hr;
    }
    UINT count = 0;
    hr = endpoints->GetCount(&count);
    if (FAILED(hr)) {
        DebugMessage(1, L"GetAudioClientForSelectedDevice::GetCount failed\r\n");
        return hr;
    }
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> listed;
        // A failure on any endpoint ends the whole search, even if a later one would have matched;
        // the client held so far is then kept.
        if (FAILED(hr = endpoints->Item(i, listed.Put()))) {
            DebugMessage(1, L"GetAudioClientForSelectedDevice::Item failed\r\n");
            return hr;
        }
        CoTaskMemPtr<wchar_t> id;
        if (FAILED(hr = listed->GetId(id.Put()))) {
            DebugMessage(1, L"GetAudioClientForSelectedDevice::GetId failed\r\n");
            return hr;
        }
        ComPtr<IMMDevice> device;
        if (FAILED(hr = enumerator->GetDevice(id.Get(), device.Put()))) {
            DebugMessage(1, L"GetAudioClientForSelectedDevice::GetDevice failed\r\n");
            return hr;
        }
        ComPtr<IPropertyStore> store;
        if (FAILED(hr = device->OpenPropertyStore(STGM_READ, store.Put()))) {
            DebugMessage(1, L"GetAudioClientForSelectedDevice::OpenPropertyStore failed\r\n");
            return hr;
        }
        PROPVARIANT value;
        PropVariantInit(&value);
        hr = store->GetValue(PKEY_Device_FriendlyName, &value);
        // The comparison has to come before PropVariantClear, which frees the string. The type
        // check guards the read of pwszVal, and a null name matches no endpoint.
        const bool match = SUCCEEDED(hr) && value.vt == VT_LPWSTR && value.pwszVal && name &&
                           wcscmp(value.pwszVal, name) == 0;
        PropVariantClear(&value);
        if (FAILED(hr)) {
            DebugMessage(1, L"GetAudioClientForSelectedDevice::GetValue failed\r\n");
            return hr;
        }
        if (!match) continue;
        // The first match wins when two endpoints share a name. The old client is dropped before
        // activation, so a failing Activate leaves no client at all.
        ReleaseAudioClient();
        hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, g_pAudioClient.PutVoid());
        if (FAILED(hr)) DebugMessage(1, L"GetAudioClientForSelectedDevice::Activate failed\r\n");
        return hr;
    }
    return S_OK;
}

HRESULT InitializeAudioClient(CaptureEngineTechnique::AudioDeviceProperty record) {
    WAVEFORMATEX format = PcmFormat(record.uChannels, record.uSampleRate);
    // An audio client accepts Initialize only once, so a new one is activated for the remembered
    // name instead of reusing the client that served the format probe.
    GetAudioClientForSelectedDevice(g_pszAudioClientName);
    if (!g_pAudioClient) {
        DebugMessage(1, L"InitializeAudioClient::Initialize failed\r\n");
        return E_FAIL;
    }
    // Only an exact S_OK counts as support; exclusive mode offers no closest match.
    HRESULT hr = g_pAudioClient->IsFormatSupported(AUDCLNT_SHAREMODE_EXCLUSIVE, &format, nullptr);
    if (hr != S_OK) return hr;
    hr = g_pAudioClient->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE, 0, 0, 0, &format, nullptr);
    if (FAILED(hr)) DebugMessage(1, L"InitializeAudioClient::Initialize failed\r\n");
    return hr;
}

// Probing needs an activated client but not an initialised one. Any answer other than S_OK sets
// that entry's flag to 0 and the loop goes on, so the result is S_OK even when no format is
// supported. Without a client the earlier flags stay as they were.
HRESULT GetSupportedAudioProperties() {
    if (!g_audio.exists || !g_pAudioClient) {
        DebugMessage(1, L"GetSupportedAudioProperties failed\r\n");
        return E_FAIL;
    }
    for (int i = 0; i < kAudioFormatCount; ++i) {
        WAVEFORMATEX format = PcmFormat(kAudioFormats[i].channels, kAudioFormats[i].sampleRate);
        g_audio.formatSupport[i] =
            g_pAudioClient->IsFormatSupported(AUDCLNT_SHAREMODE_EXCLUSIVE, &format, nullptr) == S_OK ? 1 : 0;
    }
    return S_OK;
}

// An index outside the table answers 0, as does every index before the first probe.
int AudioFormatSupported(int index) {
    return index >= 0 && index < kAudioFormatCount ? g_audio.formatSupport[index] : 0;
}

HRESULT SetMasterVolume(float level) {
    ComPtr<ISimpleAudioVolume> volume;
    HRESULT hr = SessionVolume(L"SetMasterVolume", &volume);
    if (FAILED(hr)) return hr;
    // The level goes through unchanged, and Core Audio rejects values outside 0.0 to 1.0.
    hr = volume->SetMasterVolume(level, nullptr);
    if (FAILED(hr)) DebugMessage(1, L"SetMasterVolume::SetMasterVolume failed\r\n");
    return hr;
}

HRESULT GetMasterVolume(int* level) {
    ComPtr<ISimpleAudioVolume> volume;
    HRESULT hr = SessionVolume(L"GetMasterVolume", &volume);
    if (FAILED(hr)) return hr;
    float value = 0;
    hr = volume->GetMasterVolume(&value);
    if (FAILED(hr)) {
        DebugMessage(1, L"GetMasterVolume::GetMasterVolume failed\r\n");
        return hr;
    }
    // Rounding gives the nearest whole percent: 0.456 becomes 45.6 and is reported as 46, where
    // plain truncation would give 45. A null pointer discards the value but still returns the
    // call's result.
    if (level) *level = static_cast<int>(std::lround(value * 100.0f));
    return hr;
}

HRESULT SetMute(int mute) {
    ComPtr<ISimpleAudioVolume> volume;
    HRESULT hr = SessionVolume(L"SetMute", &volume);
    if (FAILED(hr)) return hr;
    hr = volume->SetMute(mute ? TRUE : FALSE, nullptr);
    if (FAILED(hr)) DebugMessage(1, L"SetMute::SetMute failed\r\n");
    return hr;
}

HRESULT GetMute(int* mute) {
    ComPtr<ISimpleAudioVolume> volume;
    HRESULT hr = SessionVolume(L"GetMute", &volume);
    if (FAILED(hr)) return hr;
    BOOL value = FALSE;
    hr = volume->GetMute(&value);
    if (FAILED(hr)) {
        DebugMessage(1, L"GetMute::GetMute failed\r\n");
        return hr;
    }
    // Any non-zero BOOL is reported as exactly 1. On failure the caller's variable is left
    // untouched.
    if (mute) *mute = value ? 1 : 0;
    return hr;
}

// The remembered name survives this, so InitializeAudioClient can activate the endpoint again;
// until a client is obtained, the volume and mute functions return E_FAIL.
void ReleaseAudioClient() { g_pAudioClient.Reset(); }

void SetDefaultAudioProperty() {
    DebugMessage(1, L"SetDefaultAudioProperty\r\n");
    if (!AudioSetting::Exists()) {
        DebugMessage(1, L"SetDefaultAudioProperty::Audio object null\r\n");
        return;
    }
    if (FAILED(GetSupportedAudioProperties())) {
        DebugMessage(1, L"Audio::GetSupportedAudioProperties failed\r\n");
        return;
    }
    g_AudioDeviceProperty.bAudioEnabled = 1;
    g_AudioDeviceProperty.uAvgBytesPerSecond = 16000;
    // Stops at the first set flag: with flags 0, 0, 1, 1, 0, 0 the record gets index 2, which is 2
    // channels at 44100. With no flag set, the channels and rate already in the record stay and
    // are the ones tried below.
    for (int i = 0; i < kAudioFormatCount; ++i) {
        if (!g_audio.formatSupport[i]) continue;
        g_AudioDeviceProperty.uChannels = kAudioFormats[i].channels;
        g_AudioDeviceProperty.uSampleRate = kAudioFormats[i].sampleRate;
        break;
    }
    // Must follow the format choice, since the record is passed by value, and must precede the
    // volume calls, which need the initialised client it leaves behind.
    if (FAILED(InitializeAudioClient(g_AudioDeviceProperty))) {
        DebugMessage(1, L"AudioSetting::InitializeAudioClient failed\r\n");
        return;
    }
    // The session volume is written back as it was read: a level of 0 to 100 becomes 0 to 1.
    // A volume that could not be read is left alone.
    int volume = 0;
    // The level passes through a whole percent: 0.456 is read as 46 and written as 0.46. The write
    // is skipped when the read fails, so the initial 0 never silences the session.
    if (SUCCEEDED(GetMasterVolume(&volume)) && SUCCEEDED(SetMasterVolume(volume / 100.0f)))
        DebugMessage(1, L"SetDefaultAudioProperty::SetVolume success\r\n");
    else
        DebugMessage(1, L"SetDefaultAudioProperty::SetVolume failed\r\n");
    DebugMessage(1, L"ReleaseAudioClient\r\n");
    ReleaseAudioClient();
}
