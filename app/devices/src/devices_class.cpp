/*
 * Keeps one DevicesClass that lists cameras and microphones, holds a current one of each, and
 * identifies the selected camera. The Detect calls refill the lists and make the first entry
 * current; the Select calls change the current camera. Identification runs separately and in
 * order: SetSelectedDevicePath stores a path, IsSelectedCamHIDSupport derives the camera from it,
 * and UpdateSelectedCameraEnum publishes it. The Dovran and Hematite tests read that stored path,
 * while the other tests of the selected model read g_SelectddevicePath, which
 * TakeSelectedDevicePath fills.
 */
#include "devices/devices.h"

#include <dshow.h>

#include <cwchar>
#include <exception>

#include "device_enumeration.h"
#include "tracelog.h"
#include "tracelog_guarded.h"

using ostrel::ComPtr;
using namespace ostrel::devices;

// Runs parallel to m_pVideoMoniker: row i is the path of entry i, so both must be filled and
// emptied together.
wchar_t g_VideoDevicePaths[kDevicePathSlots][kMaxDevicePath];
wchar_t g_SelectddevicePath[kMaxDevicePath];
// The name counters only grow while listing: two listings of three cameras leave 6 unless
// ClearVideoNameCount runs between them.
int g_iVideoNameCount = 0;
int g_iAudioNameCount = 0;

namespace {

// Created by the first GetInstance call, and anew by the first one after DestroyInstance, so
// pointers to it must not be kept across that.
DevicesClass* g_pDevices = nullptr;

// The catch-all every operation has: an exception is logged with the operation's line and
// answered with its failure value.
template <typename Result, typename Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    return ostrel::TracedGuarded(1, exceptionLine, failed, body);
}

template <typename Body>
void GuardedVoid(const wchar_t* exceptionLine, Body body) {
    ostrel::TracedGuardedVoid(1, exceptionLine, body);
}

// Walks a category's devices in order, applying the list rule: visit(moniker, path, name,
// entries) is called for each device that fits, with its entry count. Stops with false at the
// first device whose property bag cannot be bound.
template <typename Visit>
bool WalkListedDevices(IEnumMoniker* devices, bool audio, int capacity, Visit visit) {
    // Counts entries rather than devices, since a two-stream camera takes two.
    int used = 0;
    ComPtr<IMoniker> moniker;
    wchar_t path[kMaxDevicePath];
    wchar_t name[kMaxDevicePath];
    while (devices->Next(1, moniker.Put(), nullptr) == S_OK && moniker) {
        // No path is read for audio devices, so path is then uninitialised and an audio visitor
        // must not look at it.
        const DeviceProperties read = ReadDevice(moniker.Get(), audio ? nullptr : path, name, audio);
        // Devices visited before this point have already been delivered, so the caller decides
        // what a partial list is worth.
        if (!read.bagBound) return false;
        // A missing name becomes null, which the entry rules answer with 0, and 0 entries never
        // fit.
        const wchar_t* shownName = read.hasName ? name : nullptr;
        const int entries = audio ? AudioEntriesFor(read.hasWaveInId, shownName)
                                  : VideoEntriesFor(read.hasPath ? path : nullptr, shownName);
        // Skips instead of stopping, because a smaller device may still fit. With capacity 10 and
        // 9 used, a two-stream camera is passed over, and a later ordinary one takes the last
        // place.
        if (!EntriesFit(used, entries, capacity)) continue;
        visit(moniker, path, name, entries);
        used += entries;
    }
    return true;
}

// The two name lists differ only in these.
struct NameListing {
    const wchar_t* exceptionLine;
    const CLSID* category;
    bool audio;
    int capacity;
    const wchar_t* createFailedLine;
    const wchar_t* classFailedLine;
};

// Names of a fresh enumeration by the list rule, one per listed device, each counted.
HRESULT ListNames(const NameListing& listing, DeviceNameList out, int* counter) {
    // Runs a new enumeration and leaves the stored lists and current devices alone. Rows are
    // written from out[0] on each call, whereas *counter continues from its earlier value.
    return Guarded(listing.exceptionLine, static_cast<HRESULT>(E_FAIL), [&]() -> HRESULT {
        ComPtr<IEnumMoniker> devices;
        const HRESULT hr = OpenCategory(*listing.category, &devices, listing.createFailedLine, listing.classFailedLine);
        if (hr != S_OK) return hr;
        int delivered = 0;
        WalkListedDevices(devices.Get(), listing.audio, listing.capacity,
                          [&](const ComPtr<IMoniker>&, const wchar_t*, const wchar_t* name, int) {
                              // One row per device even if it takes two entries, so after a
                              // two-stream camera the row numbers fall behind the indexes of the
                              // video list.
                              CopyDeviceText(out[delivered++], name);
                              ++*counter;
                          });
        return S_OK;
    });
}

// Index of current in the first count entries of list; 0 when it is in none.
int PositionOf(IMoniker* current, const ComPtr<IMoniker>* list, int count) {
    // Compares pointers and returns the first match. In a list {A, A, B}, B gives 2, and A gives 0
    // even when it was selected through index 1. A result of 0 can also mean that nothing matched.
    for (int i = 0; current != nullptr && i < count; ++i) {
        if (list[i].Get() == current) return i;
    }
    return 0;
}

}  // namespace

DevicesClass* DevicesClass::GetInstance() {
    if (g_pDevices == nullptr) g_pDevices = new DevicesClass();
    return g_pDevices;
}

void DevicesClass::DestroyInstance() {
    delete g_pDevices;
    g_pDevices = nullptr;
}

DevicesClass::~DevicesClass() {
    IMonikerRelease();
    ReleaseMonikerLists();
}

void DevicesClass::ReleaseVideoList() {
    for (auto& entry : m_pVideoMoniker) entry = nullptr;
    m_iVideoCount = 0;
}

void DevicesClass::ReleaseAudioList() {
    for (auto& entry : m_pAudioMoniker) entry = nullptr;
    m_iAudioCount = 0;
}

int DevicesClass::DetectDevice() {
    return Guarded(L"Exception EnumerateVideoDevices....\r\n", 0, [&] {
        // Dropped before anything can fail, so each unsuccessful exit, an exception included,
        // leaves no current camera.
        m_pCurVideoMoniker = nullptr;
        ComPtr<IEnumMoniker> devices;
        const HRESULT opened = OpenCategory(CLSID_VideoInputDeviceCategory, &devices, L"CLSID_SystemDeviceEnum failed....\r\n");
        if (opened != S_OK) {
            // An empty category means the last camera left: the list empties with it, so that
            // nothing stale is selected or identified afterwards. A failing enumerator says
            // nothing about the devices and keeps the list.
            if (opened == S_FALSE) {
                ReleaseVideoList();
                for (auto& path : g_VideoDevicePaths) path[0] = L'\0';
            }
            DebugMessage(1, L"DeviceManager::DetectDevice -- false \n");
            return 0;
        }
        // The old list is given up only now that an enumerator is open.
        ReleaseVideoList();
        for (auto& path : g_VideoDevicePaths) path[0] = L'\0';
        const bool complete = WalkListedDevices(
            devices.Get(), false, kVideoListCapacity,
            [&](const ComPtr<IMoniker>& moniker, const wchar_t* path, const wchar_t* name, int entries) {
                CopyDeviceText(m_szFriendlyName, name);
                // Both entries of a two-stream camera share one moniker and one path.
                // WalkListedDevices has already checked that they fit, so the index stays inside
                // the list.
                for (int i = 0; i < entries; ++i) {
                    m_pVideoMoniker[m_iVideoCount] = moniker;
                    CopyDeviceText(g_VideoDevicePaths[m_iVideoCount], path);
                    ++m_iVideoCount;
                }
            });
        // Found means a current device exists: a list whose enumeration broke off, or an empty
        // one, leaves none.
        if (!complete || m_iVideoCount == 0) return 0;
        m_pCurVideoMoniker = m_pVideoMoniker[0];
        return 1;
    });
}

// Unlike DetectDevice, this returns 1 whenever the walk reaches its end, even with no microphone
// listed; the current moniker is then null.
int DevicesClass::DetectAudioDevice() {
    return Guarded(L"Exception EnumerateAudioDevices....\r\n", 0, [&] {
        m_pCurAudioMoniker = nullptr;
        ComPtr<IEnumMoniker> devices;
        if (OpenCategory(CLSID_AudioInputDeviceCategory, &devices, nullptr) != S_OK) {
            DebugMessage(1, L"DeviceManager::DetectAudioDevice -- false \n");
            return 0;
        }
        ReleaseAudioList();
        for (auto& name : m_szAudioName) name[0] = L'\0';
        const bool complete = WalkListedDevices(
            devices.Get(), true, kAudioListCapacity,
            [&](const ComPtr<IMoniker>& moniker, const wchar_t*, const wchar_t* name, int) {
                CopyDeviceText(m_szAudioName[m_iAudioCount], name);
                // The name above must be stored first, because this line advances the index they
                // share.
                m_pAudioMoniker[m_iAudioCount++] = moniker;
            });
        if (!complete) return 0;
        if (m_iAudioCount > 0) m_pCurAudioMoniker = m_pAudioMoniker[0];
        return 1;
    });
}

// Searches a fresh enumeration rather than the stored list, so it needs no earlier DetectDevice
// and can find a camera that the list had no room for. The caller's path is left in lower case,
// and a failed search leaves no camera current.
int DevicesClass::SelectVideoDeviceByPath(wchar_t* path) {
    return Guarded(L"Exception EnumerateVideoDevices....\r\n", 0, [&] {
        m_pCurVideoMoniker = nullptr;
        if (path == nullptr) return 0;
        LowerCaseDevicePath(path);
        ComPtr<IEnumMoniker> devices;
        if (OpenCategory(CLSID_VideoInputDeviceCategory, &devices, L"CLSID_SystemDeviceEnum failed....\r\n") != S_OK) {
            return 0;
        }
        ComPtr<IMoniker> moniker;
        wchar_t candidate[kMaxDevicePath];
        while (devices->Next(1, moniker.Put(), nullptr) == S_OK && moniker) {
            const DeviceProperties read = ReadDevice(moniker.Get(), candidate, nullptr, false);
            // A bag that cannot be bound ends the search, whereas a device that merely lacks a
            // path is passed over.
            if (!read.bagBound) return 0;
            if (!read.hasPath) continue;
            // Both sides are lower-cased, so the comparison ignores the case of ASCII letters.
            LowerCaseDevicePath(candidate);
            if (wcsncmp(candidate, path, kMaxDevicePath) == 0) {
                m_pCurVideoMoniker = std::move(moniker);
                return 1;
            }
        }
        return 0;
    });
}

int DevicesClass::SelectVideoDeviceByIndex(int index) {
    // A bad index leaves the current camera as it was, unlike a failed selection by path.
    if (index < 0 || index >= m_iVideoCount) return 0;
    m_pCurVideoMoniker = m_pVideoMoniker[index];
    return 1;
}

HRESULT DevicesClass::GetVideoDevicesName(DeviceNameList out) {
    static const NameListing video = {L"Exception GetVideoDevicesName...\r\n", &CLSID_VideoInputDeviceCategory,
                                      false, kVideoListCapacity, L"CLSID_SystemDeviceEnum failed....\r\n", nullptr};
    return ListNames(video, out, &g_iVideoNameCount);
}

HRESULT DevicesClass::GetAudioDevicesName(DeviceNameList out) {
    static const NameListing audio = {L"Exception GetAudioDevicesName...\r\n", &CLSID_AudioInputDeviceCategory,
                                      true, kAudioListCapacity,
                                      L"GetAudioDevicesName::CLSID_SystemDeviceEnum failed....\r\n",
                                      L"GetAudioDevicesName::CreateClassEnumerator failed....\r\n"};
    return ListNames(audio, out, &g_iAudioNameCount);
}

// Empties the lists but not the current monikers, which IMonikerRelease drops. With the counts at
// 0, the current-index getters then answer 0.
void DevicesClass::ReleaseMonikerLists() {
    ReleaseVideoList();
    ReleaseAudioList();
}

void DevicesClass::IMonikerRelease() {
    GuardedVoid(L"Exception IMonikerRelease....\r\n", [&] {
        m_pCurVideoMoniker = nullptr;
        m_pCurAudioMoniker = nullptr;
    });
}

void DevicesClass::IMonRelease(IMoniker** slot) {
    GuardedVoid(L"Exception IMonRelease....\r\n", [&] {
        if (slot == nullptr || *slot == nullptr) return;
        // The slot is cleared before the release, so it never holds a pointer whose reference has
        // been given up.
        IMoniker* moniker = *slot;
        *slot = nullptr;
        moniker->Release();
    });
}

void DevicesClass::IMonRelease(ComPtr<IMoniker>* slot) {
    if (slot != nullptr) *slot = nullptr;
}

// The return value is 1 in every case, so it does not tell a found camera from the fallback index
// 0. The index pointer must not be null.
int DevicesClass::GetCurSelectDeviceIndex(int* index) const {
    *index = PositionOf(m_pCurVideoMoniker.Get(), m_pVideoMoniker, m_iVideoCount);
    return 1;
}

int DevicesClass::GetCurSelectAudioDeviceIndex(int* index) const {
    *index = PositionOf(m_pCurAudioMoniker.Get(), m_pAudioMoniker, m_iAudioCount);
    return 1;
}

// The pointer is lent without an added reference: the caller must not release it, and needs its
// own reference to keep it past a list refill.
IMoniker* DevicesClass::GetVideoMoniker(int index) const {
    return index >= 0 && index < m_iVideoCount ? m_pVideoMoniker[index].Get() : nullptr;
}

IMoniker* DevicesClass::GetAudioMoniker(int index) const {
    return index >= 0 && index < m_iAudioCount ? m_pAudioMoniker[index].Get() : nullptr;
}

// Points into the stored name table, whose text the next DetectAudioDevice overwrites.
const wchar_t* DevicesClass::GetAudioName(int index) const {
    return index >= 0 && index < m_iAudioCount ? m_szAudioName[index] : L"";
}

int DevicesClass::GetDeviceIndex() const {
    DebugMessage(1, L"GetDeviceIndex\r\n");
    return m_iCurSelectDeviceIndex;
}

// Needs room for kMaxDevicePath characters. The text stays empty when no camera is current or its
// path cannot be read.
void DevicesClass::GetDevicePathForVideoMoniker(wchar_t* out) const {
    if (out == nullptr) return;
    out[0] = L'\0';
    GuardedVoid(L"Exception GetDevicePathForVideoMoniker...\r\n", [&] {
        if (!m_pCurVideoMoniker) return;
        const DeviceProperties read = ReadDevice(m_pCurVideoMoniker.Get(), out, nullptr, false);
        if (!read.hasPath) {
            // When the bag was bound, bagResult is a success code, so E_FAIL is logged for the
            // missing path instead.
            const HRESULT hr = read.bagBound ? E_FAIL : read.bagResult;
            DebugMessage(1, L"Exception caught in hr:%x \r\n", static_cast<unsigned>(hr));
        }
    });
}

// A null path clears the stored one. The identified camera keeps its old value until
// IsSelectedCamHIDSupport runs again.
void DevicesClass::SetSelectedDevicePath(const wchar_t* path) {
    m_szSelectedDevicePath[0] = L'\0';
    if (path != nullptr) CopyDeviceText(m_szSelectedDevicePath, path);
}

void DevicesClass::IsSelectedCamHIDSupport() {
    try {
        m_bHIDSupport = 0;
        wchar_t vid[kIdChars] = {};
        wchar_t pid[kIdChars] = {};
        // Leaves the stored path in lower case. If a tag is missing, its ID stays empty and
        // IdentifyCamera answers CameraNone, so support stays 0.
        GetVidPidFromDevicePath(m_szSelectedDevicePath, vid, pid);
        m_eIdentifiedCamera = IdentifyCamera(vid, pid);
        if (m_eIdentifiedCamera != CameraNone) m_bHIDSupport = 1;
    } catch (const std::exception& e) {
        DebugMessage(1, L"Devices::IsSelectedCamHIDSupport Exception %hs\r\n", e.what());
    } catch (...) {
        DebugMessage(1, L"Devices::IsSelectedCamHIDSupport Exception %hs\r\n", "unknown");
    }
}

void DevicesClass::UpdateSelectedCameraEnum() const {
    // Select stores the new selection and calls the registered listeners before it returns, so
    // their work runs inside this call.
    Select(CurrentSelection().WithCamera(m_eIdentifiedCamera));
}

// The test turns the stored path to upper case; a later identification lower-cases it again before
// looking for its tags.
int DevicesClass::IsDovranSelected() { return PathPassesModelTest(ModelTest::Dovran, m_szSelectedDevicePath) ? 1 : 0; }

int DevicesClass::IsHematiteSelected() {
    return PathPassesModelTest(ModelTest::Hematite, m_szSelectedDevicePath) ? 1 : 0;
}

namespace DeviceManager {
int DetectDevice() { return DevicesClass::GetInstance()->DetectDevice(); }
int DetectAudioDevice() { return DevicesClass::GetInstance()->DetectAudioDevice(); }
int SelectVideoDeviceByPath(wchar_t* path) { return DevicesClass::GetInstance()->SelectVideoDeviceByPath(path); }
int SelectVideoDeviceByIndex(int index) { return DevicesClass::GetInstance()->SelectVideoDeviceByIndex(index); }
void SetSelectedDevicePath(const wchar_t* path) { DevicesClass::GetInstance()->SetSelectedDevicePath(path); }
void ReleaseMonikerLists() { DevicesClass::GetInstance()->ReleaseMonikerLists(); }
}  // namespace DeviceManager

namespace Devices {
void IsSelectedCamHIDSupport() { DevicesClass::GetInstance()->IsSelectedCamHIDSupport(); }
}  // namespace Devices

namespace {
// Reflects the camera that was current at the last TakeSelectedDevicePath, not one selected since.
// An empty path gives 0.
int SelectedPathPasses(ModelTest test) { return PathPassesModelTest(test, g_SelectddevicePath) ? 1 : 0; }
}  // namespace

int IsRutileSelected() { return SelectedPathPasses(ModelTest::RutileSelected); }
// Narrower than IsRutileSelected: the product in table slot 31 passes there but not here. The
// caller's path is left in upper case.
int IsRutileDevicePath(wchar_t* path) { return PathPassesModelTest(ModelTest::RutileDevicePath, path) ? 1 : 0; }
int IsDovranSelected() { return DevicesClass::GetInstance()->IsDovranSelected(); }
int IsHematiteSelected() { return DevicesClass::GetInstance()->IsHematiteSelected(); }
int IsMarcasiteSelected() { return SelectedPathPasses(ModelTest::Marcasite); }
int IsCinnabarSelected() { return SelectedPathPasses(ModelTest::Cinnabar); }
int IsRhyoliteSelected() { return SelectedPathPasses(ModelTest::Rhyolite); }
int IsWulfeniteSelected() { return SelectedPathPasses(ModelTest::Wulfenite); }

namespace ostrel::devices {
void ClearVideoNameCount() { g_iVideoNameCount = 0; }
void ClearAudioNameCount() { g_iAudioNameCount = 0; }
// Clears the paths only; the moniker list and its count stay.
void ClearVideoDevicePaths() { ZeroMemory(g_VideoDevicePaths, sizeof(g_VideoDevicePaths)); }

wchar_t* TakeSelectedDevicePath() {
    // With no current camera this empties the buffer, so an earlier path does not linger. The
    // returned pointer is the global itself, which the next call overwrites.
    DevicesClass::GetInstance()->GetDevicePathForVideoMoniker(g_SelectddevicePath);
    return g_SelectddevicePath;
}

void UpperCaseSelectedDevicePath() { UpperCaseDevicePath(g_SelectddevicePath); }
}  // namespace ostrel::devices
