// The extension-unit cameras' dialogs against the shipped xuctl.dll: each opens and closes with
// no camera bound, and the Sodalite dialog runs end to end over the simulated extension unit, so
// the dialog, the library and the unit agree on every byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "fakes/fake_devices.h"
#include "fakes/simulated_unit.h"
#include "xuctl.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using namespace xudialogs;
using xuctl_test::FakeDevice;
using xuctl_test::FakeVideoDevices;
using xuctl_test::SimulatedUnit;

// The procedure ClosingProc forwards to. A DLGPROC carries no context of its own, so the test sets
// this before it opens each dialog.
DLGPROC g_inner = nullptr;

INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted, not sent: the close waits in the queue until WM_INITDIALOG has been handled, then
    // ends the modal loop without a user.
    if (message == WM_INITDIALOG) PostMessageW(dialog, WM_CLOSE, 0, 0);
    return g_inner(dialog, message, wParam, lParam);
}

class XuctlDialogsLinked : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dialog_test::InitControls(); }
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        SetUserPrompts(&m_prompts);
        // The replacement pause returns at once, so the tests don't wait in real time.
        SetRutilePause([](DWORD) {});
        DeinitExtUnit();
    }
    void TearDown() override {
        // The library lets go of its device while COM is still initialised on this thread. The
        // prompts hook is cleared too, since it points into this fixture, which is about to be
        // destroyed.
        DeinitExtUnit();
        SetUserPrompts(nullptr);
        SetRutilePause(nullptr);
        g_hExtensionUnitDlg = nullptr;
        CoUninitialize();
    }
    fake::Prompts m_prompts;
};

TEST_F(XuctlDialogsLinked, EachDialogOpensAndClosesWithoutACamera) {
    const struct {
        int resource;
        DLGPROC procedure;
    } dialogs[] = {{1939, ExtensionUnitProcMarcasite},
                   {1939, ExtensionUnitProcCinnabar},
                   {204, ExtensionUnitProcPrehnite},
                   {208, ExtensionUnitProcRhyolite},
                   {1934, ExtensionUnitProcRutile},
                   {1932, ExtensionUnitProcDovran}};
    for (const auto& d : dialogs) {
        g_inner = d.procedure;
        // DialogBoxParamW returns what the procedure gave EndDialog, or -1 when the dialog can't
        // be created, so IDOK proves both the opening and the closing.
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(d.resource), nullptr, ClosingProc, 0), IDOK)
            << d.resource;
    }
    EXPECT_TRUE(m_prompts.messages.empty());
}

// The sensor writes (address, value) the unit received since `from`.
std::vector<std::pair<uint16_t, uint8_t>> SensorWrites(const SimulatedUnit& unit, size_t from) {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const xuctl_test::LoggedRequest& r : unit.Since(from, 0x10000002)) {
        // The size is tested before the bytes are indexed. The address is stored low byte first:
        // 0x28 in byte 3 and 0x30 in byte 4 give 0x3028, and byte 6 holds the value.
        if (r.id == 16 && r.sent.size() == 9 && r.sent[0] == 0x79)
            writes.emplace_back(static_cast<uint16_t>(r.sent[3] | (r.sent[4] << 8)), r.sent[6]);
    }
    return writes;
}

TEST_F(XuctlDialogsLinked, TheSodaliteDialogDrivesTheUnitThroughTheLibrary) {
    FakeVideoDevices devices;
    SimulatedUnit* unit = new SimulatedUnit();
    FakeDevice device;
    device.path = L"\\\\?\\usb#vid_2e7c&pid_c023&mi_00#7&22bb&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    device.unit = unit;
    devices.devices.push_back(device);
    // The init function takes a writable buffer, so it gets a copy of the path.
    std::wstring path = device.path;
    ASSERT_EQ(InitExtensionUnitMarcasite(&path[0]), 1);

    // These values must be in place before the dialog opens, because the checks that follow expect
    // its controls to show them already.
    unit->sensor[0x3029] = 0x70;  // focus status register: manual mode
    unit->sensor[0x3028] = 0x42;  // lens position
    unit->sensor[0x300A] = 0x56;
    unit->sensor[0x300B] = 0x40;
    unit->keyStatus = 0x02;       // the DIO input is high
    HWND d = dialog_test::Open(1939, ExtensionUnitProcMarcasite);
    ASSERT_TRUE(d);
    EXPECT_TRUE(dialog_test::Checked(d, 2295));
    // 66 is the lens position 0x42 in decimal.
    EXPECT_EQ(dialog_test::Text(d, 2283), L"66");
    EXPECT_EQ(dialog_test::Text(d, 2290), L"High");
    EXPECT_EQ(dialog_test::Text(d, 2291), L"Low");

    // Remembering the log's length limits the next comparison to the requests this action causes,
    // leaving out those from opening the dialog.
    size_t from = unit->log.size();
    const int positions[] = {100, 200};
    dialog_test::Drag(d, 2284, positions, 2);
    // Of the two drag positions only the last, 200, reaches the sensor; 100 causes no write.
    EXPECT_EQ(SensorWrites(*unit, from),
              (std::vector<std::pair<uint16_t, uint8_t>>{{0x3027, 0}, {0x3028, 200}, {0x3023, 1}, {0x3022, 0x1A}}));

    from = unit->log.size();
    dialog_test::Click(d, 2294);  // single-trigger auto focus
    EXPECT_EQ(SensorWrites(*unit, from), (std::vector<std::pair<uint16_t, uint8_t>>{{0x3023, 1}, {0x3022, 3}}));

    dialog_test::Command(d, 1411, BN_CLICKED);
    dialog_test::Command(d, 1412, BN_CLICKED);
    // The second write clears bit 0x02 and leaves 0x20 as it was, so switching one output must not
    // disturb the other bits.
    EXPECT_EQ(unit->outputWrites, (std::vector<uint8_t>{0x22, 0x20}));

    dialog_test::Command(d, 1554, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    // The two ID registers are joined with 0x300A as the high byte: 0x5640 is 22080.
    EXPECT_EQ(m_prompts.messages[0].text, L"Sensor ID :  22080");
    EXPECT_EQ(m_prompts.messages[0].title, L"Marcasite_USB");

    // The window goes first, then the library's binding, and the test gives up its own reference
    // last because it reads the unit's log until here.
    DestroyWindow(d);
    EXPECT_EQ(DeinitExtUnit(), 1);
    unit->Release();
}

}  // namespace
