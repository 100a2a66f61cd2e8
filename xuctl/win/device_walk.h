// The walk over the machine's video input devices through the system device enumerator.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <functional>

#include "ostrel/shared_types.h"

namespace xuctl {

enum class WalkStatus {
    Completed,          // every device was visited
    NoEnumerator,       // the system device enumerator could not be created
    EmptyCategory,      // no class enumerator, or an empty category (only S_OK means a list)
    PropertyBagFailed,  // a device's property bag could not be opened; the walk ended there
};

struct WalkedDevice {
    IMoniker* moniker;
    IPropertyBag* bag;
    wchar_t path[kMaxDevicePath];  // "DevicePath", cut to fit; empty when the device has none
    bool pathComplete;             // false when the path did not fit and was cut
};

// Visits each device; the moniker and property bag are released after each visit.
// `createResult` receives the enumerator's creation HRESULT.
WalkStatus WalkVideoInputDevices(const std::function<void(WalkedDevice&)>& visit, HRESULT* createResult = nullptr);

// Reads a text property of the bag into destination[capacity] (cut to fit); false when absent.
// `complete` (optional) tells whether the whole text fitted.
bool ReadTextProperty(IPropertyBag* bag, const wchar_t* name, wchar_t* destination, size_t capacity,
                      bool* complete = nullptr);

}  // namespace xuctl
