// The Kyanite family (Kyanite 12, Tourmaline 19, Lazurite 24 on dialog 162) and the Epidote dialog
// (1937), in-process on the program's templates with the fakes of hidctl's exports. Each action
// table is written from the dialog's control table and commands, not from the data file.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/engine.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;
using namespace dialog_test;

// Drives four camera types, three of them sharing one template, through tables that pair an action
// with the export calls it must log. This helper fills an edit box and presses the button that
// applies it. A table runs from top to bottom on one open dialog, so a row may rely on what
// earlier rows left, such as the click position in the globals. The other tests mostly serve
// answers first, open the dialog, then compare controls, status label and recorded message boxes.
// Whether a Set counts as accepted or refused depends on the 1 or 0 served for its export.
void Set(HWND d, int edit, int button, const wchar_t* text) {
    SetDlgItemTextW(d, edit, text);
    Command(d, button, BN_CLICKED);
}

// The rows the three procedures share, for one camera's exports (suffix "Kyanite", "TourmalineUSB",
// "Lazurite"); the cases run in this order on one opening, check boxes unchecked before each.
std::vector<ActionCase> SharedRows(const std::string& m) {
    // Builds a log line from the export's stem, the camera suffix and the arguments: for
    // "Kyanite", call("SetFlash", "2") gives "SetFlashKyanite(2)". Empty arguments still leave the
    // "()" that the log shows.
    auto call = [m](const std::string& name, const std::string& args) { return name + m + "(" + args + ")"; };
    return {
        {"scene Normal", [](HWND d) { Click(d, 1724); }, {call("SetSceneMode", "1")}},
        {"scene Document", [](HWND d) { Click(d, 1725); }, {call("SetSceneMode", "12")}},
        {"effect Normal", [](HWND d) { Click(d, 1728); }, {call("SetSpecialEffects", "1")}},
        {"Black and White", [](HWND d) { Click(d, 1375); }, {call("SetSpecialEffects", "4")}},
        {"GrayScale", [](HWND d) { Click(d, 1376); }, {call("SetSpecialEffects", "7")}},
        {"Negative", [](HWND d) { Click(d, 1037); }, {call("SetSpecialEffects", "8")}},
        {"Sketch", [](HWND d) { Click(d, 1001); }, {call("SetSpecialEffects", "16")}},
        {"flash OFF", [](HWND d) { Click(d, 1387); }, {call("SetFlash", "0")}},
        {"flash Strobe", [](HWND d) { Click(d, 1952); }, {call("SetFlash", "2")}},
        {"flash Torch", [](HWND d) { Click(d, 1399); }, {call("SetFlash", "1")}},
        {"de-noise", [](HWND d) { const int p[] = {2, 15}; Drag(d, 1357, p, 2); }, {call("SetDenoiseValue", "15")}},
        {"Q-factor", [](HWND d) { DragTo(d, 1748, 10); }, {call("SetQFactor", "10")}},
        {"frame rate", [](HWND d) { DragTo(d, 1772, 120); }, {call("SetFrameRateValue", "120")}},
        {"ROI Full", [](HWND d) { Click(d, 1729); }, {call("SetExpRoiMode", "1,0,0,0")}},
        {"ROI Manual sends the click", [](HWND d) { g_uRoiClickX = 5; g_uRoiClickY = 6; Click(d, 1730); },
         {call("SetExpRoiMode", "2,5,6,1")}},
        {"window size 8", [](HWND d) { Choose(d, 1731, 7); }, {call("SetExpRoiMode", "2,5,6,8")}},
        {"burst 4", [](HWND d) { Choose(d, 1746, 3); }, {call("SetBurstLength", "4")}},
        {"flip H", [](HWND d) { Click(d, 1769); }, {call("SetFlipMode", "1")}},
        {"flip V", [](HWND d) { Click(d, 1770); }, {call("SetFlipMode", "2")}},
        {"flip both", [](HWND d) { CheckDlgButton(d, 1769, BST_CHECKED); Click(d, 1770); }, {call("SetFlipMode", "3")}},
        {"face Enable", [](HWND d) { Click(d, 1764); }, {call("SetFaceDetectionRect", "1,0,0")}},
        {"face Disable", [](HWND d) { Click(d, 1765); }, {call("SetFaceDetectionRect", "0,0,0")}},
        {"face embed", [](HWND d) { Click(d, 1766); }, {call("SetFaceDetectionRect", "1,1,0")}},
        {"face overlay", [](HWND d) { Click(d, 1767); }, {call("SetFaceDetectionRect", "1,0,1")}},
        {"exposure 8000", [](HWND d) { Set(d, 1760, 1762, L"8000"); }, {call("SetExposureCompensation", "8000")}},
        {"exposure 1000000", [](HWND d) { Set(d, 1760, 1762, L"1000000"); }, {call("SetExposureCompensation", "1000000")}},
        {"exposure 7999", [](HWND d) { Set(d, 1760, 1762, L"7999"); }, {call("GetExposureCompensation", "")}},
        {"exposure 1000001", [](HWND d) { Set(d, 1760, 1762, L"1000001"); }, {call("GetExposureCompensation", "")}},
    };
}

// One camera of the shared template. It is tested with the shared rows built from its suffix,
// followed by its own rows for the features in which the cameras part.
struct FamilyMember {
    int type;
    const char* exports;  // the suffix of its exports
    std::vector<ActionCase> own;  // its smile detection, anti-flicker and firmware rows
};

// The smile export is served (enable 0, second 7, embed 0, fourth 9) so its reads succeed.
const FamilyMember kFamily[] = {
    {12, "Kyanite",
     {
         {"smile Enable reads first", [](HWND d) { Click(d, 1751); },
          {"GetSmileDetectionStateKyanite()", "SetSmileDetectionStateKyanite(1,0)"}},
         {"smile Disable", [](HWND d) { Click(d, 1752); }, {"SetSmileDetectionStateKyanite(0,0)"}},
         {"smile embed", [](HWND d) { Click(d, 1756); },
          {"GetSmileDetectionStateKyanite()", "SetSmileDetectionStateKyanite(1,1)"}},
         {"AFM Off", [](HWND d) { Click(d, 2054); }, {"SetAntiFlickerModeKyanite(3)"}},
         {"AFM Auto", [](HWND d) { Click(d, 2055); }, {"SetAntiFlickerModeKyanite(0)"}},
         {"AFM Manual first sends 50 Hz", [](HWND d) { Click(d, 2056); }, {"SetAntiFlickerModeKyanite(1)"}},
         {"AFM 60 Hz", [](HWND d) { Choose(d, 2058, 1); }, {"SetAntiFlickerModeKyanite(2)"}},
         {"firmware", [](HWND d) { Command(d, 1377, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
     }},
    {19, "TourmalineUSB",
     {
         {"smile Enable without a read", [](HWND d) { Click(d, 1751); }, {"SetSmileDetectionStateTourmalineUSB(1,0,0,0)"}},
         {"smile Disable", [](HWND d) { Click(d, 1752); }, {"SetSmileDetectionStateTourmalineUSB(0,0,0,0)"}},
         {"smile embed sends the camera's bytes", [](HWND d) { Click(d, 1756); },
          {"GetSmileDetectionStateTourmalineUSB()", "SetSmileDetectionStateTourmalineUSB(1,7,1,9)"}},
         {"AFM Off does nothing", [](HWND d) { Click(d, 2054); }, {}},
         {"AFM Auto does nothing", [](HWND d) { Click(d, 2055); }, {}},
         {"AFM Manual does nothing", [](HWND d) { Click(d, 2056); }, {}},
         {"firmware", [](HWND d) { Command(d, 1377, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
     }},
    {24, "Lazurite",
     {
         {"smile Enable sends the camera's bytes", [](HWND d) { Click(d, 1751); },
          {"GetSmileDetectionStateLazurite()", "SetSmileDetectionStateLazurite(1,7,0,9)"}},
         {"smile Disable", [](HWND d) { Click(d, 1752); }, {"SetSmileDetectionStateLazurite(0,0,0,0)"}},
         {"smile embed", [](HWND d) { Click(d, 1756); },
          {"GetSmileDetectionStateLazurite()", "SetSmileDetectionStateLazurite(1,7,1,9)"}},
         {"AFM Manual does nothing", [](HWND d) { Click(d, 2056); }, {}},
         {"firmware", [](HWND d) { Command(d, 1377, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
     }},
};

// Epidote (type 32).
const ActionCase kEpidote[] = {
    {"effect Normal", [](HWND d) { Click(d, 2164); }, {"SetSpecialEffectsEpidote(1)"}},
    {"Black and White", [](HWND d) { Click(d, 2165); }, {"SetSpecialEffectsEpidote(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 2166); }, {"SetSpecialEffectsEpidote(7)"}},
    {"Negative", [](HWND d) { Click(d, 2167); }, {"SetSpecialEffectsEpidote(8)"}},
    {"Sketch", [](HWND d) { Click(d, 2168); }, {"SetSpecialEffectsEpidote(16)"}},
    {"strobe OFF", [](HWND d) { Click(d, 2196); }, {"SetStrobeModeEpidote(0)"}},
    {"strobe ON", [](HWND d) { Click(d, 2197); }, {"SetStrobeModeEpidote(1)"}},
    {"de-noise", [](HWND d) { DragTo(d, 2200, 7); }, {"SetDenoiseValueEpidote(7)"}},
    {"Q-factor", [](HWND d) { DragTo(d, 2209, 50); }, {"SetQFactorEpidote(50)"}},
    {"frame rate", [](HWND d) { DragTo(d, 2215, 1); }, {"SetFrameRateValueEpidote(1)"}},
    {"ROI Full", [](HWND d) { Click(d, 2170); }, {"SetExpRoiModeEpidote(1,0,0,0)"}},
    {"ROI Manual sends the click", [](HWND d) { g_uRoiClickX = 128; g_uRoiClickY = 3; Click(d, 2171); },
     {"SetExpRoiModeEpidote(2,128,3,1)"}},
    {"window size 2", [](HWND d) { Choose(d, 2173, 1); }, {"SetExpRoiModeEpidote(2,128,3,2)"}},
    {"flip V", [](HWND d) { Click(d, 2181); }, {"SetFlipModeEpidote(2)"}},
    {"face Enable", [](HWND d) { Click(d, 2175); }, {"SetFaceDetectionRectEpidote(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, 2176); }, {"SetFaceDetectionRectEpidote(0,0,0)"}},
    {"face overlay", [](HWND d) { Click(d, 2178); }, {"SetFaceDetectionRectEpidote(1,0,1)"}},
    {"exposure 50", [](HWND d) { Set(d, 2204, 2206, L"50"); }, {"SetExposureCompensationEpidote(50)"}},
    {"exposure 49", [](HWND d) { Set(d, 2204, 2206, L"49"); }, {"GetExposureCompensationEpidote()"}},
    {"AFM Off", [](HWND d) { Click(d, 2190); }, {"SetAntiFlickerModeEpidote(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2191); }, {"SetAntiFlickerModeEpidote(0)"}},
    {"AFM Manual", [](HWND d) { Click(d, 2192); }, {"SetAntiFlickerModeEpidote(1)"}},
    {"AFM 60 Hz", [](HWND d) { Choose(d, 2194, 1); }, {"SetAntiFlickerModeEpidote(2)"}},
    {"burst 2", [](HWND d) { Choose(d, 2184, 1); }, {"SetBurstLengthEpidote(2)"}},
    {"Master", [](HWND d) { Click(d, 2219); }, {"SetStreamModeEpidote(0,0)"}},
    {"Trigger", [](HWND d) { Click(d, 2220); }, {"SetStreamModeEpidote(1,0)"}},
    {"lock resends the mode shown", [](HWND d) { Click(d, 1780); }, {"SetStreamModeEpidote(1,1)"}},
    {"firmware", [](HWND d) { Command(d, 2213, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

class FeatureSetDialogs : public ModelDialogTest {
protected:
    // The dialog of a camera type, every Set of the rows accepted and the smile state served.
    HWND OpenServed(int type, const std::string& exports, const std::vector<ActionCase>& rows) {
        // Takes the exports to accept from the rows themselves: "SetFlashKyanite(2)" is cut at the
        // parenthesis and served with 1. Calls that start with "Get" are skipped, so those reads
        // stay unanswered unless they are served separately.
        for (const ActionCase& row : rows)
            for (const std::string& call : row.calls)
                if (call.rfind("Set", 0) == 0) ostrel_fakes::Serve(call.substr(0, call.find('(')), 1);
        ostrel_fakes::Serve("RestoreDefault" + exports, 1);
        // Kyanite's smile export has two outputs, enable and embed; the other two family members
        // have four. The 7 and 9 are marks that show whether a Set passes on the bytes it read or
        // sends zeros.
        if (exports == "Kyanite") ostrel_fakes::Serve("GetSmileDetectionStateKyanite", 1, {0, 0});
        else ostrel_fakes::Serve("GetSmileDetectionState" + exports, 1, {0, 7, 0, 9});
        return OpenType(type);
    }
    std::vector<ActionCase> RowsOf(const FamilyMember& m) {
        // The shared rows come first, and their order is part of the test: "window size 8" expects
        // the position 5,6 that the Manual row above it set.
        std::vector<ActionCase> rows = SharedRows(m.exports);
        rows.insert(rows.end(), m.own.begin(), m.own.end());
        return rows;
    }
    void RunRows(HWND d, const std::vector<ActionCase>& rows, const std::vector<int>& boxes, const char* name) {
        for (const ActionCase& row : rows) {
            // The boxes feed into the codes, so they must start unchecked: with flip H still
            // checked from its own row, flip V would send 3 instead of 2. Setting the check this
            // way raises no click, and the log is cleared afterwards in any case.
            for (int box : boxes) CheckDlgButton(d, box, BST_UNCHECKED);
            ostrel_fakes::ClearLog();
            row.act(d);
            // Compares the whole log, so an extra read or Set fails the row too; the camera and
            // row names in the message tell which one it was.
            EXPECT_EQ(ostrel_fakes::Log(), row.calls) << name << ": " << row.what;
        }
    }
};

TEST_F(FeatureSetDialogs, EachControlSendsItsExportAndCodes) {
    for (const FamilyMember& m : kFamily) {
        const std::vector<ActionCase> rows = RowsOf(m);
        HWND d = OpenServed(m.type, m.exports, rows);
        ASSERT_TRUE(d) << m.type;
        // The tooltip control is one shared instance. After each opening it must hold 37 controls,
        // not a sum over the dialogs opened so far.
        EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), 37) << m.type;
        // The boxes are flip H and V, face embed and overlay, and smile embed.
        RunRows(d, rows, {1769, 1770, 1766, 1767, 1756}, m.exports);
    }
    const std::vector<ActionCase> epidote(std::begin(kEpidote), std::end(kEpidote));
    HWND d = OpenServed(32, "Epidote", epidote);
    ASSERT_TRUE(d);
    EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), 33);
    // Epidote has its own ids, and its stream lock joins the boxes: the Master and Trigger rows
    // expect 0 as the second argument, which a checked lock would turn into 1.
    RunRows(d, epidote, {2180, 2181, 2177, 2178, 1780}, "Epidote");
}

TEST_F(FeatureSetDialogs, InitDialogReturnsTrue) {
    for (int type : {12, 19, 24, 32}) {
        HWND d = OpenType(type);
        ASSERT_TRUE(d) << type;
        // The dialog is already set up at this point. The message goes to the procedure once more
        // by direct call, because the answer it gave during creation isn't visible to the test.
        EXPECT_EQ(FindDialogProcedure(type)->procedure(d, WM_INITDIALOG, 0, 0), TRUE) << type;
    }
}

TEST_F(FeatureSetDialogs, ReaderFillsEveryGroupInOrder) {
    // The codes are those the action rows send: 12 is Document, 16 is Sketch and 2 is Strobe.
    // Q-factor gets no answer, and the reading must go on past it.
    ostrel_fakes::Serve("GetSceneModeKyanite", 1, {12});
    ostrel_fakes::Serve("GetSpecialEffectsKyanite", 1, {16});
    ostrel_fakes::Serve("GetFlashKyanite", 1, {2});
    ostrel_fakes::Serve("GetDenoiseValueKyanite", 1, {9});
    // Mode 2 is Manual, and the fourth number is the window size.
    ostrel_fakes::Serve("GetExpRoiModeKyanite", 1, {2, 0, 0, 6});
    ostrel_fakes::Serve("GetBurstLengthKyanite", 1, {5});
    ostrel_fakes::Serve("GetFlipModeKyanite", 1, {2});
    ostrel_fakes::Serve("GetFaceDetectionRectKyanite", 1, {1, 1, 0});
    // Smile detection off but embed on: the embed box must then show as checked and greyed.
    ostrel_fakes::Serve("GetSmileDetectionStateKyanite", 1, {0, 1});
    ostrel_fakes::Serve("GetExposureCompensationKyanite", 1, {0});
    ostrel_fakes::Serve("GetFrameRateValueKyanite", 1, {0});
    // One code covers two controls: 2 means Manual with 60 Hz chosen, while the action rows send 1
    // for Manual with 50 Hz.
    ostrel_fakes::Serve("GetAntiFlickerModeKyanite", 1, {2});
    HWND d = OpenType(12);
    EXPECT_EQ(ostrel_fakes::Log(),
              (Log{"GetSceneModeKyanite()", "GetSpecialEffectsKyanite()", "GetFlashKyanite()", "GetDenoiseValueKyanite()",
                   "GetExpRoiModeKyanite()", "GetBurstLengthKyanite()", "GetQFactorKyanite()", "GetFlipModeKyanite()",
                   "GetFaceDetectionRectKyanite()", "GetSmileDetectionStateKyanite()",
                   "GetExposureCompensationKyanite()", "GetFrameRateValueKyanite()", "GetAntiFlickerModeKyanite()"}));
    EXPECT_TRUE(Checked(d, 1725));
    EXPECT_TRUE(Checked(d, 1001));
    EXPECT_TRUE(Checked(d, 1952));
    EXPECT_EQ(Text(d, 1775), L"9");
    EXPECT_TRUE(Checked(d, 1730));
    EXPECT_EQ(ListText(d, 1731), L"6");
    // The reader also fills globals. The exposure click helper sends g_uAEWindowSize as its last
    // argument, so the global has to agree with the list.
    EXPECT_EQ(g_bAERoiManual, 1);
    EXPECT_EQ(g_uAEWindowSize, 6);
    EXPECT_EQ(ListText(d, 1746), L"5");
    // Flip code 2 is V alone; with both boxes checked the code is 3.
    EXPECT_FALSE(Checked(d, 1769));
    EXPECT_TRUE(Checked(d, 1770));
    EXPECT_TRUE(Checked(d, 1764));
    EXPECT_TRUE(Checked(d, 1766));
    EXPECT_TRUE(Enabled(d, 1767));
    EXPECT_TRUE(Checked(d, 1752));
    EXPECT_TRUE(Checked(d, 1756));
    EXPECT_FALSE(Enabled(d, 1756));
    EXPECT_EQ(Text(d, 1760), L"8000");  // a reported 0 shows the minimum
    // A reported frame rate of 0 shows as 1.
    EXPECT_EQ(Text(d, 1773), L"1");
    EXPECT_TRUE(Checked(d, 2056));
    EXPECT_EQ(ListText(d, 2058), L"60 Hz");

    // Tourmaline reads four smile bytes (enable, second, embed, fourth) and no anti-flicker.
    ostrel_fakes::Serve("GetSmileDetectionStateTourmalineUSB", 1, {1, 0, 1, 0});
    ostrel_fakes::ClearLog();
    d = OpenType(19);
    EXPECT_EQ(ostrel_fakes::Calls("GetAntiFlickerModeKyanite").size(), 0u);
    // With the frame rate as the last read, no anti-flicker read follows it under any export name.
    EXPECT_EQ(ostrel_fakes::Log().back(), "GetFrameRateValueTourmalineUSB()");
    EXPECT_TRUE(Checked(d, 1751));
    EXPECT_TRUE(Checked(d, 1756));
    // Enabled this time: the reported enable is 1, where the Kyanite answer above had 0 and greyed
    // the same box.
    EXPECT_TRUE(Enabled(d, 1756));

    // Exposure region mode 3: the region and the exposure compensation are not available.
    ostrel_fakes::Serve("GetExpRoiModeLazurite", 1, {3, 0, 0, 1});
    d = OpenType(24);
    // The ids include both region radios, the window size list, and the exposure edit box with its
    // button. De-noise, checked afterwards, shows that the dialog as a whole isn't greyed.
    for (int id : {1729, 1730, 1732, 1731, 1759, 1760, 1762}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, 1357));
}

// Manual sends the window size the list shows, and a preview click afterwards sends the same size:
// after a restore the list starts over at "1" while the camera last reported another size.
TEST_F(FeatureSetDialogs, ManualRegionAndClickAgreeOnTheWindowSize) {
    for (int type : {12, 32}) {
        const std::string exports = type == 12 ? "Kyanite" : "Epidote";
        ostrel_fakes::Serve("GetExpRoiMode" + exports, 1, {2, 0, 0, 5});
        ostrel_fakes::Serve("SetExpRoiMode" + exports, 1);
        ostrel_fakes::Serve("RestoreDefault" + exports, 1);
        HWND d = OpenType(type);
        const int manual = type == 12 ? 1730 : 2171, list = type == 12 ? 1731 : 2173;
        const int restore = type == 12 ? 1774 : 2212;
        Command(d, restore, BN_CLICKED);
        // Confirms the starting point of the test. The camera reported size 5, and the global
        // keeps it, while the restore has put the list back to "1". Without that difference the
        // checks after the click would prove nothing.
        EXPECT_EQ(g_uAEWindowSize, 5) << type;
        EXPECT_EQ(ListText(d, list), L"1") << type;
        ostrel_fakes::ClearLog();
        Click(d, manual);
        // The list wins: size 1 goes to the camera and into the global, so a later preview click
        // sends 1 too.
        EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExpRoiMode" + exports + "(2,0,0,1)"}) << type;
        EXPECT_EQ(g_uAEWindowSize, 1) << type;
    }
}

TEST_F(FeatureSetDialogs, NoticesNameEachCamerasDocument) {
    const struct {
        int type;
        const wchar_t* document;
    } cases[] = {{12, L"Vantor_Kyanite_Face_and_Smile_Detection"},
                 {19, L"Tourmaline_USB_Face_and_Smile_Detection"},
                 {24, L"Vantor_Malachite_Pellio_Face_and_Smile_Detection"},
                 {32, L"Vantor_Epidote_Face_and_Smile_Detection"}};
    for (const auto& c : cases) {
        m_prompts.messages.clear();
        // The smile embed click reads the state before setting it, so each family export gets an
        // answer: two numbers for Kyanite, four for the others.
        ostrel_fakes::Serve("GetSmileDetectionStateKyanite", 1, {0, 0});
        ostrel_fakes::Serve("GetSmileDetectionStateTourmalineUSB", 1, {0, 0, 0, 0});
        ostrel_fakes::Serve("GetSmileDetectionStateLazurite", 1, {0, 0, 0, 0});
        HWND d = OpenType(c.type);
        const int faceEmbed = c.type == 32 ? 2177 : 1766;
        Click(d, faceEmbed);
        Click(d, faceEmbed, false);  // unchecking shows nothing
        // The smile box belongs to the shared template, so Epidote ends with one message and the
        // others with two.
        if (c.type != 32) Click(d, 1756);
        ASSERT_EQ(m_prompts.messages.size(), c.type == 32 ? 1u : 2u) << c.type;
        EXPECT_EQ(m_prompts.messages[0].text, std::wstring(L"The last part of the frame will be replaced by face data.\r\n "
                                                           L"Refer document ") + c.document + L" for more information.");
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(m_prompts.messages[0].owner, d);
        if (c.type != 32) {
            EXPECT_EQ(m_prompts.messages[1].text, std::wstring(L"The last part of the frame will be replaced by smile "
                                                               L"data.\r\n Refer document ") + c.document +
                                                      L" for more information.");
        }
    }
}

TEST_F(FeatureSetDialogs, StatusLabelShowsOnlyTheLastSet) {
    ostrel_fakes::Serve("SetExposureCompensationKyanite", 1);
    // A value unlike the ones typed below, so the edit box shows whether it was filled from the
    // camera.
    ostrel_fakes::Serve("GetExposureCompensationKyanite", 1, {20000});
    HWND d = OpenType(12);
    // 7999 is one below the minimum of 8000: nothing is set, the label rejects the input and the
    // edit box returns to the camera's 20000.
    Set(d, 1760, 1762, L"7999");
    EXPECT_EQ(Text(d, 1761), L"Invalid Input");
    EXPECT_EQ(Text(d, 1760), L"20000");
    Set(d, 1760, 1762, L"8000");
    EXPECT_EQ(Text(d, 1761), L"Success");
    // Windows asks a dialog for a label's colours through WM_CTLCOLORSTATIC, passing the device
    // context to set them in. Sending the message by hand lets the test read the text colour back
    // from that context without waiting for a paint.
    HDC dc = GetDC(d);
    SendMessageW(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(d, 1761)));
    EXPECT_EQ(GetTextColor(dc), kStatusGreen);
    ReleaseDC(d, dc);
    // Kept by flash, burst, anti-flicker and firmware; emptied by the others.
    for (int id : {1387, 2054, 1724, 1728, 1729, 1769, 1764}) {
        // Refilled for each id, since a click that empties the label would spoil the next check.
        // Flash (1387) and anti-flicker (2054) are the two ids in this loop that must keep it.
        SetDlgItemTextW(d, 1761, L"Success");
        Click(d, id);
        EXPECT_EQ(Text(d, 1761), id == 1387 || id == 2054 ? L"Success" : L"") << id;
    }
    SetDlgItemTextW(d, 1761, L"Success");
    Choose(d, 1746, 1);
    EXPECT_EQ(Text(d, 1761), L"Success");
    Command(d, 1377, BN_CLICKED);
    EXPECT_EQ(Text(d, 1761), L"Success");
    DragTo(d, 1357, 3);
    EXPECT_EQ(Text(d, 1761), L"");
    // A refused Set.
    ostrel_fakes::Serve("SetExposureCompensationKyanite", 0);
    // 9000 is within the range, so it reaches the camera. The label tells such a refusal,
    // "Failed", from a number turned down beforehand, "Invalid Input".
    Set(d, 1760, 1762, L"9000");
    EXPECT_EQ(Text(d, 1761), L"Failed");
}

TEST_F(FeatureSetDialogs, RestoreReadsAgainAndStartsTheWindowListOver) {
    ostrel_fakes::Serve("RestoreDefaultKyanite", 1);
    ostrel_fakes::Serve("SetExpRoiModeKyanite", 1);
    ostrel_fakes::Serve("GetExpRoiModeKyanite", 1, {2, 0, 0, 5});
    HWND d = OpenType(12);
    // Position 6 is size 7. Neither this choice nor the 5 the camera reports may show in the list
    // after the restore, which puts it at "1".
    Choose(d, 1731, 6);
    SetDlgItemTextW(d, 1761, L"Success");
    ostrel_fakes::ClearLog();
    Command(d, 1774, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log().front(), "RestoreDefaultKyanite()");
    // One restore call and the thirteen reads of an opening.
    EXPECT_EQ(ostrel_fakes::Log().size(), 14u);
    EXPECT_EQ(ListText(d, 1731), L"1");
    EXPECT_EQ(Text(d, 1761), L"");
    // A refused restore reads nothing.
    ostrel_fakes::Serve("RestoreDefaultKyanite", 0);
    ostrel_fakes::ClearLog();
    Command(d, 1774, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"RestoreDefaultKyanite()"});
}

TEST_F(FeatureSetDialogs, TourmalineFirmwareBoxShowsTheMicrocontrollerVersion) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {3, 1, 4, 15});
    // In the first row "00" gives the text about the missing serial and leaves out the
    // microcontroller version, although 2.7 is served. The other two share a serial and differ in
    // that version: 0.9 is left out, while 2.7 gets a line of its own.
    const struct {
        const wchar_t* serial;
        const wchar_t* mcu;
        const wchar_t* text;
    } cases[] = {
        {L"00", L"2.7", L"\t\tFirmware Version = 3.1.4.15\n  'Serial number not available, please upgrade your "
                        L"firmware to the latest version'\r\n"},
        {L"A1B2", L"0.9", L"   Firmware Version = 3.1.4.15\n      Serial Number = A1B2"},
        {L"A1B2", L"2.7", L"   Firmware Version = 3.1.4.15\n  MCU Firmware Version = 2.7\n       Serial Number = A1B2"},
    };
    for (const auto& c : cases) {
        m_host.serial = c.serial;
        ostrel_fakes::Serve("ReadMCUFirmwareVersion", 1, {}, c.mcu);
        m_prompts.messages.clear();
        HWND d = OpenType(19);
        // Filled first to show that this camera's firmware button empties the label; Kyanite's
        // keeps it.
        SetDlgItemTextW(d, 1761, L"Success");
        Command(d, 1377, BN_CLICKED);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, c.text);
        EXPECT_EQ(m_prompts.messages[0].owner, d);
        EXPECT_EQ(m_prompts.messages[0].title, L"Ostrel");
        EXPECT_EQ(Text(d, 1761), L"");
    }
    // No box when the version cannot be read.
    ostrel_fakes::Serve("ReadFirmwareVersion", 0);
    // Removes the last row's box, which would otherwise be taken for a new one.
    m_prompts.messages.clear();
    HWND d = OpenType(19);
    Command(d, 1377, BN_CLICKED);
    EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(FeatureSetDialogs, EpidoteStreamModeShowsWhatTheCameraTook) {
    // Mode 1 is Trigger, and the second number is the state of the lock box.
    ostrel_fakes::Serve("GetStreamModeEpidote", 1, {1, 1});
    ostrel_fakes::Serve("GetExposureCompensationEpidote", 1, {0});
    HWND d = OpenType(32);
    EXPECT_EQ(ostrel_fakes::Log().back(), "GetStreamModeEpidote()");
    EXPECT_TRUE(Checked(d, 2220));
    EXPECT_FALSE(Checked(d, 2219));
    EXPECT_TRUE(Checked(d, 1780));
    EXPECT_TRUE(Enabled(d, 1780));
    EXPECT_EQ(Text(d, 2204), L"8000");

    // A refused Master puts Trigger back; an accepted one stays.
    ostrel_fakes::Serve("SetStreamModeEpidote", 0);
    ostrel_fakes::ClearLog();
    Click(d, 2219);
    // Mode 0 for Master, with the lock still checked, hence 1 as the second argument.
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetStreamModeEpidote(0,1)"});
    EXPECT_TRUE(Checked(d, 2220));
    EXPECT_FALSE(Checked(d, 2219));
    ostrel_fakes::Serve("SetStreamModeEpidote", 1);
    Click(d, 2219);
    EXPECT_TRUE(Checked(d, 2219));
    EXPECT_FALSE(Checked(d, 2220));
    ostrel_fakes::ClearLog();
    // Unchecking the lock sends at once, together with the mode now shown: 0, because the accepted
    // Master stayed selected.
    Click(d, 1780, false);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetStreamModeEpidote(0,0)"});
}

}  // namespace
