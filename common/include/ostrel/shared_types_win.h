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
