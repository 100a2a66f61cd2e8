// Binding: the device walk, the device tests, the topology search and the release.
#include "xu_fixture.h"

namespace xuctl_test {
namespace {

class Binding : public XuTest {};

// One camera family: its bind function, a device path it accepts and the extension unit its
// requests address. The unit pointer also serves as the family's identity in the refusal test.
struct FamilyCase {
    const char* name;
    InitFunction init;
    const wchar_t* path;
    const GUID* unit;
};
// Marcasite and Cinnabar share one unit but keep separate bind functions and paths. A family added
// here is covered by both table-driven tests that follow.
const FamilyCase kFamilies[] = {
    {"Soreth", InitSorethExtensionUnit, kSorethPath, &kSorethUnit},
    {"Rutile", InitExtensionUnitRutile, kRutilePath, &kRutileUnit},
    {"Marcasite", InitExtensionUnitMarcasite, kMarcasitePath, &kSodaliteUnit},
    {"Cinnabar", InitExtensionUnitCinnabar, kCinnabarPath, &kSodaliteUnit},
    {"Prehnite", InitExtensionUnitPrehnite, kPrehnitePath, &kPrehniteUnit},
    {"Rhyolite", InitExtensionUnitRhyolite, kRhyolitePath, &kRhyoliteUnit},
};

// Each family gets a list with another camera first, so a walk that simply took the first device
// would fail.
TEST_F(Binding, EachFamilyBindsItsOwnCameraAndUpperCasesTheCallersPath) {
    for (const FamilyCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        devices->devices.clear();
        AddDevice(kOtherPath);
        AddDevice(family.path);
        // A fresh writable copy for each family, since binding upper-cases the caller's buffer in
        // place.
        std::wstring path = family.path;
        EXPECT_EQ(family.init(&path[0]), 1);
        // The expected text is built with towupper, not with the library's own helper, so the two
        // check each other.
        std::wstring upper = family.path;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
        EXPECT_EQ(path, upper);
        EXPECT_EQ(devices->createdNodes.back(), 1u);  // the device-specific node
        EXPECT_EQ(DeinitExtUnit(), 1);
        // Checked inside the loop so that a node leaked by one family is not blamed on the next.
        EXPECT_EQ(devices->liveNodes, 0);
    }
}

// Tries the families against one another's paths: of the 36 ordered pairs, 28 remain after the
// skip below.
TEST_F(Binding, AFamilyRefusesTheOtherFamiliesCameras) {
    for (const FamilyCase& family : kFamilies) {
        for (const FamilyCase& other : kFamilies) {
            // Skips a family paired with itself and the Marcasite-Cinnabar pair in both
            // directions. These two share a unit, so this test makes no claim about them.
            if (family.unit == other.unit) continue;
            devices->devices.clear();
            AddDevice(other.path);
            std::wstring path = other.path;
            EXPECT_EQ(family.init(&path[0]), 0) << family.name << " took " << other.name;
        }
    }
    // Nodes are counted over the whole run: a refusal has to happen before a node is created, not
    // by releasing one afterwards.
    EXPECT_TRUE(devices->createdNodes.empty());
}

TEST_F(Binding, OnlyTheCallersDeviceIsBoundAmongTwoOfTheFamily) {
    // Two cameras of the same family need separate units, or their answers could not be told
    // apart. Selector 21 then holds 1 on the first and 3 on the second.
    SimulatedUnit* second = new SimulatedUnit();
    AddDevice(kRhyolitePath);
    AddDevice(kRhyolitePath2, second);
    unit->SetValue(kRhyoliteUnit, 21, {1, 0, 0, 0, 0, 0, 0, 0});
    second->SetValue(kRhyoliteUnit, 21, {3, 0, 0, 0, 0, 0, 0, 0});

    std::wstring path = kRhyolitePath;  // the first device; the later one must not undo it
    ASSERT_EQ(InitExtensionUnitRhyolite(&path[0]), 1);
    // Starts at a value neither camera reports, so an unwritten output cannot pass for an answer.
    BYTE state = 0xEE;
    EXPECT_EQ(GetRhyoliteDeviceState(&state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(second->log.empty());

    // Binding the second camera after a release shows that the choice follows the path and not the
    // position in the list.
    DeinitExtUnit();
    path = kRhyolitePath2;
    ASSERT_EQ(InitExtensionUnitRhyolite(&path[0]), 1);
    EXPECT_EQ(GetRhyoliteDeviceState(&state), 1);
    EXPECT_EQ(state, 3);
    DeinitExtUnit();
    second->Release();
}

TEST_F(Binding, RequestsCarryTheUnitGuidSelectorAndNodeOfTheBinding) {
    FakeDevice& device = AddDevice(kPrehnitePath);
    // Indexes 0 to 2 are camera terminals, 3 and 4 device-specific nodes. With two candidates the
    // test can tell the first match from the last.
    device.nodeTypes = {kCameraTerminalNode, kCameraTerminalNode, kCameraTerminalNode,
                        ostrel_sdk::KSNODETYPE_DEV_SPECIFIC, ostrel_sdk::KSNODETYPE_DEV_SPECIFIC};
    std::wstring path = kPrehnitePath;
    ASSERT_EQ(InitExtensionUnitPrehnite(&path[0]), 1);
    unit->SetValue(kPrehniteUnit, 1, {1, 2, 3, 4});
    BYTE major = 0, minor = 0;
    WORD build = 0;
    ASSERT_EQ(GetFirmwareVersionPrehnite(&major, &minor, &build), 1);
    // One entry in total: binding itself sent this camera no request.
    ASSERT_EQ(unit->log.size(), 1u);
    EXPECT_TRUE(IsEqualGUID(unit->log[0].set, kPrehniteUnit));
    EXPECT_EQ(unit->log[0].id, 1u);
    // The get type combined with the kernel-streaming topology flag, which marks a request
    // addressed to a node.
    EXPECT_EQ(unit->log[0].flags, 0x10000001u);
    EXPECT_EQ(unit->log[0].node, 3u);  // the first device-specific node
    EXPECT_EQ(unit->log[0].length, 4u);
}

// The node index outlives DeinitExtUnit. The first camera sets it to 2, and the second, with no
// device-specific node to find, is bound and addressed with that same 2.
TEST_F(Binding, ACameraWithoutADeviceSpecificNodeKeepsThePreviousNodeIndex) {
    FakeDevice& first = AddDevice(kRutilePath);
    first.nodeTypes = {kCameraTerminalNode, kCameraTerminalNode, ostrel_sdk::KSNODETYPE_DEV_SPECIFIC};
    std::wstring path = kRutilePath;
    ASSERT_EQ(InitExtensionUnitRutile(&path[0]), 1);
    DeinitExtUnit();

    devices->devices.clear();
    FakeDevice& plain = AddDevice(kRhyolitePath);
    plain.nodeTypes = {kCameraTerminalNode, kCameraTerminalNode, kCameraTerminalNode};
    path = kRhyolitePath;
    ASSERT_EQ(InitExtensionUnitRhyolite(&path[0]), 1);
    EXPECT_EQ(devices->createdNodes.back(), 2u);
    unit->SetValue(kRhyoliteUnit, 21, {0, 0, 0, 0, 0, 0, 0, 0});
    BYTE state = 0;
    EXPECT_EQ(GetRhyoliteDeviceState(&state), 1);
    EXPECT_EQ(unit->log.back().node, 2u);
}

TEST_F(Binding, FailuresOfTheWalkAnswerZero) {
    struct Case {
        const char* what;
        // Run after AddDevice, so it can break either the device it is given or the shared fake.
        std::function<void(FakeDevice&)> spoil;
        const wchar_t* trace;
    };
    const Case cases[] = {
        {"enumerator not created", [this](FakeDevice&) { devices->creationFails = true; }, L"Cocreateinstance failed..."},
        {"empty category (S_FALSE, no enumerator)", [this](FakeDevice&) { devices->category = FakeVideoDevices::Category::Empty; },
         L"DeviceManager::DetectDevice -- false \n"},
        {"class enumerator fails", [this](FakeDevice&) { devices->category = FakeVideoDevices::Category::Fails; },
         L"DeviceManager::DetectDevice -- false \n"},
        {"property bag fails", [](FakeDevice& d) { d.bagFails = true; }, nullptr},
        {"no topology", [](FakeDevice& d) { d.hasTopology = false; }, L"KSTopologyInitialize pKsTopologyInfo is  Invalid hr"},
        {"node not created", [](FakeDevice& d) { d.createNodeFails = true; }, L"ERROR: Unable to Create g_pUnkOuter instancer"},
        {"node without IKsControl", [](FakeDevice& d) { d.nodeHasControl = false; },
         L"InitExtensionunit :: IksControlInitialize failed ....\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // creationFails and category belong to the shared fake and would carry over from the case
        // before; faults set on a device vanish with the cleared list.
        devices->devices.clear();
        devices->creationFails = false;
        devices->category = FakeVideoDevices::Category::List;
        FakeDevice& device = AddDevice(kRutilePath);
        c.spoil(device);
        ostrel_testing::DebugOutputCapture capture;
        std::wstring path = kRutilePath;
        EXPECT_EQ(InitExtensionUnitRutile(&path[0]), 0);
        if (c.trace != nullptr) {
            EXPECT_TRUE(Contains(capture.Lines(), c.trace));
        }
        // Nothing usable is bound: a control fails with the "invalid" line and no request.
        BYTE value = 0x5A;
        // The 0x5A marker must survive: a failed control leaves the caller's output alone.
        EXPECT_EQ(GetHDRModeRutile(&value), 0);
        EXPECT_EQ(value, 0x5A);
        EXPECT_TRUE(unit->log.empty());
        DeinitExtUnit();
        // Matters most for the last case, where the node is created and then turns out to lack its
        // control interface.
        EXPECT_EQ(devices->liveNodes, 0);
    }
}

TEST_F(Binding, MarcasiteAndCinnabarHaveTheirOwnEmptyCategoryText) {
    devices->category = FakeVideoDevices::Category::Empty;
    ostrel_testing::DebugOutputCapture capture;
    std::wstring path = kMarcasitePath;
    EXPECT_EQ(InitExtensionUnitMarcasite(&path[0]), 0);
    path = kCinnabarPath;
    EXPECT_EQ(InitExtensionUnitCinnabar(&path[0]), 0);
    EXPECT_TRUE(Contains(capture.Lines(), L"InitExtensionUnitMarcasite::DetectDevice -- false \n"));
    EXPECT_TRUE(Contains(capture.Lines(), L"InitExtensionUnitCinnabar::DetectDevice -- false \n"));
}

TEST_F(Binding, MarcasiteSelectsTheSensorModeAfterBinding) {
    AddDevice(kMarcasitePath);
    std::wstring path = kMarcasitePath;
    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(InitExtensionUnitMarcasite(&path[0]), 1);
    // Takes the set requests from the start of the log; binding must have sent exactly two, in
    // this order.
    const auto sets = unit->Since(0, 0x10000002);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].id, 4u);
    EXPECT_EQ(sets[0].sent, (std::vector<uint8_t>{0x20, 0x02, 0x81, 0x09}));
    EXPECT_EQ(sets[1].id, 16u);
    // The follow-up on selector 16 repeats the packet with bytes 0 and 3 cleared and zeros up to
    // nine bytes.
    EXPECT_EQ(sets[1].sent, (std::vector<uint8_t>{0x00, 0x02, 0x81, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Contains(capture.Lines(), L"InitExtensionUnitMarcasite :: SensorModeSelection Succeded....\r\n"));
}

TEST_F(Binding, DeviceTestsTraceEntryAndRefusal) {
    ostrel_testing::DebugOutputCapture capture;
    // Writable arrays rather than literals, because the device test upper-cases its argument in
    // place.
    wchar_t good[] = L"usb#vid_2e7c&pid_c02c";
    // The vendor ID alone is not enough: with no PID_ in the path the product is empty and is
    // refused.
    wchar_t bad[] = L"usb#vid_2e7c";
    EXPECT_EQ(IsRhyolite_USBDeviceAvail(good), 1);
    EXPECT_STREQ(good, L"USB#VID_2E7C&PID_C02C");
    EXPECT_EQ(IsRhyolite_USBDeviceAvail(bad), 0);
    // An accepted path traces entry alone, a refused one adds the closing line, so two calls give
    // three lines.
    EXPECT_EQ(capture.Lines(), (std::vector<std::wstring>{L"IsRhyolite_USBDeviceAvail ++\r\n",
                                                          L"IsRhyolite_USBDeviceAvail ++\r\n",
                                                          L"IsRhyolite_USBDeviceAvail --\r\n"}));
    EXPECT_EQ(IsRhyolite_USBDeviceAvail(nullptr), 0);
}

TEST_F(Binding, PrehniteTracesItsProgress) {
    AddDevice(kPrehnitePath);
    std::wstring path = kPrehnitePath;
    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(InitExtensionUnitPrehnite(&path[0]), 1);
    const auto lines = capture.Lines();
    for (const wchar_t* text : {L"InitExtensionUnitPrehnite Started", L"KSTopologyInitialize Done",
                                L"InitExtensionUnitPrehnite To Release Moniker",
                                L"InitExtensionUnitPrehnite Finished Successfully"}) {
        // Narrowed character by character for the failure message, which works because these texts
        // are ASCII.
        EXPECT_TRUE(Contains(lines, text)) << std::string(text, text + wcslen(text));
    }
}

TEST_F(Binding, DeinitReleasesTheBindingAndEveryControlFailsAfterwards) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    // Established first, so that the zero after the release means something.
    EXPECT_EQ(devices->liveNodes, 1);
    EXPECT_GT(unit->RefCount(), 1);
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(DeinitExtUnit(), 1);
    EXPECT_TRUE(Contains(capture.Lines(), L"able to obtain DeinitExtUnit \n"));
    EXPECT_EQ(devices->liveNodes, 0);
    EXPECT_EQ(unit->RefCount(), 1);
    EXPECT_EQ(DeinitExtUnit(), 1);  // nothing bound: still fine

    BYTE b[64];
    // Marker values: the outputs are compared with them after the calls, so a control that writes
    // before noticing that nothing is bound is caught.
    memset(b, 0x5A, sizeof(b));
    WORD w = 0x5A5A;
    DWORD d = 0x5A5A5A5A;
    UINT u = 0;
    (void)u;
    // Kept as closures so that one loop can run controls with different signatures; the name
    // labels a failure.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"GetVideoControlRange", [&] { return GetVideoControlRange(15, &b[0], &b[1], &b[2]); }},
        {"GetVideoControlDefault", [&] { return GetVideoControlDefault(15, &b[0]); }},
        {"GetVideoControlRequest", [&] { return GetVideoControlRequest(15, &b[0]); }},
        {"GetVideoControlRangeRutile", [&] { return GetVideoControlRangeRutile(2, &b[0], &b[1], &b[2]); }},
        {"GetVideoControlRequestRutile", [&] { return GetVideoControlRequestRutile(2, &b[0]); }},
        {"SetVideoControlRutile", [&] { return SetVideoControlRutile(2, 1); }},
        {"SetLedFlashValue", [&] { return SetLedFlashValue(1); }},
        {"GetFirmwareVersion", [&] { return GetFirmwareVersion(b); }},
        {"GetAutoFocusROIMode", [&] { return GetAutoFocusROIMode(&b[0]); }},
        {"SetAFROICenteredMode", [&] { return SetAFROICenteredMode(); }},
        {"SetAFROICustomMode", [&] { return SetAFROICustomMode(0, 0, 0, 0); }},
        {"RestoreDefaultValueDovran", [&] { return RestoreDefaultValueDovran(); }},
        {"GetFlipModeRutile", [&] { return GetFlipModeRutile(&b[0]); }},
        {"SetFlipModeRutile", [&] { return SetFlipModeRutile(3); }},
        {"SetExpROICoordRutile", [&] { return SetExpROICoordRutile(1, 2); }},
        {"GetFirmwareVersionRutile", [&] { return GetFirmwareVersionRutile(7, b); }},
        {"RestoreDefaultRutile", [&] { return RestoreDefaultRutile(); }},
        {"GetFirmwareVersionMarcasite", [&] { return GetFirmwareVersionMarcasite(b); }},
        {"GetSensorIDCinnabar", [&] { return GetSensorIDCinnabar(&w); }},
        {"SetFocusModeMarcasite", [&] { return SetFocusModeMarcasite(1); }},
        {"GetFocusModeCinnabar", [&] { return GetFocusModeCinnabar(&b[0]); }},
        {"GetManualFocusPositionMarcasite", [&] { return GetManualFocusPositionMarcasite(&b[0]); }},
        {"SetManualFocusPositionCinnabar", [&] { return SetManualFocusPositionCinnabar(9); }},
        {"GetGPIStatusCinnabar", [&] { return GetGPIStatusCinnabar(&b[0]); }},
        {"ControlGPOMarcasite", [&] { return ControlGPOMarcasite(8, 1); }},
        {"SensorModeSelection", [&] { return SensorModeSelection(); }},
        {"GetFirmwareVersionPrehnite", [&] { return GetFirmwareVersionPrehnite(&b[0], &b[1], &w); }},
        {"ResetDevicePrehnite", [&] { return ResetDevicePrehnite(); }},
        {"GetFirmwareVersionRhyolite", [&] { return GetFirmwareVersionRhyolite(&b[0], &b[1], &w, &d); }},
        {"GetRhyoliteDeviceState", [&] { return GetRhyoliteDeviceState(&b[0]); }},
        {"ResetDeviceRhyolite", [&] { return ResetDeviceRhyolite(); }},
    };
    for (const auto& call : calls) EXPECT_EQ(call.second(), 0) << call.first;
    for (BYTE x : b) ASSERT_EQ(x, 0x5A);
    EXPECT_EQ(w, 0x5A5A);
    EXPECT_EQ(d, 0x5A5A5A5Au);
    EXPECT_TRUE(unit->log.empty());
    // Without a binding a call must fail at once and not sit through a pause first.
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_TRUE(Contains(capture.Lines(), L"GetVideoControlRequest :: g_pKsControl is invalid 80004005\n"));
}

TEST_F(Binding, ASecondBindingWithoutDeinitReleasesTheFirstNode) {
    ASSERT_EQ(Bind(InitExtensionUnitRhyolite, kRhyolitePath), 1);
    std::wstring path = kRhyolitePath;
    // No DeinitExtUnit in between, so the bind function has to drop the old node and control
    // itself.
    ASSERT_EQ(InitExtensionUnitRhyolite(&path[0]), 1);
    EXPECT_EQ(devices->liveNodes, 1);
    EXPECT_EQ(unit->RefCount(), 2);  // ours and the one bound control
}

}  // namespace
}  // namespace xuctl_test
