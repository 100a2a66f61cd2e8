// The steps every enumeration of a device category repeats: the system device enumerator
// behind its seam, the class enumerator, and reading a device's properties.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "ostrel/com_ptr.h"

namespace ostrel::devices {

// S_OK with the category's enumerator (reset to its start). Otherwise the HRESULT that stopped
// it: the creation failure of the system device enumerator (logged as createFailedLine), or the
// class enumerator's own answer (S_FALSE for an empty category; a failure logged as
// classFailedLine). Either line may be null.
HRESULT OpenCategory(REFCLSID category, ComPtr<IEnumMoniker>* out, const wchar_t* createFailedLine,
                     const wchar_t* classFailedLine = nullptr);

// What one device of a category offers.
struct DeviceProperties {
    HRESULT bagResult = E_FAIL;  // binding the moniker's property bag
    bool bagBound = false;       // ... succeeded
    bool hasPath = false;     // "DevicePath" read as text
    bool hasName = false;     // "FriendlyName" read as text
    bool hasWaveInId = false; // "WaveInID" present
};

// Reads the properties of moniker; path and name receive the texts (kMaxDevicePath characters
// each, cut to fit, "" when unread). Either buffer may be null to skip that property.
DeviceProperties ReadDevice(IMoniker* moniker, wchar_t* path, wchar_t* name, bool wantWaveInId);

// Bounded copy into out[kMaxDevicePath]: cut to fit, always terminated.
void CopyDeviceText(wchar_t* out, const wchar_t* text);

}  // namespace ostrel::devices
