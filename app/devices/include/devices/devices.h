// The application's lists of video and audio capture devices (DevicesClass), their enumeration
// through the system device enumerator, the selected device's path and camera type, and the
// one-model predicates on the selected path. UI thread only.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <functional>

#include "devices/camera_types.h"
#include "devices/selection.h"
#include "ostrel/com_ptr.h"

// Entry i holds the path of video list entry i (both entries of the two-stream camera hold its
// path). Static storage: zero from start-up on, cleared when the list is rebuilt.
extern wchar_t g_VideoDevicePaths[ostrel::devices::kDevicePathSlots][kMaxDevicePath];
// The application's copy of the chosen video device's path, written only here (the selection code
// has it filled through TakeSelectedDevicePath); the "...Selected" predicates read it
// (upper-casing it).
extern wchar_t g_SelectddevicePath[kMaxDevicePath];
// Names delivered by GetVideoDevicesName and GetAudioDevicesName; callers set them to 0 first.
extern int g_iVideoNameCount;
extern int g_iAudioNameCount;
// The selected device's camera type (g_eSelectedCamera) and the rest of the selection:
// devices/selection.h.

// An out list of device names: kDeviceNameSlots buffers of kMaxDevicePath characters.
typedef wchar_t DeviceNameList[ostrel::devices::kDeviceNameSlots][kMaxDevicePath];

class DevicesClass {
public:
    // The one instance, created on the first call; DestroyInstance (shut-down) releases the
    // lists and deletes it.
    static DevicesClass* GetInstance();
    static void DestroyInstance();

    DevicesClass(const DevicesClass&) = delete;
    DevicesClass& operator=(const DevicesClass&) = delete;

    // ---- enumeration (also reachable as DeviceManager::...) ----
    // Rebuilds the video list and g_VideoDevicePaths. 1 when a current video moniker exists
    // afterwards (the first entry); 0 when the category cannot be listed (the old list stays) or is empty (the list empties),
    // when a device's property bag cannot be bound, or when no device was listed.
    int DetectDevice();
    // Rebuilds the audio list and its names; the first entry becomes current. 0 when the
    // category cannot be listed or a property bag cannot be bound, else 1.
    int DetectAudioDevice();
    // Enumerates afresh; the device whose path equals path (lower-cased in place, compared
    // without regard to case) becomes the current video moniker. 1 when found.
    int SelectVideoDeviceByPath(wchar_t* path);
    // Entry index of the video list becomes current; 0 (and no change) when out of range.
    int SelectVideoDeviceByIndex(int index);
    // Friendly names of a fresh enumeration, in list order and by the list's own rule, so that
    // name k (with the two-stream camera's name standing for two entries) is list entry k.
    // 0 on success; the failing HRESULT of the enumerator (S_FALSE for an empty category);
    // E_FAIL after an exception.
    HRESULT GetVideoDevicesName(DeviceNameList out);
    HRESULT GetAudioDevicesName(DeviceNameList out);
    // Releases every entry of both lists.
    void ReleaseMonikerLists();
    // Releases and clears both current monikers.
    void IMonikerRelease();
    // Releases the moniker in slot, if any, and clears the slot.
    static void IMonRelease(IMoniker** slot);
    static void IMonRelease(ostrel::ComPtr<IMoniker>* slot);

    // ---- the lists ----
    int GetVideoDeviceCount() const { return m_iVideoCount; }
    int GetAudioDeviceCount() const { return m_iAudioCount; }
    // Position of the current moniker in its list, 0 when in none; always 1.
    int GetCurSelectDeviceIndex(int* index) const;
    int GetCurSelectAudioDeviceIndex(int* index) const;
    int HasCurVideoMoniker() const { return m_pCurVideoMoniker ? 1 : 0; }
    int HasCurAudioMoniker() const { return m_pCurAudioMoniker ? 1 : 0; }
    // Borrowed; null when none (or out of range).
    IMoniker* GetCurVideoMoniker() const { return m_pCurVideoMoniker.Get(); }
    IMoniker* GetCurAudioMoniker() const { return m_pCurAudioMoniker.Get(); }
    IMoniker* GetVideoMoniker(int index) const;
    IMoniker* GetAudioMoniker(int index) const;
    // Friendly name of audio entry index; "" out of range.
    const wchar_t* GetAudioName(int index) const;
    // The audio device chosen in the Devices menu (kMaxDevicePath characters; the audio settings
    // keep a pointer to this buffer).
    wchar_t* SelectedAudioName() { return m_szSelectedAudioName; }

    // ---- the chosen device ----
    void SetCurSelectDeviceIndex(int index) { m_iCurSelectDeviceIndex = index; }
    int GetDeviceIndex() const;
    // "DevicePath" of the current video moniker into out[kMaxDevicePath]; "" without a current
    // moniker or when the path cannot be read.
    void GetDevicePathForVideoMoniker(wchar_t* out) const;
    // Copies the preview module's selected path into the path identification reads.
    void SetSelectedDevicePath(const wchar_t* path);
    const wchar_t* SelectedDevicePath() const { return m_szSelectedDevicePath; }
    // Identifies the selected path (lower-casing it): sets the HID flag and the camera type.
    void IsSelectedCamHIDSupport();
    int GetSelectedCamHIDSupport() const { return m_bHIDSupport; }
    CameraEnum GetIdentifiedCamera() const { return m_eIdentifiedCamera; }
    // The identified camera type selected (ostrel::devices::Select).
    void UpdateSelectedCameraEnum() const;

    // The model predicates that read the selected path.
    int IsDovranSelected();
    int IsHematiteSelected();

private:
    DevicesClass() = default;
    ~DevicesClass();
    void ReleaseVideoList();
    void ReleaseAudioList();

    ostrel::ComPtr<IMoniker> m_pCurVideoMoniker;
    int m_iVideoCount = 0;
    ostrel::ComPtr<IMoniker> m_pVideoMoniker[ostrel::devices::kVideoListCapacity];
    wchar_t m_szFriendlyName[kMaxDevicePath] = {};
    wchar_t m_szAudioName[ostrel::devices::kDeviceNameSlots][kMaxDevicePath] = {};
    ostrel::ComPtr<IMoniker> m_pAudioMoniker[ostrel::devices::kAudioListCapacity];
    int m_iAudioCount = 0;
    ostrel::ComPtr<IMoniker> m_pCurAudioMoniker;
    wchar_t m_szSelectedAudioName[kMaxDevicePath] = {};
    wchar_t m_szSelectedDevicePath[kMaxDevicePath] = {};
    int m_iCurSelectDeviceIndex = 0;
    int m_bHIDSupport = 0;
    // Reads 0 until the first identification, as the class always has.
    CameraEnum m_eIdentifiedCamera = CameraTopaz;
};

// The operations under the names the other modules call them by; each acts on the instance.
namespace DeviceManager {
int DetectDevice();
int DetectAudioDevice();
int SelectVideoDeviceByPath(wchar_t* path);
int SelectVideoDeviceByIndex(int index);
void SetSelectedDevicePath(const wchar_t* path);
void ReleaseMonikerLists();
}  // namespace DeviceManager

namespace Devices {
void IsSelectedCamHIDSupport();
}  // namespace Devices

// One-model predicates: 1 when the path names that camera. They upper-case the path they test;
// the "...Selected" ones test g_SelectddevicePath, except IsDovranSelected and IsHematiteSelected,
// which test the device list's selected path.
int IsRutileSelected();
int IsRutileDevicePath(wchar_t* path);  // slots 23 and 26 only
int IsDovranSelected();
int IsHematiteSelected();
int IsMarcasiteSelected();
int IsCinnabarSelected();
int IsRhyoliteSelected();
int IsWulfeniteSelected();

namespace ostrel::devices {

// Where the system device enumerator comes from: CoCreateInstance of CLSID_SystemDeviceEnum
// unless a test sets a factory of its own (an empty function restores the default).
using DeviceEnumFactory = std::function<HRESULT(ICreateDevEnum** enumerator)>;
void SetDeviceEnumFactory(DeviceEnumFactory factory);

// A listing's caller starts its count at 0 (g_iVideoNameCount, g_iAudioNameCount).
void ClearVideoNameCount();
void ClearAudioNameCount();
// Empties the video device path table (g_VideoDevicePaths).
void ClearVideoDevicePaths();
// The current video moniker's "DevicePath" into g_SelectddevicePath ("" without a current
// moniker or when the path cannot be read); returns it.
wchar_t* TakeSelectedDevicePath();
// Upper-cases g_SelectddevicePath in place, as the "...Selected" predicates do.
void UpperCaseSelectedDevicePath();

}  // namespace ostrel::devices
