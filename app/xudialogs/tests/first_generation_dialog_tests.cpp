// The first camera generation's small dialogs: Azurite (types 2 and 3, master and trigger mode
// buttons) and Zoisite (type 18, firmware only), in process on their generated templates with
// hidctl's generated fakes; expected calls written from the dialogs' control lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"

namespace {

using namespace xudialogs;
using Log = std::vector<std::string>;

using FirstGenerationDialogs = ModelDialogTest;

TEST_F(FirstGenerationDialogs, EachButtonSendsItsExport) {
    const struct {
        int type, control;
        const char* call;
    } cases[] = {
        {2, 1083, "EnableMasterMode()"}, {2, 1084, "EnableTriggerMode()"}, {2, 1085, "ReadFirmwareVersion()"},
        {3, 1083, "EnableMasterMode()"}, {3, 1084, "EnableTriggerMode()"}, {18, 1223, "ReadFirmwareVersion()"},
    };
    for (int result : {1, 0}) {
        ostrel_fakes::Serve("EnableMasterMode", result);
        ostrel_fakes::Serve("EnableTriggerMode", result);
        for (const auto& c : cases) {
            Open(c.type);
            EXPECT_TRUE(ostrel_fakes::Log().empty()) << "no reader: type " << c.type;
            dialog_test::Command(m_dialog, c.control, BN_CLICKED);
            EXPECT_EQ(ostrel_fakes::Log(), Log{c.call}) << c.type << " " << c.control;
            EXPECT_TRUE(m_prompts.messages.empty());  // failures are only logged
            ostrel_fakes::ClearLog();
        }
    }
}

TEST_F(FirstGenerationDialogs, FirmwareBoxesAndTips) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {3, 1, 0, 9});
    m_host.serial = L"S9";
    const struct {
        int type, button, tips;
    } cases[] = {{2, 1085, 3}, {3, 1085, 3}, {18, 1223, 0}};
    for (const auto& c : cases) {
        Open(c.type);
        EXPECT_EQ(dialog_test::TipCount(m_dialog), c.tips) << c.type;
        EXPECT_EQ(g_hExtensionUnitDlg, m_dialog);
        m_prompts.messages.clear();
        dialog_test::Command(m_dialog, c.button, BN_CLICKED);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, L"   Firmware Version = 3.1.0.9\n      Serial Number = S9");
        EXPECT_EQ(m_prompts.messages[0].owner, m_dialog);
    }
}

}  // namespace
