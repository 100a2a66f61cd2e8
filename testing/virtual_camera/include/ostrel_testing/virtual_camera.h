// The virtual camera (test only): a capture source registered in a throwaway Wine prefix under
// the video input device category, listed by the system device enumerator with a "DevicePath"
// naming the chosen vendor and product IDs, and offering the chosen formats on a capture pin
// and a still pin from synthetic frames (or fixture files for the compressed formats).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <ocidl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::testing {

// {0E3B8B0C-5D7E-4F21-9A55-2C1D7A6F4E01}
constexpr CLSID CLSID_OstrelVirtualCamera = {0x0E3B8B0C, 0x5D7E, 0x4F21, {0x9A, 0x55, 0x2C, 0x1D, 0x7A, 0x6F, 0x4E, 0x01}};
// The capture pin's property page: the pin's formats in a list, the one after the current
// format chosen, applied with OK or Apply.
// {0E3B8B0C-5D7E-4F21-9A55-2C1D7A6F4E02}
constexpr CLSID CLSID_OstrelVirtualCameraFormatPage = {0x0E3B8B0C, 0x5D7E, 0x4F21,
                                                       {0x9A, 0x55, 0x2C, 0x1D, 0x7A, 0x6F, 0x4E, 0x02}};

struct VirtualCameraFormat {
    // "YUY2", "UYVY", "MJPG", "Y8", "BY8", "Y16", "Y12", "RGB24", "NV12", "I420", "H264", or "RGBIR"
    // (Y16 frames holding an RGB-IR mosaic)
    std::string fourcc;
    int width = 640;
    int height = 480;
    int fps = 30;
};

struct VirtualCameraSpec {
    std::wstring friendlyName = L"Ostrel Virtual Camera";
    uint16_t vid = 0x2560;
    uint16_t pid = 0xC1D0;
    std::wstring interfaceTag;  // "MI_00" for a composite device, empty otherwise
    std::vector<VirtualCameraFormat> formats = {{"YUY2", 640, 480, 30}};
    bool stillPin = true;        // a still pin beside the capture pin
    bool cameraControls = true;  // IAMCameraControl and IAMVideoProcAmp on the filter
    // Frames for the compressed formats: file paths (Windows form) keyed by fourcc.
    std::vector<std::pair<std::string, std::wstring>> fixtures;
};

// {0E3B8B0C-5D7E-4F21-9A55-2C1D7A6F4E02}: the class the virtual microphones name; no server
// makes it, so a microphone is listed but cannot be opened.
constexpr CLSID CLSID_OstrelVirtualMicrophone = {0x0E3B8B0C, 0x5D7E, 0x4F21, {0x9A, 0x55, 0x2C, 0x1D, 0x7A, 0x6F, 0x4E, 0x02}};

// Lists `count` microphones ("Ostrel Virtual Microphone 1" ...) under the audio input device
// category, after taking away the ones listed before. COM must be initialised.
HRESULT RegisterVirtualMicrophones(int count);

// The device path a camera with these IDs has: "\\?\usb#vid_XXXX&pid_XXXX...".
std::wstring VirtualCameraDevicePath(const VirtualCameraSpec& spec);
// Registers vcam.dll's COM class (from the given path, or beside the program) and the camera as
// a video input device. COM must be initialised.
HRESULT RegisterVirtualCamera(const VirtualCameraSpec& spec, const wchar_t* dllPath = nullptr);
HRESULT UnregisterVirtualCamera(const VirtualCameraSpec& spec);

// A text property of a device's property bag ("" when it cannot be read).
std::wstring ReadDeviceText(IPropertyBag* bag, const wchar_t* name);
// The moniker the system device enumerator lists for the friendly name (null when not listed;
// the caller releases it).
IMoniker* VirtualCameraMoniker(const std::wstring& friendlyName);

// Camera filters of vcam.dll alive in this process (0 when the DLL is not loaded).
long LiveVirtualCameras();

// The format list in the text form the camera reads from its property bag ("OstrelFormats").
std::wstring FormatListText(const std::vector<VirtualCameraFormat>& formats);

}  // namespace ostrel::testing
