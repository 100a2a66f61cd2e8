// The selected camera's serial text: the imaging interfaces of the machine (KSCATEGORY_VIDEO) are
// walked for the one whose instance tag is the selected device's, and the serial is cut out of
// that device's parent instance ID.
#include <windows.h>
#include <setupapi.h>
#include <devpropdef.h>

#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/os_info.h"
#include "capture_core/imaging_serial.h"
#include "devices/devices.h"
#include "engine_internal.h"

using namespace capture;

namespace {

// {6994AD05-93EF-11D0-A3CC-00A0C9223196}
constexpr GUID kVideoInterfaceClass = {0x6994AD05, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// DEVPKEY_Device_Parent: {4340A6C5-93FA-4706-972C-7B648008A5A7}, 8
constexpr DEVPROPKEY kDeviceParent = {{0x4340A6C5, 0x93FA, 0x4706, {0x97, 0x2C, 0x7B, 0x64, 0x80, 0x08, 0xA5, 0xA7}}, 8};
// A byte count, as the property call expects: 520 bytes are 260 wide characters.
constexpr DWORD kParentBytes = 520;

// Must match the exported function's signature and calling convention exactly, since the cast from
// GetProcAddress checks neither.
typedef BOOL(WINAPI* GetDevicePropertyFn)(HDEVINFO, PSP_DEVINFO_DATA, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, DWORD,
                                          PDWORD, DWORD);

// Windows XP has no device-property read; later versions' is found in the linked setupapi.dll.
GetDevicePropertyFn DevicePropertyReader() {
    // GetModuleHandleW takes no reference on the DLL, so there is nothing to free.
    HMODULE setupapi = GetModuleHandleW(L"setupapi.dll");
    return setupapi ? reinterpret_cast<GetDevicePropertyFn>(reinterpret_cast<void*>(GetProcAddress(setupapi, "SetupDiGetDevicePropertyW")))
                    : nullptr;
}

// Owns a device information set and destroys it on every way out of the enumeration. Copying is
// disabled because two owners would destroy the same set twice.
class DeviceInfoList {
public:
    explicit DeviceInfoList(HDEVINFO set) : m_set(set) {}
    ~DeviceInfoList() {
        // SetupDiGetClassDevsW signals failure with INVALID_HANDLE_VALUE, not null.
        if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;
    HDEVINFO Get() const { return m_set; }

private:
    HDEVINFO m_set;
};

// The interface's device path and its device; false when the detail cannot be read.
bool InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, SP_DEVINFO_DATA* device, std::wstring* path) {
    DWORD needed = 0;
    // The first call only asks for the size and is expected to fail for want of a buffer. Should
    // it fail for another reason, needed stays 0 and the next test catches it.
    SetupDiGetDeviceInterfaceDetailW(set, data, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return false;
    std::vector<BYTE> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // This is the size of the fixed structure, not of the whole buffer; the call fails with any
    // other value.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    device->cbSize = sizeof(SP_DEVINFO_DATA);
    if (!SetupDiGetDeviceInterfaceDetailW(set, data, detail, needed, nullptr, device)) return false;
    *path = detail->DevicePath;
    return true;
}

void LogTag(const std::wstring& tag) {
    LOG(L"ImagingDevice USB InstanceID = ");
    LOG(L"%s", tag.c_str());
}

// Reads the device's parent and writes the serial it holds into g_szImagingSerial.
void ReadSerial(HDEVINFO set, SP_DEVINFO_DATA* device) {
    GetDevicePropertyFn read = DevicePropertyReader();
    if (!read) return;
    // Has one character more than the read may fill, 520 / 2 + 1 = 261, and starts zeroed, so the
    // text is terminated even when the property uses all 520 bytes.
    wchar_t parent[kParentBytes / sizeof(wchar_t) + 1] = {};
    DEVPROPTYPE type = 0;
    if (!read(set, device, &kDeviceParent, &type, reinterpret_cast<BYTE*>(parent), kParentBytes, nullptr, 0)) return;
    LOG(L"Parent Property value: %s\r\n", parent);
    const ImagingSerial serial = SerialFromParentId(parent);
    if (!serial.found) return;
    // Position 0 selects the other log line; the serial is copied either way.
    if (serial.ampersandPosition) {
        LOG(L" found at position %d\n", serial.ampersandPosition);
    } else {
        LOG(L"Doesnot contain special character\n");
    }
    wcsncpy(g_szImagingSerial, serial.text.c_str(), 259);
    g_szImagingSerial[259] = L'\0';
    LOG(L"%s", g_szImagingSerial);
    LOG(L"\n");
}

}  // namespace

// Returns 1 once the selected device's interface is matched, even if ReadSerial then found no
// serial, so callers must look at g_szImagingSerial itself. Both parameters are ignored.
int DShowManager::EnumerateImageDevice(int, int) {
    return Guarded(L"Exception EnumerateImageDevice...\r\n", 0, [&]() -> int {
        DWORD major = 0, minor = 0;
        const bool versionRead = CurrentOsInformation().Version(&major, &minor);
        // Cleared before the search so that an earlier camera's serial cannot outlive a failed
        // one.
        g_szImagingSerial[0] = L'\0';
        m_nImagingInterfaceIndex = 0;
        const std::wstring selectedTag = GetImagingInstanceTag(g_SelectddevicePath);
        LogTag(selectedTag);

        DeviceInfoList list(SetupDiGetClassDevsW(&kVideoInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
        if (list.Get() == INVALID_HANDLE_VALUE) return 0;
        // The index is a member, so after a match it still names the matching interface. The
        // increment sits in the loop header so that each continue moves on.
        for (;; ++m_nImagingInterfaceIndex) {
            SP_DEVICE_INTERFACE_DATA data = {};
            data.cbSize = sizeof(data);
            // Running out of interfaces makes this call fail, which is the loop's normal end
            // without a match.
            if (!SetupDiEnumDeviceInterfaces(list.Get(), nullptr, &kVideoInterfaceClass, m_nImagingInterfaceIndex, &data)) {
                return 0;
            }
            SP_DEVINFO_DATA device = {};
            std::wstring path;
            if (!InterfacePath(list.Get(), &data, &device, &path)) continue;
            const std::wstring tag = GetImagingInstanceTag(path);
            LogTag(tag);
            if (!ImagingTagsMatch(selectedTag, tag)) continue;
            // Versions 5.1 and 5.2 stop here with 0 although the device matched. If the version
            // could not be read, the search goes on and ReadSerial relies on its own lookup of the
            // property function.
            if (versionRead && major == 5 && (minor == 1 || minor == 2)) return 0;
            ReadSerial(list.Get(), &device);
            return 1;
        }
    });
}
