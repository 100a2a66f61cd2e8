// Stand-ins for the system device enumerator and the objects behind it, registered for this
// process only (CoRegisterClassObject): monikers with a property bag holding "DevicePath" and
// "FriendlyName", a capture filter with a kernel-streaming topology, and the topology's nodes,
// whose IKsControl is a SimulatedUnit.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ostrel/com_ptr.h"
#include "ostrel_sdk/missing_declarations.h"
#include "simulated_unit.h"

namespace xuctl_test {

extern const GUID kCameraTerminalNode;  // a node type that is not device-specific

struct FakeDevice {
    std::wstring path;
    std::wstring friendlyName = L"Camera";
    SimulatedUnit* unit = nullptr;  // borrowed: outlives the devices
    bool hasPath = true;
    bool bagFails = false;
    bool hasTopology = true;
    std::vector<GUID> nodeTypes = {kCameraTerminalNode, ostrel_sdk::KSNODETYPE_DEV_SPECIFIC};
    bool createNodeFails = false;
    bool nodeHasControl = true;
};

class FakeVideoDevices {
public:
    enum class Category { List, Empty, Fails };

    FakeVideoDevices();   // registers the class object for CLSID_SystemDeviceEnum
    ~FakeVideoDevices();  // revokes it
    FakeVideoDevices(const FakeVideoDevices&) = delete;
    FakeVideoDevices& operator=(const FakeVideoDevices&) = delete;

    std::vector<FakeDevice> devices;
    Category category = Category::List;
    bool creationFails = false;
    std::function<void()> onEnumerate;  // runs before each class enumerator is built

    // Counts kept for the tests.
    int enumerations = 0;
    std::vector<ULONG> createdNodes;  // node ids asked for, in order
    int liveNodes = 0;                // node objects not yet released

private:
    ostrel::ComPtr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
};

}  // namespace xuctl_test
