// The device-list seam: by default the shell's DevicesClass.
#include "capture/device_list.h"

#include <cwchar>

#include "devices/devices.h"

namespace capture {

namespace {

// Answers the capture code's questions about the camera by forwarding them to the DevicesClass
// singleton, through one stateless object that g_deviceListSeam reaches by default.
class ShellDevices final : public DeviceList {
public:
    bool SelectVideoDeviceByPath(wchar_t* path) override {
        return DevicesClass::GetInstance()->SelectVideoDeviceByPath(path) != 0;
    }
    IMoniker* CurrentVideoMoniker() override { return DevicesClass::GetInstance()->GetCurVideoMoniker(); }
    int GetDeviceIndex() override { return DevicesClass::GetInstance()->GetDeviceIndex(); }
    // Fills the caller's buffer with the path first, because the next step hands that same buffer
    // on as the selected path.
    int IdentifySelectedCamera(wchar_t* previewPath) override {
        DevicesClass* devices = DevicesClass::GetInstance();
        devices->GetDevicePathForVideoMoniker(previewPath);
        devices->SetSelectedDevicePath(previewPath);
        devices->IsSelectedCamHIDSupport();
        return devices->GetIdentifiedCamera();
    }
};

}  // namespace

DeviceList& ShellDeviceList() {
    static ShellDevices devices;
    return devices;
}

ostrel::Seam<DeviceList> g_deviceListSeam{&ShellDeviceList};

}  // namespace capture
