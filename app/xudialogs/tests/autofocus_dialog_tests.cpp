// The auto-focus dialogs of the Xenotime, Zircon and Basalt cameras (166) and of the Orpiment
// camera (207, the same design under other control IDs), in-process on the program's templates
// with the fakes of hidctl's exports. The expected calls are written from the product's control
// table ("X" stands for the model's name), not from the data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/engine.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;
using namespace dialog_test;

// The tests name controls by the IDs of dialog 166. Id() has to be applied to each before it
// reaches a window, because one model's dialog numbers the same controls differently.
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

// The Orpiment control that does what a control of dialog 166 does.
const std::map<int, int> kOrpimentIds = {
    {1710, 2392}, {1711, 2393}, {1518, 2395}, {1519, 2396}, {1433, 2398}, {1434, 2399}, {1436, 2400}, {1441, 2401},
    {1435, 2404}, {1438, 2405}, {1439, 2406}, {1442, 2407}, {1426, 2408}, {1428, 2465}, {1503, 2411}, {1506, 2466},
    {1712, 2424}, {1713, 2459}, {1714, 2425}, {1715, 2426}, {1716, 2427}, {1383, 2429}, {1390, 2430}, {1440, 2431},
    {1513, 2432}, {1039, 2434}, {1512, 2435}, {1397, 2443}, {1402, 2444}, {1511, 2445}, {1507, 2446}, {1509, 2447},
    {1443, 2436}, {1444, 2437}, {1515, 2418}, {1517, 2419}, {1558, 2413}, {1399, 2414}, {1571, 2416}, {1572, 2415},
    {1510, 2439}, {1035, 2440}, {1570, 2441}, {1562, 2453}, {1062, 2454}, {1213, 2456}, {1573, 1573}, {1565, 2421},
    {1569, 2468}, {1381, 2442}, {2042, 2452}, {2043, 2449}, {2044, 2450}, {2045, 2451}, {1445, 2422}, {1224, 2457},
};

// What sets one camera apart from the next in these tests: type selects the dialog to open, name
// ends the names of its exports, antiFlicker tells whether its anti-flicker controls send
// anything, and tips is the number of tips expected after opening.
struct Model {
    int type;
    std::string name;
    std::string rectangle;  // the focus-rectangle exports' suffix
    bool antiFlicker;
    const std::map<int, int>* ids;  // null: dialog 166's own IDs
    int tips;
};
// The order matters: g_model starts at the first entry, and the reconnect test takes its model by
// index 3. The first entry's empty rectangle suffix means that its focus-rectangle exports carry
// no model name, unlike its other exports.
const Model kModels[] = {{11, "Xenotime", "", true, nullptr, 43},
                         {25, "Zircon", "Zircon", false, nullptr, 43},
                         {33, "Basalt", "Basalt", true, nullptr, 43},
                         {42, "Orpiment", "Orpiment", true, &kOrpimentIds, 44}};

// The dialog under test's control for a control of dialog 166.
const Model* g_model = &kModels[0];
// The case actions capture nothing, so they learn the model through g_model, which OpenFor sets.
// at() throws for an ID the map lacks, so a forgotten control stops the test instead of addressing
// a wrong window.
int Id(int id) { return g_model->ids ? g_model->ids->at(id) : id; }

// "SetQFactorX(50)" for the model: X becomes its name.
std::string For(const Model& m, std::string call) {
    // The search includes the parenthesis, so only an X that ends the export's name is replaced. A
    // call without one, such as "ReadFirmwareVersion()", comes back unchanged.
    const size_t x = call.find("X(");
    if (x != std::string::npos) call.replace(x, 1, m.name);
    return call;
}

// Each case lists all the calls its action may cause, as the whole log is compared. Choose takes a
// zero-based index: index 2 of the AF sizes sends 3, and index 2 of the HDR values sends 4. Cases
// build on earlier ones: the focus modes send size 1 because no size was chosen yet, and the HDR
// modes send value 1 for the same reason. The de-noise drag passes 2 and ends at 15, and only the
// end is sent.
const ActionCase kCommon[] = {
    {"scene Document", [](HWND d) { Click(d, Id(kSceneDocument)); }, {"SetSceneModeX(12)"}},
    {"scene Normal", [](HWND d) { Click(d, Id(kSceneNormal)); }, {"SetSceneModeX(1)"}},
    {"effect Normal", [](HWND d) { Click(d, Id(kEffectNormal)); }, {"SetEffectsModeX(1)"}},
    {"Sketch", [](HWND d) { Click(d, Id(kSketch)); }, {"SetEffectsModeX(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {2, 15}; Drag(d, Id(kDenoise), p, 2); }, {"SetDenoiseValueX(15)"}},
    {"Continuous", [](HWND d) { Click(d, Id(kContinuous)); }, {"SetAFModeX(1)"}},
    {"One - Shot", [](HWND d) { Click(d, Id(kOneShot)); }, {"SetAFModeX(2)"}},
    {"Trigger", [](HWND d) { Command(d, Id(kTrigger), BN_CLICKED); }, {"SetAFModeX(2)"}},
    {"AF Centered sends the AF size", [](HWND d) { Click(d, Id(kAfCentered)); }, {"SetAFRoiModeX(1,0,0,1)"}},
    {"AF Manual", [](HWND d) { Click(d, Id(kAfManual)); }, {"SetAFRoiModeX(2,0,0,1)"}},
    {"AF size 3", [](HWND d) { Choose(d, Id(kAfSize), 2); }, {"SetAFRoiModeX(2,0,0,3)"}},
    {"AE Full sends the AE size", [](HWND d) { Click(d, Id(kAeFull)); }, {"SetExpRoiModeX(1,0,0,1)"}},
    {"AE Manual", [](HWND d) { Click(d, Id(kAeManual)); }, {"SetExpRoiModeX(2,0,0,1)"}},
    {"AE size 8", [](HWND d) { Choose(d, Id(kAeSize), 7); }, {"SetExpRoiModeX(2,0,0,8)"}},
    {"burst 4", [](HWND d) { Choose(d, Id(kBurst), 3); }, {"SetBurstLengthX(4)"}},
    {"HDR Off", [](HWND d) { Click(d, Id(kHdrOff)); }, {"SetiHDRModeX(1,1)"}},
    {"HDR Auto", [](HWND d) { Click(d, Id(kHdrAuto)); }, {"SetiHDRModeX(2,1)"}},
    {"HDR Manual", [](HWND d) { Click(d, Id(kHdrManual)); }, {"SetiHDRModeX(3,1)"}},
    {"HDR value 4", [](HWND d) { Choose(d, Id(kHdrValue), 2); }, {"SetiHDRModeX(3,4)"}},
    {"Q-factor", [](HWND d) { const int p[] = {96}; Drag(d, Id(kQFactor), p, 1); }, {"SetQFactorX(96)"}},
    {"Master", [](HWND d) { Click(d, Id(kMaster)); }, {"SetStreamModeX(0)"}},
    {"stream Trigger", [](HWND d) { Click(d, Id(kStreamTrigger)); }, {"SetStreamModeX(1)"}},
    {"face Enable", [](HWND d) { Click(d, Id(kFaceOn)); }, {"SetFaceDetectionRectX(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, Id(kFaceOff)); }, {"SetFaceDetectionRectX(0,0,0)"}},
    {"face embed", [](HWND d) { Click(d, Id(kFaceEmbed)); }, {"SetFaceDetectionRectX(1,1,0)"}},
    {"face overlay", [](HWND d) { Click(d, Id(kFaceOverlay)); }, {"SetFaceDetectionRectX(1,0,1)"}},
    {"smile Enable", [](HWND d) { Click(d, Id(kSmileOn)); }, {"SetSmileDetectionStateX(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, Id(kSmileOff)); }, {"SetSmileDetectionStateX(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, Id(kSmileEmbed)); }, {"SetSmileDetectionStateX(1,1)"}},
    {"exposure", [](HWND d) { SetDlgItemTextW(d, Id(kExposureEdit), L"1000000"); Command(d, Id(kExposureSet), BN_CLICKED); },
     {"SetExposureCompensationX(1000000)"}},
    {"frame rate", [](HWND d) { const int p[] = {25}; Drag(d, Id(kFrameRate), p, 1); }, {"SetFrameRateControlValX(25)"}},
    {"firmware", [](HWND d) { Command(d, Id(kFirmware), BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

class AutoFocusDialog : public ModelDialogTest {
protected:
    // The model's dialog, with every Set of the model accepted.
    HWND OpenFor(const Model& m) {
        // Comes before the opening, since each Id() call of the test, and of the lambdas it runs,
        // looks the control up through this pointer.
        g_model = &m;
        // The names keep their opening parenthesis because For() looks for "X("; the substr below
        // drops it again before the name is served.
        for (const char* set : {"SetSceneModeX(", "SetEffectsModeX(", "SetDenoiseValueX(", "SetAFModeX(", "SetAFRoiModeX(",
                                "SetExpRoiModeX(", "SetBurstLengthX(", "SetiHDRModeX(", "SetQFactorX(", "SetFlipModeX(",
                                "SetStreamModeX(", "SetFaceDetectionRectX(", "SetSmileDetectionStateX(",
                                "SetExposureCompensationX(", "SetFrameRateControlValX(", "SetAntiFlickerModeX(",
                                "RestoreDefaultX("}) {
            const std::string name = For(m, set);
            ostrel_fakes::Serve(name.substr(0, name.size() - 1), 1);
        }
        // Served apart from the others because its suffix is the rectangle field, which is empty
        // for the first model, and not the name.
        ostrel_fakes::Serve("SetFocusRectangleMode" + m.rectangle, 1);
        return OpenType(m.type);
    }
};

// Runs each action against the open dialog with an empty log and compares the whole log
// afterwards, so an extra call, a missing one or a different order fails as much as a wrong code.
TEST_F(AutoFocusDialog, EachControlSendsItsModelsExportAndCodes) {
    for (const Model& m : kModels) {
        std::vector<ActionCase> cases(std::begin(kCommon), std::end(kCommon));
        // The rectangle cases are built here because their suffix follows another rule than the X
        // that For() replaces. The finished name holds no "X(", so For() later passes it through
        // unchanged.
        const std::string rect = "SetFocusRectangleMode" + m.rectangle;
        cases.push_back({"rectangle Enable", [](HWND d) { Click(d, Id(kRectEnable)); }, {rect + "(1)"}});
        cases.push_back({"rectangle Disable", [](HWND d) { Click(d, Id(kRectDisable)); }, {rect + "(0)"}});
        // The first model's flip export takes a state and an axis: 1,0 turns the horizontal flip
        // on, 0,1 turns the vertical one off, and 1,1 turns it on. The other models take one code
        // for both boxes: 1 for horizontal, 2 for vertical, 3 for the two together.
        if (m.name == "Xenotime") {
            cases.push_back({"flip H on", [](HWND d) { Click(d, Id(kFlipH)); }, {"SetFlipModeX(1,0)"}});
            // CheckDlgButton sets a mark without sending a command, so the horizontal box is
            // prepared unseen and only the click on the vertical one reaches the log.
            cases.push_back({"flip V off", [](HWND d) { CheckDlgButton(d, Id(kFlipH), BST_CHECKED); Click(d, Id(kFlipV), false); },
                             {"SetFlipModeX(0,1)"}});
            cases.push_back({"flip V on", [](HWND d) { Click(d, Id(kFlipV)); }, {"SetFlipModeX(1,1)"}});
        } else {
            cases.push_back({"flip H", [](HWND d) { Click(d, Id(kFlipH)); }, {"SetFlipModeX(1)"}});
            // The horizontal box is checked beforehand, so the click on the vertical one has to
            // send the combined code 3 and not 2.
            cases.push_back({"flip both", [](HWND d) { CheckDlgButton(d, Id(kFlipH), BST_CHECKED); Click(d, Id(kFlipV)); },
                             {"SetFlipModeX(3)"}});
            cases.push_back({"flip V", [](HWND d) { Click(d, Id(kFlipV)); }, {"SetFlipModeX(2)"}});
        }
        // The model without anti-flicker exports is put through the same actions, but its expected
        // log is empty: its controls must send nothing.
        const bool afm = m.antiFlicker;
        cases.push_back({"AFM Off", [](HWND d) { Click(d, Id(kAfmOff)); }, afm ? Log{"SetAntiFlickerModeX(3)"} : Log{}});
        cases.push_back({"AFM Auto", [](HWND d) { Click(d, Id(kAfmAuto)); }, afm ? Log{"SetAntiFlickerModeX(0)"} : Log{}});
        // Manual has no code of its own: it sends the one of the selected frequency, 1 for the
        // first entry. Choosing the second entry, 60 Hz, sends 2.
        cases.push_back({"AFM Manual", [](HWND d) { Click(d, Id(kAfmManual)); }, afm ? Log{"SetAntiFlickerModeX(1)"} : Log{}});
        cases.push_back({"AFM 60 Hz", [](HWND d) { Choose(d, Id(kAfmFrequency), 1); }, afm ? Log{"SetAntiFlickerModeX(2)"} : Log{}});
        // One opening per model; the cases keep the order in which the kept values they send arise
        // (the first size and HDR value until a list changes them), and boxes start unchecked.
        HWND d = OpenFor(m);
        ASSERT_TRUE(d) << m.name;
        for (const ActionCase& c : cases) {
            // Several codes depend on more than one box. A horizontal flip left checked would turn
            // the vertical case's 2 into 3, and a face embed mark left over would change the
            // overlay case's arguments from 1,0,1.
            for (int box : {kFlipH, kFlipV, kFaceEmbed, kFaceOverlay, kSmileEmbed}) CheckDlgButton(d, Id(box), BST_UNCHECKED);
            // Drops the calls of the opening and of the case before, so that the log holds this
            // action's calls alone.
            ostrel_fakes::ClearLog();
            c.act(d);
            Log expected;
            for (const std::string& call : c.calls) expected.push_back(For(m, call));
            EXPECT_EQ(ostrel_fakes::Log(), expected) << m.name << ": " << c.what;
        }
        // Opens the dialog once more to count the frequencies: two entries, or an empty list for
        // the model without anti-flicker exports.
        EXPECT_EQ(SendDlgItemMessageW(OpenFor(m), Id(kAfmFrequency), CB_GETCOUNT, 0, 0), afm ? 2 : 0) << m.name;
    }
}

// Opening the dialog has to ask for each value once and in this order, send nothing, and show the
// answers in the controls and the shared ROI values. The answers differ from the first choices in
// many places, so a control that was never filled would show.
TEST_F(AutoFocusDialog, ReaderReadsInOrderAndFillsTheControls) {
    for (const Model& m : kModels) {
        ostrel_fakes::Reset();
        // The getters stand in the order in which the dialog must call them, with the values each
        // one hands out. The focus-rectangle getter is added in the loop, because its name is
        // built differently.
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
            // Each name in the table ends in X, and that last character gives way to the model's
            // name.
            name.replace(name.size() - 1, 1, m.name);
            ostrel_fakes::Serve(name, 1, a.values);
            // The answer is already served at this point but is left out of the expected calls, so
            // a read by the model without anti-flicker exports would make the logs differ. rfind
            // with position 0 tests whether the name starts with the text.
            if (name.rfind("GetAntiFlickerMode", 0) == 0 && !m.antiFlicker) continue;
            expected.push_back(name + "()");
            // The focus rectangle is read between the Q-factor and the flip mode, so its call is
            // put into the expected log at this point.
            if (name.rfind("GetQFactor", 0) == 0) {
                ostrel_fakes::Serve("GetFocusRectangleMode" + m.rectangle, 1, {1});
                expected.push_back("GetFocusRectangleMode" + m.rectangle + "()");
            }
        }
        HWND d = OpenFor(m);
        // The comparison also proves that filling the controls sends nothing: a Set call during
        // the opening would stand in the log as well.
        EXPECT_EQ(ostrel_fakes::Log(), expected) << m.name;
        EXPECT_TRUE(Checked(d, Id(kSceneDocument)));
        EXPECT_TRUE(Checked(d, Id(kSketch)));
        EXPECT_EQ(Text(d, Id(kDenoiseValue)), L"7");
        EXPECT_TRUE(Checked(d, Id(kOneShot)));
        // Mode 2 is One - Shot, in which the trigger button can be used.
        EXPECT_TRUE(Enabled(d, Id(kTrigger)));
        EXPECT_TRUE(Checked(d, Id(kAfManual)));
        EXPECT_EQ(ListText(d, Id(kAfSize)), L"3");
        // The answer 2, 10, 20, 3 is mode, position and size. The size goes to the shared window
        // size as well as the list, and mode 2 sets the manual flag checked next.
        EXPECT_EQ(g_uAFWindowSize, 3);
        EXPECT_EQ(g_bAFRoiManual, 1);
        EXPECT_TRUE(Checked(d, Id(kAeFull)));
        // The exposure answer has mode 1, the full frame, yet its size of 6 is still taken over.
        EXPECT_EQ(g_uAEWindowSize, 6);
        EXPECT_EQ(ListText(d, Id(kBurst)), L"4");
        EXPECT_TRUE(Checked(d, Id(kHdrManual)));
        // The answer 3, 2 is mode and value. The list shows the value 2 itself; it is not an
        // index.
        EXPECT_EQ(ListText(d, Id(kHdrValue)), L"2");
        EXPECT_TRUE(Checked(d, Id(kRectEnable)));
        EXPECT_TRUE(Checked(d, Id(kStreamTrigger)));
        EXPECT_TRUE(Checked(d, Id(kFaceOn)));
        EXPECT_TRUE(Checked(d, Id(kFaceOverlay)));
        EXPECT_TRUE(Checked(d, Id(kSmileOff)));
        // The answer 0, 1 reports the detection off with embedding on. The state decides: the
        // embed box is disabled whatever the second value says.
        EXPECT_FALSE(Enabled(d, Id(kSmileEmbed)));
        EXPECT_EQ(Text(d, Id(kExposureEdit)), L"9000");
        // Xenotime answers (state 3, axis 2): both boxes; the others' code 3 checks both as well.
        EXPECT_TRUE(Checked(d, Id(kFlipH))) << m.name;
        EXPECT_TRUE(Checked(d, Id(kFlipV))) << m.name;
        if (m.antiFlicker) {
            // One code carries two facts: 2 checks the Manual radio and also selects 60 Hz in the
            // list.
            EXPECT_TRUE(Checked(d, Id(kAfmManual))) << m.name;
            EXPECT_EQ(ListText(d, Id(kAfmFrequency)), L"60 Hz") << m.name;
        }
    }
}

// A camera that reports focus mode 3 takes the focus controls away: both mode radios, the trigger
// button and the whole focus-rectangle group have to be disabled after the read.
TEST_F(AutoFocusDialog, FocusModeThreeDisablesTheFocusArea) {
    for (const Model& m : kModels) {
        ostrel_fakes::Reset();
        ostrel_fakes::Serve("GetAFMode" + m.name, 1, {3});
        HWND d = OpenFor(m);
        for (int id : {kContinuous, kOneShot, kTrigger, kRectGroup, kRectEnable, kRectDisable})
            EXPECT_FALSE(Enabled(d, Id(id))) << m.name << " " << id;
    }
}

// Tells apart the two ways the manual focus radio treats the shared window size. The models other
// than the first copy the size chosen in the list into it, while the first leaves it alone.
TEST_F(AutoFocusDialog, XenotimeManualFocusRoiLeavesTheClickSizeOthersCopyIt) {
    for (const Model& m : kModels) {
        HWND d = OpenFor(m);
        Choose(d, Id(kAfSize), 4);
        // Choosing index 4 made the size 5. Setting 2 behind the dialog's back gives the two
        // outcomes different numbers: 5 if the click copies the list's size, 2 if it does not.
        g_uAFWindowSize = 2;
        Click(d, Id(kAfManual));
        EXPECT_EQ(g_uAFWindowSize, m.name == "Xenotime" ? 2 : 5) << m.name;
        EXPECT_EQ(g_bAFRoiManual, 1);
        EXPECT_TRUE(Enabled(d, Id(kAfSizeLabel)));
    }
}

// Three choices warn the user with a box that names a document. The test compares the full texts,
// so a change of wording, line break or document name has to be made here too.
TEST_F(AutoFocusDialog, NoticesNameTheModelsDocuments) {
    for (const Model& m : kModels) {
        // The recorded boxes would otherwise add up over the models, and the count of three below
        // holds for one model only.
        m_prompts.messages.clear();
        HWND d = OpenFor(m);
        Click(d, Id(kStreamTrigger));
        Click(d, Id(kFaceEmbed));
        Click(d, Id(kSmileEmbed));
        ASSERT_EQ(m_prompts.messages.size(), 3u) << m.name;
        // Two models have documents of their own; the second model shares those of the first, so
        // its name does not occur in its notices.
        const std::wstring doc = m.name == "Basalt" ? L"Basalt" : m.name == "Orpiment" ? L"Orpiment" : L"Xenotime";
        EXPECT_EQ(m_prompts.messages[0].text, L"Frames will be out only when external hardware pulses are given to PIN 5 "
                                              L"of CN3. Refer the document Vantor_" + doc + L"_Trigger_Mode for more information");
        EXPECT_EQ(m_prompts.messages[1].text, L"The last part of the frame will be replaced by face data.\r\n Refer "
                                              L"document Vantor_" + doc + L"_Face_and_Smile_Detection for more information.");
        EXPECT_EQ(m_prompts.messages[2].text, L"The last part of the frame will be replaced by smile data.\r\n Refer "
                                              L"document Vantor_" + doc + L"_Face_and_Smile_Detection for more information.");
        // The box belongs to the dialog, so the dialog cannot be used until the notice is closed.
        EXPECT_EQ(m_prompts.messages[0].owner, d);
        // A refused trigger shows no notice.
        ostrel_fakes::Serve("SetStreamMode" + m.name, 0);
        Click(d, Id(kStreamTrigger));
        EXPECT_EQ(m_prompts.messages.size(), 3u);
    }
}

// The lists are moved off their first entries and the status text is filled beforehand, so that
// the restore has something to undo. It must send the restore first, then read the camera again,
// and show no box.
TEST_F(AutoFocusDialog, RestoreReadsAgainAndSelectsTheFirstEntries) {
    for (const Model& m : kModels) {
        HWND d = OpenFor(m);
        Choose(d, Id(kAfSize), 3);
        Choose(d, Id(kAeSize), 3);
        Choose(d, Id(kHdrValue), 3);
        SetDlgItemTextW(d, Id(kStatus), L"Success");
        ostrel_fakes::ClearLog();
        Command(d, Id(kRestore), BN_CLICKED);
        ASSERT_FALSE(ostrel_fakes::Log().empty());
        // The restore has to come before the first getter of the re-read, or the controls would
        // show the values from before it.
        EXPECT_EQ(ostrel_fakes::Log().front(), "RestoreDefault" + m.name + "()");
        EXPECT_EQ(ostrel_fakes::Log()[1], "GetSceneMode" + m.name + "()");
        // Each list stood at index 3 before the restore; the text "1" belongs to the first entry
        // of all three.
        EXPECT_EQ(ListText(d, Id(kAfSize)), L"1") << m.name;
        EXPECT_EQ(ListText(d, Id(kAeSize)), L"1");
        EXPECT_EQ(ListText(d, Id(kHdrValue)), L"1");
        EXPECT_EQ(Text(d, Id(kStatus)), L"");
        EXPECT_TRUE(m_prompts.messages.empty());
    }
}

// Orpiment: manual ROIs send the last preview click; the first manual choice after the camera was
// unplugged restores the camera first and sends position 0, 0.
TEST_F(AutoFocusDialog, OrpimentSendsTheClickAndRestoresOnceAfterReconnect) {
    // The model is taken by position, so a reordering of kModels has to change this index.
    const Model& orpiment = kModels[3];
    // Stands in for a click on the preview. The values are process-wide, and they differ from 0 so
    // that a sent click can be told from a reset position.
    g_uRoiClickX = 120;
    g_uRoiClickY = 33;
    HWND d = OpenFor(orpiment);
    ostrel_fakes::ClearLog();
    Click(d, Id(kAeManual));
    Choose(d, Id(kAeSize), 3);
    // Both sends carry the click at 120, 33. The first has size 1, as none was chosen yet, and the
    // second has 4, the size at index 3.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"SetExpRoiModeOrpiment(2,120,33,1)", "SetExpRoiModeOrpiment(2,120,33,4)"}));

    // Plays the unplugging of the camera. The next opening clears the flag, but the restore itself
    // waits for the first manual choice, as the log further down shows.
    g_bOrpimentRemoved = 1;
    d = OpenFor(orpiment);
    EXPECT_EQ(g_bOrpimentRemoved, 0);
    // Gives the restore a visible effect: the rectangle radios must change from Enable to Disable,
    // and the status text set next must disappear.
    CheckDlgButton(d, Id(kRectEnable), BST_CHECKED);
    // kStatus is used without Id() because the map gives it the same number in both dialogs.
    SetDlgItemTextW(d, kStatus, L"Success");
    ostrel_fakes::ClearLog();
    Click(d, Id(kAfManual));
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefaultOrpiment()", "SetAFRoiModeOrpiment(2,0,0,1)"}));
    EXPECT_TRUE(Checked(d, Id(kRectDisable)));
    EXPECT_FALSE(Checked(d, Id(kRectEnable)));
    EXPECT_EQ(ListText(d, Id(kAeSize)), L"1");
    EXPECT_EQ(Text(d, kStatus), L"");
    ostrel_fakes::ClearLog();
    Click(d, Id(kAfManual));
    // The second click restores nothing more and sends 120, 33 again: position 0, 0 applied to
    // that one send, and the stored click was left as it was.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetAFRoiModeOrpiment(2,120,33,1)"});
    // The exposure ROI had its own pending restore; it leaves the focus window alone. It sends the
    // size it kept (4), then shows the first entry again, whose size the next choice sends.
    CheckDlgButton(d, Id(kRectEnable), BST_CHECKED);
    ostrel_fakes::ClearLog();
    Click(d, Id(kAeManual));
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefaultOrpiment()", "SetExpRoiModeOrpiment(2,0,0,4)"}));
    EXPECT_TRUE(Checked(d, Id(kRectEnable)));
    EXPECT_EQ(ListText(d, Id(kAeSize)), L"1");
    // The click position outlives the dialog and this test. Other tests expect manual ROIs to send
    // 0, 0, so it is put back.
    g_uRoiClickX = g_uRoiClickY = 0;
}

// The tip control is one instance for the whole process and starts its count anew for each dialog,
// so the count has to be checked right after each opening and not once at the end.
TEST_F(AutoFocusDialog, TipsOfEachCameraType) {
    for (const Model& m : kModels) {
        OpenFor(m);
        EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), m.tips) << m.name;
    }
}

}  // namespace
