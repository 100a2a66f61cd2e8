// The auto-focus dialog (166) of the Xenotime, Zircon and Basalt cameras, in-process on the
// program's template with the fakes of hidctl's exports. The expected calls are written from the
// product's control table ("X" stands for the model's name), not from the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "fake_camera.h"
#include "ostrel_fakes/fake_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;
using namespace dialog_test;
using Log = std::vector<std::string>;

enum : int {
    kSceneNormal = 1710, kSceneDocument = 1711, kEffectNormal = 1712, kSketch = 1716,
    kDenoise = 1426, kDenoiseValue = 1428, kContinuous = 1383, kOneShot = 1390, kTrigger = 1440,
    kAfCentered = 1433, kAfManual = 1434, kAfSizeLabel = 1436, kAfSize = 1441,
    kAeFull = 1435, kAeManual = 1438, kAeSize = 1442, kBurst = 1444,
    kHdrOff = 1397, kHdrAuto = 1402, kHdrManual = 1511, kHdrValue = 1509, kQFactor = 1503,
    kRectEnable = 1039, kRectDisable = 1512, kRectGroup = 1513, kFlipH = 1515, kFlipV = 1517,
    kMaster = 1518, kStreamTrigger = 1519, kFaceOn = 1558, kFaceOff = 1399, kFaceEmbed = 1571, kFaceOverlay = 1572,
    kSmileOn = 1510, kSmileOff = 1035, kSmileEmbed = 1570, kExposureEdit = 1062, kExposureSet = 1213,
    kStatus = 1573, kFrameRate = 1565, kAfmOff = 1381, kAfmAuto = 2042, kAfmManual = 2043, kAfmFrequency = 2045,
    kFirmware = 1445, kRestore = 1224,
};

struct Model {
    int type;
    std::string name;
    std::string rectangle;  // the focus-rectangle exports' suffix
    bool antiFlicker;
};
const Model kModels[] = {{11, "Xenotime", "", true}, {25, "Zircon", "Zircon", false}, {33, "Basalt", "Basalt", true}};

// "SetQFactorX(50)" for the model: X becomes its name.
std::string For(const Model& m, std::string call) {
    const size_t x = call.find("X(");
    if (x != std::string::npos) call.replace(x, 1, m.name);
    return call;
}

struct ActionCase {
    const char* what;
    std::function<void(HWND)> act;
    Log calls;  // with X for the model's name
};

const ActionCase kCommon[] = {
    {"scene Document", [](HWND d) { Click(d, kSceneDocument); }, {"SetSceneModeX(12)"}},
    {"scene Normal", [](HWND d) { Click(d, kSceneNormal); }, {"SetSceneModeX(1)"}},
    {"effect Normal", [](HWND d) { Click(d, kEffectNormal); }, {"SetEffectsModeX(1)"}},
    {"Sketch", [](HWND d) { Click(d, kSketch); }, {"SetEffectsModeX(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {2, 15}; Drag(d, kDenoise, p, 2); }, {"SetDenoiseValueX(15)"}},
    {"Continuous", [](HWND d) { Click(d, kContinuous); }, {"SetAFModeX(1)"}},
    {"One - Shot", [](HWND d) { Click(d, kOneShot); }, {"SetAFModeX(2)"}},
    {"Trigger", [](HWND d) { Command(d, kTrigger, BN_CLICKED); }, {"SetAFModeX(2)"}},
    {"AF Centered sends the AF size", [](HWND d) { Click(d, kAfCentered); }, {"SetAFRoiModeX(1,0,0,1)"}},
    {"AF Manual", [](HWND d) { Click(d, kAfManual); }, {"SetAFRoiModeX(2,0,0,1)"}},
    {"AF size 3", [](HWND d) { Choose(d, kAfSize, 2); }, {"SetAFRoiModeX(2,0,0,3)"}},
    {"AE Full sends the AE size", [](HWND d) { Click(d, kAeFull); }, {"SetExpRoiModeX(1,0,0,1)"}},
    {"AE Manual", [](HWND d) { Click(d, kAeManual); }, {"SetExpRoiModeX(2,0,0,1)"}},
    {"AE size 8", [](HWND d) { Choose(d, kAeSize, 7); }, {"SetExpRoiModeX(2,0,0,8)"}},
    {"burst 4", [](HWND d) { Choose(d, kBurst, 3); }, {"SetBurstLengthX(4)"}},
    {"HDR Off", [](HWND d) { Click(d, kHdrOff); }, {"SetiHDRModeX(1,1)"}},
    {"HDR Auto", [](HWND d) { Click(d, kHdrAuto); }, {"SetiHDRModeX(2,1)"}},
    {"HDR Manual", [](HWND d) { Click(d, kHdrManual); }, {"SetiHDRModeX(3,1)"}},
    {"HDR value 4", [](HWND d) { Choose(d, kHdrValue, 2); }, {"SetiHDRModeX(3,4)"}},
    {"Q-factor", [](HWND d) { const int p[] = {96}; Drag(d, kQFactor, p, 1); }, {"SetQFactorX(96)"}},
    {"Master", [](HWND d) { Click(d, kMaster); }, {"SetStreamModeX(0)"}},
    {"stream Trigger", [](HWND d) { Click(d, kStreamTrigger); }, {"SetStreamModeX(1)"}},
    {"face Enable", [](HWND d) { Click(d, kFaceOn); }, {"SetFaceDetectionRectX(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, kFaceOff); }, {"SetFaceDetectionRectX(0,0,0)"}},
    {"face embed", [](HWND d) { Click(d, kFaceEmbed); }, {"SetFaceDetectionRectX(1,1,0)"}},
    {"face overlay", [](HWND d) { Click(d, kFaceOverlay); }, {"SetFaceDetectionRectX(1,0,1)"}},
    {"smile Enable", [](HWND d) { Click(d, kSmileOn); }, {"SetSmileDetectionStateX(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, kSmileOff); }, {"SetSmileDetectionStateX(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, kSmileEmbed); }, {"SetSmileDetectionStateX(1,1)"}},
    {"exposure", [](HWND d) { SetDlgItemTextW(d, kExposureEdit, L"1000000"); Command(d, kExposureSet, BN_CLICKED); },
     {"SetExposureCompensationX(1000000)"}},
    {"frame rate", [](HWND d) { const int p[] = {25}; Drag(d, kFrameRate, p, 1); }, {"SetFrameRateControlValX(25)"}},
    {"firmware", [](HWND d) { Command(d, kFirmware, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

class AutoFocusDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitControls(); }
    void SetUp() override {
        ResetModelDialogStates();
        ostrel_fakes::Reset();
        g_bAFRoiManual = g_bAERoiManual = 0;
        g_uAFWindowSize = g_uAEWindowSize = 1;
        SetUserPrompts(&m_prompts);
        SetDialogHost(&m_host);
    }
    void TearDown() override {
        Close();
        SetUserPrompts(nullptr);
        SetDialogHost(nullptr);
    }
    // The model's dialog, with every Set of the model accepted.
    HWND OpenFor(const Model& m) {
        Close();
        for (const char* set : {"SetSceneModeX(", "SetEffectsModeX(", "SetDenoiseValueX(", "SetAFModeX(", "SetAFRoiModeX(",
                                "SetExpRoiModeX(", "SetBurstLengthX(", "SetiHDRModeX(", "SetQFactorX(", "SetFlipModeX(",
                                "SetStreamModeX(", "SetFaceDetectionRectX(", "SetSmileDetectionStateX(",
                                "SetExposureCompensationX(", "SetFrameRateControlValX(", "SetAntiFlickerModeX(",
                                "RestoreDefaultX("}) {
            const std::string name = For(m, set);
            ostrel_fakes::Serve(name.substr(0, name.size() - 1), 1);
        }
        ostrel_fakes::Serve("SetFocusRectangleMode" + m.rectangle, 1);
        m_host.camera = m.type;
        const DialogProcedureEntry* entry = FindDialogProcedure(m.type);
        m_dialog = Open(entry->resource, entry->procedure);
        return m_dialog;
    }
    void Close() {
        if (m_dialog) DestroyWindow(m_dialog);
        m_dialog = nullptr;
    }
    fake::Prompts m_prompts;
    fake::Host m_host;
    HWND m_dialog = nullptr;
};

TEST_F(AutoFocusDialog, EachControlSendsItsModelsExportAndCodes) {
    for (const Model& m : kModels) {
        std::vector<ActionCase> cases(std::begin(kCommon), std::end(kCommon));
        const std::string rect = "SetFocusRectangleMode" + m.rectangle;
        cases.push_back({"rectangle Enable", [](HWND d) { Click(d, kRectEnable); }, {rect + "(1)"}});
        cases.push_back({"rectangle Disable", [](HWND d) { Click(d, kRectDisable); }, {rect + "(0)"}});
        if (m.name == "Xenotime") {
            cases.push_back({"flip H on", [](HWND d) { Click(d, kFlipH); }, {"SetFlipModeX(1,0)"}});
            cases.push_back({"flip V off", [](HWND d) { CheckDlgButton(d, kFlipH, BST_CHECKED); Click(d, kFlipV, false); },
                             {"SetFlipModeX(0,1)"}});
            cases.push_back({"flip V on", [](HWND d) { Click(d, kFlipV); }, {"SetFlipModeX(1,1)"}});
        } else {
            cases.push_back({"flip H", [](HWND d) { Click(d, kFlipH); }, {"SetFlipModeX(1)"}});
            cases.push_back({"flip both", [](HWND d) { CheckDlgButton(d, kFlipH, BST_CHECKED); Click(d, kFlipV); },
                             {"SetFlipModeX(3)"}});
            cases.push_back({"flip V", [](HWND d) { Click(d, kFlipV); }, {"SetFlipModeX(2)"}});
        }
        const bool afm = m.antiFlicker;
        cases.push_back({"AFM Off", [](HWND d) { Click(d, kAfmOff); }, afm ? Log{"SetAntiFlickerModeX(3)"} : Log{}});
        cases.push_back({"AFM Auto", [](HWND d) { Click(d, kAfmAuto); }, afm ? Log{"SetAntiFlickerModeX(0)"} : Log{}});
        cases.push_back({"AFM Manual", [](HWND d) { Click(d, kAfmManual); }, afm ? Log{"SetAntiFlickerModeX(1)"} : Log{}});
        cases.push_back({"AFM 60 Hz", [](HWND d) { Choose(d, kAfmFrequency, 1); }, afm ? Log{"SetAntiFlickerModeX(2)"} : Log{}});
        // One opening per model; the cases keep the order in which the kept values they send arise
        // (the first size and HDR value until a list changes them), and boxes start unchecked.
        HWND d = OpenFor(m);
        ASSERT_TRUE(d) << m.name;
        for (const ActionCase& c : cases) {
            for (int box : {kFlipH, kFlipV, kFaceEmbed, kFaceOverlay, kSmileEmbed}) CheckDlgButton(d, box, BST_UNCHECKED);
            ostrel_fakes::ClearLog();
            c.act(d);
            Log expected;
            for (const std::string& call : c.calls) expected.push_back(For(m, call));
            EXPECT_EQ(ostrel_fakes::Log(), expected) << m.name << ": " << c.what;
        }
        EXPECT_EQ(SendDlgItemMessageW(OpenFor(m), kAfmFrequency, CB_GETCOUNT, 0, 0), afm ? 2 : 0) << m.name;
    }
}

TEST_F(AutoFocusDialog, ReaderReadsInOrderAndFillsTheControls) {
    for (const Model& m : kModels) {
        ostrel_fakes::Reset();
        const struct {
            const char* get;
            std::vector<uint32_t> values;
        } answers[] = {
            {"GetSceneModeX", {12}}, {"GetEffectsModeX", {16}}, {"GetDenoiseValueX", {7}}, {"GetAFModeX", {2}},
            {"GetAFRoiModeX", {2, 10, 20, 3}}, {"GetExpRoiModeX", {1, 0, 0, 6}}, {"GetBurstLengthX", {4}},
            {"GetiHDRModeX", {3, 2}}, {"GetQFactorX", {70}}, {"GetFlipModeX", {3, 2}}, {"GetStreamModeX", {1}},
            {"GetFaceDetectionRectX", {1, 0, 1}}, {"GetSmileDetectionStateX", {0, 1}},
            {"GetExposureCompensationX", {9000}}, {"GetFrameRateControlValX", {30}}, {"GetAntiFlickerModeX", {2}},
        };
        Log expected;
        for (const auto& a : answers) {
            std::string name = a.get;
            name.replace(name.size() - 1, 1, m.name);
            ostrel_fakes::Serve(name, 1, a.values);
            if (name.rfind("GetAntiFlickerMode", 0) == 0 && !m.antiFlicker) continue;
            expected.push_back(name + "()");
            if (name.rfind("GetQFactor", 0) == 0) {
                ostrel_fakes::Serve("GetFocusRectangleMode" + m.rectangle, 1, {1});
                expected.push_back("GetFocusRectangleMode" + m.rectangle + "()");
            }
        }
        HWND d = OpenFor(m);
        EXPECT_EQ(ostrel_fakes::Log(), expected) << m.name;
        EXPECT_TRUE(Checked(d, kSceneDocument));
        EXPECT_TRUE(Checked(d, kSketch));
        EXPECT_EQ(Text(d, kDenoiseValue), L"7");
        EXPECT_TRUE(Checked(d, kOneShot));
        EXPECT_TRUE(Enabled(d, kTrigger));
        EXPECT_TRUE(Checked(d, kAfManual));
        EXPECT_EQ(ListText(d, kAfSize), L"3");
        EXPECT_EQ(g_uAFWindowSize, 3);
        EXPECT_EQ(g_bAFRoiManual, 1);
        EXPECT_TRUE(Checked(d, kAeFull));
        EXPECT_EQ(g_uAEWindowSize, 6);
        EXPECT_EQ(ListText(d, kBurst), L"4");
        EXPECT_TRUE(Checked(d, kHdrManual));
        EXPECT_EQ(ListText(d, kHdrValue), L"2");
        EXPECT_TRUE(Checked(d, kRectEnable));
        EXPECT_TRUE(Checked(d, kStreamTrigger));
        EXPECT_TRUE(Checked(d, kFaceOn));
        EXPECT_TRUE(Checked(d, kFaceOverlay));
        EXPECT_TRUE(Checked(d, kSmileOff));
        EXPECT_FALSE(Enabled(d, kSmileEmbed));
        EXPECT_EQ(Text(d, kExposureEdit), L"9000");
        // Xenotime answers (state 3, axis 2): both boxes; the others' code 3 checks both as well.
        EXPECT_TRUE(Checked(d, kFlipH)) << m.name;
        EXPECT_TRUE(Checked(d, kFlipV)) << m.name;
        if (m.antiFlicker) {
            EXPECT_TRUE(Checked(d, kAfmManual)) << m.name;
            EXPECT_EQ(ListText(d, kAfmFrequency), L"60 Hz") << m.name;
        }
    }
}

TEST_F(AutoFocusDialog, FocusModeThreeDisablesTheFocusArea) {
    for (const Model& m : kModels) {
        ostrel_fakes::Reset();
        ostrel_fakes::Serve("GetAFMode" + m.name, 1, {3});
        HWND d = OpenFor(m);
        for (int id : {kContinuous, kOneShot, kTrigger, kRectGroup, kRectEnable, kRectDisable})
            EXPECT_FALSE(Enabled(d, id)) << m.name << " " << id;
    }
}

TEST_F(AutoFocusDialog, XenotimeManualFocusRoiLeavesTheClickSizeOthersCopyIt) {
    for (const Model& m : kModels) {
        HWND d = OpenFor(m);
        Choose(d, kAfSize, 4);
        g_uAFWindowSize = 2;
        Click(d, kAfManual);
        EXPECT_EQ(g_uAFWindowSize, m.name == "Xenotime" ? 2 : 5) << m.name;
        EXPECT_EQ(g_bAFRoiManual, 1);
        EXPECT_TRUE(Enabled(d, kAfSizeLabel));
    }
}

TEST_F(AutoFocusDialog, NoticesNameTheModelsDocuments) {
    for (const Model& m : kModels) {
        m_prompts.messages.clear();
        HWND d = OpenFor(m);
        Click(d, kStreamTrigger);
        Click(d, kFaceEmbed);
        Click(d, kSmileEmbed);
        ASSERT_EQ(m_prompts.messages.size(), 3u) << m.name;
        const std::wstring doc = m.name == "Basalt" ? L"Basalt" : L"Xenotime";
        EXPECT_EQ(m_prompts.messages[0].text, L"Frames will be out only when external hardware pulses are given to PIN 5 "
                                              L"of CN3. Refer the document Vantor_" + doc + L"_Trigger_Mode for more information");
        EXPECT_EQ(m_prompts.messages[1].text, L"The last part of the frame will be replaced by face data.\r\n Refer "
                                              L"document Vantor_" + doc + L"_Face_and_Smile_Detection for more information.");
        EXPECT_EQ(m_prompts.messages[2].text, L"The last part of the frame will be replaced by smile data.\r\n Refer "
                                              L"document Vantor_" + doc + L"_Face_and_Smile_Detection for more information.");
        EXPECT_EQ(m_prompts.messages[0].owner, d);
        // A refused trigger shows no notice.
        ostrel_fakes::Serve("SetStreamMode" + m.name, 0);
        Click(d, kStreamTrigger);
        EXPECT_EQ(m_prompts.messages.size(), 3u);
    }
}

TEST_F(AutoFocusDialog, RestoreReadsAgainAndSelectsTheFirstEntries) {
    for (const Model& m : kModels) {
        HWND d = OpenFor(m);
        Choose(d, kAfSize, 3);
        Choose(d, kAeSize, 3);
        Choose(d, kHdrValue, 3);
        SetDlgItemTextW(d, kStatus, L"Success");
        ostrel_fakes::ClearLog();
        Command(d, kRestore, BN_CLICKED);
        ASSERT_FALSE(ostrel_fakes::Log().empty());
        EXPECT_EQ(ostrel_fakes::Log().front(), "RestoreDefault" + m.name + "()");
        EXPECT_EQ(ostrel_fakes::Log()[1], "GetSceneMode" + m.name + "()");
        EXPECT_EQ(ListText(d, kAfSize), L"1") << m.name;
        EXPECT_EQ(ListText(d, kAeSize), L"1");
        EXPECT_EQ(ListText(d, kHdrValue), L"1");
        EXPECT_EQ(Text(d, kStatus), L"");
        EXPECT_TRUE(m_prompts.messages.empty());
    }
}

TEST_F(AutoFocusDialog, TipsOfEachCameraType) {
    for (const Model& m : kModels) {
        OpenFor(m);
        EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), 43) << m.name;
    }
}

}  // namespace
