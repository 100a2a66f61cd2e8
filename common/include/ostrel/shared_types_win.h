// Records that cross between Ostrel and mfgrab and carry Windows types.
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"

namespace SourceReaderTechnique {

// Names a device and format for the capture library; the host allocates, fills and frees it,
// the library copies what it needs.
struct DeviceProperty {
    wchar_t tzVideoDevicePath[kMaxDevicePath];
    GUID guidSubtype;
    UINT32 uWidth;
    UINT32 uHeight;
    UINT32 uFrameRate;
};
static_assert(sizeof(DeviceProperty) == 548, "DeviceProperty is 548 bytes on both architectures");
static_assert(offsetof(DeviceProperty, guidSubtype) == 520, "DeviceProperty layout");

}  // namespace SourceReaderTechnique

namespace CaptureEngineTechnique {

// The audio input and encoding of a capture-engine recording; the host allocates, fills and
// frees it, the library copies what it needs. Five 32-bit fields on i686.
struct AudioDeviceProperty {
    const wchar_t* tzAudioDeviceName;  // friendly name of the chosen audio device, owned by the host
    INT32 bAudioEnabled;               // 1 while an audio device is chosen, else 0
    UINT32 uChannels;                  // 1, 2 or 6
    UINT32 uSampleRate;                // 44100 or 48000
    UINT32 uAvgBytesPerSecond;         // 12000, 16000, 20000 or 24000
};
static_assert(offsetof(AudioDeviceProperty, bAudioEnabled) == sizeof(void*), "AudioDeviceProperty layout");
static_assert(offsetof(AudioDeviceProperty, uAvgBytesPerSecond) == sizeof(void*) + 12, "AudioDeviceProperty layout");
#ifndef _WIN64
static_assert(sizeof(AudioDeviceProperty) == 20, "AudioDeviceProperty is five 32-bit fields on i686");
#endif

}  // namespace CaptureEngineTechnique

