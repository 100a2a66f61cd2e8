// The ID rules and the interface search over fake interface lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/device_match.h"
#include "core/search.h"

namespace {

using hidctl::FindEndpointBound;
using hidctl::FindMatchDevice;

// IDs of the configured maker's cameras: vendor 2E7C, product C0tt for camera type tt.
std::wstring Video(const wchar_t* pid, const wchar_t* instance) {
    return std::wstring(L"\\\\?\\usb#vid_2e7c&pid_") + pid + L"&mi_00#" + instance + L"&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
}

struct FakeInterface {
    std::wstring hardwareId;
    std::wstring path;
    std::optional<std::wstring> parent;
};

FakeInterface Hid(const wchar_t* pid, const wchar_t* mi, const wchar_t* instance) {
    const std::wstring ids = std::wstring(L"VID_2E7C&PID_") + pid;
    return {L"HID\\" + ids + L"&REV_0100&MI_" + mi, std::wstring(L"\\\\?\\hid#") + pid + L"#" + mi + L"#" + instance,
            L"USB\\" + ids + L"&MI_" + mi + L"\\" + instance + L"&0&00" + mi};
}

class FakeList : public hidctl::HidInterfaceList {
public:
    std::vector<FakeInterface> items;
    bool hardwareIdAllocationFails = false;
    Step HardwareId(uint32_t index, std::wstring& id) override {
        if (index >= items.size()) return Step::End;
        if (hardwareIdAllocationFails) return Step::AllocationFailed;
        id = items[index].hardwareId;
        return Step::Ok;
    }
    Step DevicePath(uint32_t index, std::wstring& path) override {
        path = items[index].path;
        return Step::Ok;
    }
    bool ParentId(uint32_t index, std::wstring& id) override {
        if (!items[index].parent) return false;
        id = *items[index].parent;
        return true;
    }
};

class FakeSink : public hidctl::BindingSink {
public:
    std::vector<std::wstring> commandOpens, frameReadyOpens;
    int overlappedEvents = 0, handshakeEvents = 0;
    bool openFails = false, eventFails = false;
    bool OpenCommandHandles(const std::wstring& path) override {
        commandOpens.push_back(path);
        return !openFails;
    }
    bool OpenFrameReadyHandle(const std::wstring& path) override {
        frameReadyOpens.push_back(path);
        return !openFails;
    }
    bool CreateOverlappedEvent() override {
        ++overlappedEvents;
        return true;
    }
    bool CreateHandshakeEvents() override {
        ++handshakeEvents;
        return !eventFails;
    }
};

int Search(std::wstring videoPath, FakeList& list, FakeSink& sink) {
    return hidctl::SearchAndBind(&videoPath[0], list, sink);
}

TEST(DeviceMatch, SupportedIdsAndInterfaceConditions) {
    struct Case {
        const wchar_t* id;
        int expected;
    };
    const Case cases[] = {
        {L"HID\\VID_2E7C&PID_C00A&REV_0100&MI_02", 1},  // Agate
        {L"hid\\vid_2e7c&pid_c00a&rev_0100&mi_02", 1},  // any case
        {L"HID\\VID_2E7C&PID_C011&MI_00", 0},           // type 17: the extension-unit library's
        {L"HID\\VID_2E7C&PID_C017&MI_00", 0},           // type 23
        {L"HID\\VID_2E7C&PID_C025", 0},                  // type 37
        {L"HID\\VID_04B4&PID_C00A&MI_02", 0},           // another vendor
        {L"HID\\VID_845E&PID_0001", 0},                  // Wine's own devices
        {L"USB\\VID_2E7C&PID_C02E&MI_03\\7&1&0&0003", 1},  // barcode camera on MI_03
        {L"USB\\VID_2E7C&PID_C02E&MI_00\\7&1&0&0000", 0},  // ... on any other interface
        {L"USB\\VID_2E7C&PID_C02E", 0},
        {L"HID\\VID_2E", 0},                             // cut short: nothing read past the end
        {L"HID\\VID_2E7C&PID_C0", 0},
        {L"", 0},
    };
    for (const Case& c : cases) {
        std::wstring id = c.id;
        EXPECT_EQ(FindMatchDevice(&id[0]), c.expected) << std::string(id.begin(), id.end());
    }
}

TEST(DeviceMatch, EveryIdIsJudgedOnItsOwnCharacters) {
    std::wstring supported = L"HID\\VID_2E7C&PID_C00A&MI_02";
    std::wstring noIds = L"HID\\SOMETHING_ELSE";
    EXPECT_EQ(FindMatchDevice(&supported[0]), 1);
    EXPECT_EQ(FindMatchDevice(&noIds[0]), 0);
    EXPECT_STREQ(hidctl::g_extrctd_vid, L"");
    EXPECT_STREQ(hidctl::g_extrctd_pid, L"");
}

TEST(DeviceMatch, FragmentsAndEndpointTagsStopAtTheEndOfTheId) {
    wchar_t out[hidctl::kIdBufferChars];
    const struct {
        const wchar_t* id;
        const wchar_t* fragment;
    } cases[] = {
        {L"USB\\VID_2E7C&PID_C00A&MI_02\\6&1A2B3C4D&0&0002", L"6&1A2B3C4D"},
        {L"\\\\?\\USB#VID_2E7C&PID_C00A&MI_00#6&1A2B3C4D&0&0000#{X}", L"6&1A2B3C4D"},
        {L"USB\\VID_2E7C&PID_C00A&MI_02\\6&1A", L"6&1A"},
        {L"X&MI_0", L""},
        {L"X&MI_02", L""},
        {L"NO TAG", L""},
    };
    for (const auto& c : cases) {
        hidctl::InstanceFragment(c.id, out, hidctl::kIdBufferChars);
        EXPECT_STREQ(out, c.fragment);
    }
    std::wstring shortTag = L"usb\\mi_0";
    EXPECT_EQ(FindEndpointBound(&shortTag[0]), 1);
    EXPECT_STREQ(hidctl::g_MI, L"MI_0");
    std::wstring none = L"usb\\vid_2e7c";
    EXPECT_EQ(FindEndpointBound(&none[0]), 0);
    EXPECT_STREQ(hidctl::g_MI, L"");
}

TEST(DeviceMatch, TwoInterfaceCamerasAndTheEnumeratedCamera) {
    EXPECT_EQ(hidctl::IsRealgarCAM(L"\\\\?\\USB#VID_2E7C&PID_C009&MI_00#X"), 1);  // Mirel
    EXPECT_EQ(hidctl::IsRealgarCAM(L"\\\\?\\USB#VID_2E7C&PID_C015&MI_00#X"), 1);  // Magnetite
    EXPECT_EQ(hidctl::IsRealgarCAM(L"\\\\?\\USB#VID_2E7C&PID_C00A&MI_00#X"), 0);
    EXPECT_EQ(hidctl::IsRealgarCAM(L"\\\\?\\USB#VID_04B4&PID_C009&MI_00#X"), 0);
    std::wstring spinel = Video(L"c032", L"6&11111111");
    std::wstring agate = Video(L"c00a", L"6&11111111");
    EXPECT_EQ(hidctl::IsDeviceAvail(&spinel[0]), 1);
    EXPECT_EQ(spinel.find(L"VID_2E7C"), 8u);  // upper-cased in place
    EXPECT_EQ(hidctl::IsDeviceAvail(&agate[0]), 0);
}

TEST(Search, OrdinaryCameraBindsTheHidInterfaceOfItsOwnCompositeDevice) {
    FakeList list;
    list.items = {{L"HID\\VID_845E&PID_0001", L"wine-1", std::nullopt},
                  Hid(L"C00A", L"02", L"6&AAAA1111"),
                  Hid(L"C00A", L"02", L"6&BBBB2222")};
    FakeSink sink;
    EXPECT_EQ(Search(Video(L"c00a", L"6&bbbb2222"), list, sink), 1);
    EXPECT_EQ(sink.commandOpens, std::vector<std::wstring>{list.items[2].path});
    EXPECT_EQ(sink.overlappedEvents, 1);
    EXPECT_EQ(sink.handshakeEvents, 1);
    EXPECT_TRUE(sink.frameReadyOpens.empty());
}

TEST(Search, CasesThatBindNothing) {
    struct Case {
        const char* what;
        std::wstring video;
        std::vector<FakeInterface> items;
    };
    const Case cases[] = {
        {"Wine's HID devices only", Video(L"c00a", L"6&11111111"), {{L"HID\\VID_845E&PID_0001", L"w1", std::nullopt}, {L"HID\\VID_845E&PID_0002", L"w2", std::nullopt}}},
        {"no HID interface at all", Video(L"c00a", L"6&11111111"), {}},
        {"a video device of another maker", L"\\\\?\\usb#vid_1234&pid_5678&mi_00#6&1&0&0000#{x}", {Hid(L"C00A", L"02", L"6&99999999")}},
        {"the camera's HID interface is of another composite device", Video(L"c00a", L"6&11111111"), {Hid(L"C00A", L"02", L"6&22222222")}},
        {"the matching interface's parent cannot be read", Video(L"c00a", L"6&11111111"),
         {{Hid(L"C00A", L"02", L"6&11111111").hardwareId, L"p", std::nullopt}}},
        {"the barcode camera's HID on another interface than MI_03", Video(L"c02e", L"7&11111111"), {Hid(L"C02E", L"00", L"7&11111111")}},
    };
    for (const Case& c : cases) {
        FakeList list;
        list.items = c.items;
        FakeSink sink;
        EXPECT_EQ(Search(c.video, list, sink), 0) << c.what;
        EXPECT_TRUE(sink.commandOpens.empty()) << c.what;
        EXPECT_EQ(sink.overlappedEvents, 0) << c.what;
    }
}

TEST(Search, VideoPathWithoutInterfaceTagMatchesOnlyAParentWithoutOne) {
    FakeList list;
    list.items = {Hid(L"C00A", L"02", L"6&11111111"),
                  {L"HID\\VID_2E7C&PID_C00A&REV_0100", L"single", std::wstring(L"USB\\VID_2E7C&PID_C00A\\SERIAL1")}};
    FakeSink sink;
    EXPECT_EQ(Search(L"\\\\?\\usb#vid_2e7c&pid_c00a#serial1#{x}", list, sink), 1);
    EXPECT_EQ(sink.commandOpens, std::vector<std::wstring>{L"single"});
}

TEST(Search, BarcodeCameraBindsItsMi03Interface) {
    FakeList list;
    list.items = {Hid(L"C02E", L"00", L"7&11111111"), Hid(L"C02E", L"03", L"7&11111111")};
    FakeSink sink;
    EXPECT_EQ(Search(Video(L"c02e", L"7&11111111"), list, sink), 1);
    EXPECT_EQ(sink.commandOpens, std::vector<std::wstring>{list.items[1].path});
}

TEST(Search, TwoInterfaceCameraOpensCommandsOnMi02AndFrameReadyOnMi03WithOneEvent) {
    FakeList list;
    list.items = {Hid(L"C015", L"03", L"8&55555555"), Hid(L"C015", L"02", L"8&44444444"), Hid(L"C015", L"02", L"8&55555555")};
    FakeSink sink;
    EXPECT_EQ(Search(Video(L"c015", L"8&55555555"), list, sink), 1);
    EXPECT_EQ(sink.commandOpens, std::vector<std::wstring>{list.items[2].path});
    EXPECT_EQ(sink.frameReadyOpens, std::vector<std::wstring>{list.items[0].path});
    EXPECT_EQ(sink.overlappedEvents, 1);
    EXPECT_EQ(sink.handshakeEvents, 1);
}

TEST(Search, TwoInterfaceCameraWithOneInterfaceOrAnUnreadableParentBindsNothing) {
    FakeList list;
    list.items = {Hid(L"C009", L"02", L"8&11111111")};
    FakeSink sink;
    EXPECT_EQ(Search(Video(L"c009", L"8&11111111"), list, sink), 0);
    EXPECT_EQ(sink.commandOpens.size(), 1u);  // stays open until the release

    // The second camera's frame-ready interface, whose parent cannot be read, is not taken for
    // the first camera's command interface a second time.
    FakeInterface other = Hid(L"C009", L"03", L"8&22222222");
    other.parent.reset();
    list.items = {Hid(L"C009", L"02", L"8&11111111"), other};
    FakeSink sink2;
    EXPECT_EQ(Search(Video(L"c009", L"8&11111111"), list, sink2), 0);
    EXPECT_EQ(sink2.commandOpens.size(), 1u);
    EXPECT_TRUE(sink2.frameReadyOpens.empty());
}

TEST(Search, FailuresToOpenOrAllocateEndTheBindingWithZero) {
    for (const wchar_t* pid : {L"C00A", L"C009"}) {
        FakeList list;
        list.items = {Hid(pid, L"02", L"6&11111111"), Hid(pid, L"03", L"6&11111111")};
        FakeSink sink;
        sink.openFails = true;
        EXPECT_EQ(Search(Video(pid, L"6&11111111"), list, sink), 0);
        EXPECT_EQ(sink.commandOpens.size(), 1u);
        EXPECT_EQ(sink.overlappedEvents, 0);

        FakeSink events;
        events.eventFails = true;
        EXPECT_EQ(Search(Video(pid, L"6&11111111"), list, events), 0);

        FakeSink none;
        list.hardwareIdAllocationFails = true;
        EXPECT_EQ(Search(Video(pid, L"6&11111111"), list, none), 0);
        EXPECT_TRUE(none.commandOpens.empty());
    }
}

}  // namespace
