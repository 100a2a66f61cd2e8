// Binding of one camera's extension-unit node: the per-family Init exports, the topology search
// and the release.
#include <cwchar>
#include <string>

#include "com_ptr.h"
#include "device_ids.h"
#include "device_walk.h"
#include "internal.h"
#include "ostrel/shared_types.h"
#include "ostrel_sdk/missing_declarations.h"
#include "xuctl.h"

namespace xuctl {
namespace {

// One row per Init export. BindFamily takes everything that differs between the families from
// here: the device test, the wording of the traces and the two optional steps. A new family needs
// a row and a one-line export.
struct BindingFamily {
    const wchar_t* exportName;
    DeviceTest test;
    const wchar_t* detectFailedText;
    const wchar_t* controlFailedText;
    const wchar_t* exceptionText;
    bool selectsSensorMode;  // Marcasite and Cinnabar: sensor-mode selection after the walk
    bool tracesProgress;     // Prehnite and Rhyolite: start, bind, release and end lines
};

const BindingFamily kSoreth = {L"InitSorethExtensionUnit", DeviceTest::Kyanite,
                               L"DeviceManager::DetectDevice -- false \n",
                               L"InitExtensionunit :: IksControlInitialize failed ....\r\n",
                               L"Exception EnumerateVideoDevices....\r\n", false, false};
const BindingFamily kRutile = {L"InitExtensionUnitRutile", DeviceTest::Rutile,
                               L"DeviceManager::DetectDevice -- false \n",
                               L"InitExtensionunit :: IksControlInitialize failed ....\r\n",
                               L"Exception EnumerateVideoDevices....\r\n", false, false};
// Shares its device test with kCinnabar, so the test alone cannot tell the two apart; the path
// comparison in BindFamily picks the device.
const BindingFamily kMarcasite = {L"InitExtensionUnitMarcasite", DeviceTest::Sodalite,
                                  L"InitExtensionUnitMarcasite::DetectDevice -- false \n",
                                  L"InitExtensionUnitMarcasite :: IksControlInitialize failed ....\r\n",
                                  L"Exception InitExtensionUnitMarcasite....\r\n", true, false};
const BindingFamily kCinnabar = {L"InitExtensionUnitCinnabar", DeviceTest::Sodalite,
                                 L"InitExtensionUnitCinnabar::DetectDevice -- false \n",
                                 L"InitExtensionUnitCinnabar :: IksControlInitialize failed ....\r\n",
                                 L"Exception InitExtensionUnitCinnabar....\r\n", true, false};
const BindingFamily kPrehnite = {L"InitExtensionUnitPrehnite", DeviceTest::Prehnite,
                                 L"DeviceManager::DetectDevice -- false \n",
                                 L"InitExtensionunit :: IksControlInitialize failed ....\r\n",
                                 L"Exception EnumerateVideoDevices....\r\n", false, true};
const BindingFamily kRhyolite = {L"InitExtensionUnitRhyolite", DeviceTest::Rhyolite,
                                 L"DeviceManager::DetectDevice -- false \n",
                                 L"InitExtensionunit :: IksControlInitialize failed ....\r\n",
                                 L"Exception EnumerateVideoDevices....\r\n", false, true};

// Finds the device-specific node of the moniker's filter and creates its node object.
int KSTopologyInitialize(IMoniker* moniker) {
    try {
        ComPtr<IBaseFilter> filter;
        HRESULT hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid());
        // Both the result and the pointer are checked, because the pointer is used right below.
        if (FAILED(hr) || !filter) {
            TraceMessageAlways(L"Unable to obtain IBaseFilter %x\n", static_cast<unsigned>(hr));
            return 0;
        }
        ComPtr<IKsTopologyInfo> topology;
        hr = filter->QueryInterface(ostrel_sdk::IID_IKsTopologyInfo, topology.PutVoid());
        if (FAILED(hr)) TraceMessageAlways(L"Unable to obtain Get video input filter %x\n", static_cast<unsigned>(hr));
        // The topology interface holds its own reference on the object, so the filter pointer can
        // be dropped before the nodes are searched.
        filter.Reset();
        if (!topology) {
            TraceMessageAlways(L"KSTopologyInitialize pKsTopologyInfo is  Invalid hr = %x\n", static_cast<unsigned>(hr));
            return 0;
        }
        // The first device-specific node is the extension unit; without one the node index of
        // the previous binding stays.
        DWORD nodes = 0;
        if (SUCCEEDED(topology->get_NumNodes(&nodes))) {
            for (DWORD i = 0; i < nodes; ++i) {
                GUID type = GUID_NULL;
                // The type starts as GUID_NULL on each turn, so a node whose type cannot be read
                // is passed over. If nodes 1 and 2 are both device-specific, the search stops with
                // g_nodeId at 1.
                if (SUCCEEDED(topology->get_NodeType(i, &type)) && IsEqualGUID(type, ostrel_sdk::KSNODETYPE_DEV_SPECIFIC)) {
                    g_nodeId = i;
                    break;
                }
            }
        }
        // A binding made without DeinitExtUnit replaces the earlier node object.
        if (g_pUnkOuter != nullptr) {
            g_pUnkOuter->Release();
            g_pUnkOuter = nullptr;
        }
        // The global owns the reference returned here until DeinitExtUnit or the next binding
        // releases it.
        hr = topology->CreateNodeInstance(g_nodeId, IID_IUnknown, reinterpret_cast<void**>(&g_pUnkOuter));
        // This failure does not change the return value. The null g_pUnkOuter carries it to
        // IksControlInitialize, which answers 0, and BindFamily then reports the camera as not
        // bound.
        if (FAILED(hr)) {
            g_pUnkOuter = nullptr;
            TraceMessageAlways(L"ERROR: Unable to Create g_pUnkOuter instancer %x\n", static_cast<unsigned>(hr));
        }
        TraceMessageAlways(L" KSTopologyInitialize  Sucesss");
        return 1;
    } catch (...) {
        TraceMessageAlways(L"KSTopologyInitialize Exception\r\n");
        return 0;
    }
}

int IksControlInitialize() {
    // The control interface of an earlier binding goes first, so a failed query leaves null here
    // and not a pointer to the previous camera.
    if (g_pKsControl != nullptr) {
        g_pKsControl->Release();
        g_pKsControl = nullptr;
    }
    // This code is what the trace shows when there is no node object to query, since no call has
    // produced a result by then.
    HRESULT hr = E_POINTER;
    if (g_pUnkOuter != nullptr) {
        hr = g_pUnkOuter->QueryInterface(IID_IKsControl, reinterpret_cast<void**>(&g_pKsControl));
        if (FAILED(hr)) g_pKsControl = nullptr;
    }
    if (g_pKsControl == nullptr) {
        TraceMessageAlways(L"Unable to obtain IksControlInitialize hr = %x GatLastError() = %x\n",
                           static_cast<unsigned>(hr), static_cast<unsigned>(GetLastError()));
        return 0;
    }
    return 1;
}

// Writes the device test's entry line and, when it refuses, its exit line.
bool RunDeviceTest(DeviceTest test, wchar_t* path) {
    const std::wstring name = DeviceTestName(test);
    OutputDebugStringW((name + L" ++\r\n").c_str());
    const bool accepted = PassesDeviceTest(test, path, kMaxDevicePath);
    if (!accepted) OutputDebugStringW((name + L" --\r\n").c_str());
    return accepted;
}

int BindFamily(const BindingFamily& family, wchar_t* devicePath) {
    try {
        // A null path is refused before anything is enumerated, so an existing binding is left as
        // it was.
        if (devicePath == nullptr) return 0;
        if (family.tracesProgress) TraceMessageAlways(L"%s Started", family.exportName);
        HRESULT created = S_OK;
        // Stays 0 until a device matches. The walk does not stop at a match: later devices that do
        // not match leave the result alone, and a further match would overwrite it.
        int result = 0;
        const WalkStatus status = WalkVideoInputDevices(
            [&](WalkedDevice& device) {
                TraceMessageAlways(L"Printing device path with InstanceID\r\n");
                // A path cut to fit the buffer is not the device's path: it cannot match.
                if (RunDeviceTest(family.test, device.path) && device.pathComplete) {
                    // The comparison below is exact, so letter case matters. The caller's own
                    // string is converted in place, which is why it must be writable and cannot be
                    // a literal; converting it again for a later device changes nothing.
                    UpperCaseInPlace(devicePath, kMaxDevicePath);
                    if (wcsncmp(devicePath, device.path, kMaxDevicePath) == 0) {
                        // The binding has to happen inside the visit, because the walk releases
                        // the moniker as soon as the visit returns.
                        result = KSTopologyInitialize(device.moniker);
                        if (result == 1 && family.tracesProgress) TraceMessageAlways(L"KSTopologyInitialize Done");
                    }
                }
                if (family.tracesProgress) TraceMessageAlways(L"%s To Release Moniker", family.exportName);
            },
            &created);
        if (status == WalkStatus::NoEnumerator) {
            // The HRESULT is printed as a signed decimal, so a failure shows as a negative number:
            // 0x80004005 appears as -2147467259.
            TraceMessageAlways(L"Cocreateinstance failed...%d\n", static_cast<int>(created));
            return 0;
        }
        if (status == WalkStatus::EmptyCategory) {
            TraceMessageAlways(family.detectFailedText);
            return 0;
        }
        // An incomplete walk counts as a failed Init even if the camera had already matched. With
        // the result at 0, the control interface is not requested below.
        if (status == WalkStatus::PropertyBagFailed) result = 0;
        if (family.tracesProgress && status == WalkStatus::Completed) {
            TraceMessageAlways(L"%s Finished Successfully", family.exportName);
        }
        // A node without a control interface cannot carry a single request: not bound.
        if (result == 1 && IksControlInitialize() == 0) {
            TraceMessageAlways(family.controlFailedText);
            result = 0;
        }
        // The outcome of the selection only decides whether the line is traced; the result of the
        // binding is returned unchanged.
        if (family.selectsSensorMode && SensorModeSelection() == 1) {
            TraceMessageAlways(L"%s :: SensorModeSelection Succeded....\r\n", family.exportName);
        }
        return result;
    } catch (...) {
        TraceMessageAlways(family.exceptionText);
        return 0;
    }
}

}  // namespace
}  // namespace xuctl

using namespace xuctl;

// The Init exports can stay this thin because BindFamily catches exceptions itself and turns them
// into 0, so none crosses the C boundary.
extern "C" int __cdecl InitSorethExtensionUnit(wchar_t* devicePath) { return BindFamily(kSoreth, devicePath); }
extern "C" int __cdecl InitExtensionUnitRutile(wchar_t* devicePath) { return BindFamily(kRutile, devicePath); }
extern "C" int __cdecl InitExtensionUnitMarcasite(wchar_t* devicePath) { return BindFamily(kMarcasite, devicePath); }
extern "C" int __cdecl InitExtensionUnitCinnabar(wchar_t* devicePath) { return BindFamily(kCinnabar, devicePath); }
extern "C" int __cdecl InitExtensionUnitPrehnite(wchar_t* devicePath) { return BindFamily(kPrehnite, devicePath); }
extern "C" int __cdecl InitExtensionUnitRhyolite(wchar_t* devicePath) { return BindFamily(kRhyolite, devicePath); }

extern "C" int __cdecl IsRhyolite_USBDeviceAvail(wchar_t* devicePath) {
    try {
        // Only the caller's path goes into the test: no devices are enumerated here and no binding
        // is touched.
        return RunDeviceTest(DeviceTest::Rhyolite, devicePath) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl DeinitExtUnit(void) {
    try {
        // The control interface is released before the node object it was queried from. Both
        // globals are set to null, so a second call, or one with nothing bound, releases nothing
        // and still answers 1. The test fixture relies on this when it calls the export before any
        // Init.
        if (g_pKsControl != nullptr) {
            g_pKsControl->Release();
            g_pKsControl = nullptr;
        }
        if (g_pUnkOuter != nullptr) {
            g_pUnkOuter->Release();
            g_pUnkOuter = nullptr;
        }
        TraceMessageAlways(L"able to obtain DeinitExtUnit \n");
        return 1;
    } catch (...) {
        // A caller that gets 0 can tell this case by the last-error value, which is set only on
        // this path.
        SetLastError(InitException);
        OutputDebugStringW(L"Exception UnitExtensionUnit...\r\n");
        return 0;
    }
}
