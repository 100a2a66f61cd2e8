// What the engine asks of the shell's device list, through one seam: rebinding the selected
// device by its path (the preview start's retry), the current device and its menu position, and
// the identification of a device path's camera. By default the shell's DevicesClass answers;
// tests install their own list.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "ostrel/seam.h"

namespace capture {

class DeviceList {
public:
    virtual ~DeviceList() = default;
    // A fresh enumeration; the device whose "DevicePath" equals `path` (without regard to case)
    // becomes the current video device. The caller's buffer may be lower-cased in place.
    virtual bool SelectVideoDeviceByPath(wchar_t* path) = 0;
    // The current video device's moniker (borrowed), null when there is none.
    virtual IMoniker* CurrentVideoMoniker() = 0;
    // The chosen device's position in the Devices menu (the last field of still file names).
    virtual int GetDeviceIndex() = 0;
    // The shell's identification: the current video device's path goes into previewPath (260
    // characters) and is identified; answers the camera type, -1 for none of the maker's cameras
    // (the caller selects it).
    virtual int IdentifySelectedCamera(wchar_t* previewPath) = 0;
};

// The shell's device list.
DeviceList& ShellDeviceList();
extern ostrel::Seam<DeviceList> g_deviceListSeam;
inline DeviceList& CurrentDeviceList() { return g_deviceListSeam.Current(); }

}  // namespace capture
