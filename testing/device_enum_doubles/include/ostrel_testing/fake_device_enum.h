// A fake system device enumerator for tests of device-list code: each category lists the
// devices a test describes, each device with one moniker object that lives as long as the fake,
// so a test can read how many references the code under test still holds.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/com_ptr.h"

namespace ostrel::testing {

struct FakeDevice {
    std::optional<std::wstring> path;  // "DevicePath"; missing when nullopt
    std::optional<std::wstring> name;  // "FriendlyName"; missing when nullopt
    bool waveInId = true;              // "WaveInID" present (audio devices)
    bool bagFails = false;             // BindToStorage fails
};

class FakeDeviceEnumerator {
public:
    FakeDeviceEnumerator();
    ~FakeDeviceEnumerator();
    FakeDeviceEnumerator(const FakeDeviceEnumerator&) = delete;
    FakeDeviceEnumerator& operator=(const FakeDeviceEnumerator&) = delete;

    // Replaces the devices of a category (CLSID_VideoInputDeviceCategory, ...).
    void SetDevices(REFCLSID category, const std::vector<FakeDevice>& devices);
    // What CoCreateInstance of the system device enumerator answers (S_OK: a fresh enumerator).
    void SetCreateResult(HRESULT hr) { m_createResult = hr; }

    // A new ICreateDevEnum over the current lists: the factory a test hands to the code.
    HRESULT Create(ICreateDevEnum** enumerator);

    // The moniker of device index of a category (borrowed), and the references others hold on
    // it (the fake's own reference not counted).
    IMoniker* Moniker(REFCLSID category, size_t index) const;
    LONG ReferencesHeld(REFCLSID category, size_t index) const;
    // References held on every moniker of every category, added up.
    LONG TotalReferencesHeld() const;
    // Property bags bound so far and still alive.
    LONG BagsBound() const;
    LONG BagsAlive() const;

private:
    struct State;
    State* m_state;
    HRESULT m_createResult = S_OK;
};

}  // namespace ostrel::testing
