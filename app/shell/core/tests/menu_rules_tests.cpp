// The run-time menus per state: the rebuilt item lists and the state of the items that follow
// the preview, the recording, the camera and the system.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/menu_rules.h"

namespace {

using namespace shell::menu_id;
using shell::MenuChange;
using shell::MenuInputs;
using shell::PlanDynamicMenus;

// The final enabled state of each command the plan touches (rebuilt items first, then the states).
std::map<int, bool> Final(const shell::DynamicMenuPlan& plan) {
    // Items with id 0 are separators and are left out. Reading an id the plan never touched with
    // [] yields false, so a test that means "untouched" has to use count instead.
    std::map<int, bool> out;
    for (const auto* items : {&plan.optionsItems, &plan.recordingItems, &plan.uvcExtensionItems})
        for (const shell::PlannedItem& item : *items)
            if (item.id) out[item.id] = item.enabled;
    // The states are applied after the items and overwrite them, so a rebuilt item that is enabled
    // ends up greyed when a later state says so.
    for (const auto& state : plan.states) out[state.first] = state.second;
    return out;
}

// Separators stay in as 0, unlike in Final, so that a comparison also fixes their position in the
// menu.
std::vector<int> Ids(const std::vector<shell::PlannedItem>& items) {
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
}

// The other inputs keep their defaults, so each test sets only what it is about.
MenuInputs Running(int type) {
    MenuInputs in;
    in.previewRunning = true;
    in.cameraType = type;
    return in;
}

// Keep means the Options menu is not rebuilt, yet the states of single items are still planned, as
// the three checks at the end show.
TEST(DynamicMenus, WithoutPreviewUvcAndRecordingAreEmptiedAndOptionsKept) {
    MenuInputs in;
    in.cameraType = 10;
    const auto plan = PlanDynamicMenus(in);
    EXPECT_EQ(plan.uvcExtension, MenuChange::Empty);
    EXPECT_EQ(plan.recording, MenuChange::Empty);
    EXPECT_EQ(plan.options, MenuChange::Keep);
    auto state = Final(plan);
    EXPECT_TRUE(state[VideoCaptureProperties]);
    EXPECT_TRUE(state[GetStill]);
    EXPECT_TRUE(state[StillPath]);
}

TEST(DynamicMenus, RunningPreviewRebuildsTheThreeMenus) {
    const auto plan = PlanDynamicMenus(Running(10));
    EXPECT_EQ(Ids(plan.uvcExtensionItems), (std::vector<int>{ExtensionUnit}));
    EXPECT_EQ(Ids(plan.recordingItems), (std::vector<int>{Record, Stop}));
    // The order matters as well as the content: the 0 is the separator between the video and the
    // still items.
    EXPECT_EQ(Ids(plan.optionsItems), (std::vector<int>{VideoRenderer, VideoCapturePin, VideoCaptureFilter, 0,
                                                        StillCapturePin, FreezeFrame, FitToWindow}));
    auto state = Final(plan);
    EXPECT_TRUE(state[Record]);
    EXPECT_FALSE(state[Stop]);
}

// The Recording menu must be kept, not rebuilt, while a recording runs; Record is greyed and Stop
// enabled through the states alone.
TEST(DynamicMenus, RecordingGreysRecordAndTheStillItemsAndKeepsTheMenus) {
    MenuInputs in = Running(10);
    in.recording = true;
    const auto plan = PlanDynamicMenus(in);
    EXPECT_EQ(plan.recording, MenuChange::Keep);
    EXPECT_EQ(plan.uvcExtension, MenuChange::Empty);
    auto state = Final(plan);
    EXPECT_FALSE(state[Record]);
    EXPECT_TRUE(state[Stop]);
    EXPECT_FALSE(state[GetStill]);
    EXPECT_FALSE(state[StillPath]);
    EXPECT_EQ(state.count(VideoCaptureProperties), 0u);  // left as the recording set it
}

TEST(DynamicMenus, PerCameraItems) {
    struct Case {
        int type;
        bool combined;
        int garnetMode;
        std::vector<int> extra;  // after Fit To Window
        bool recordEnabled;
    };
    // The same type can give different menus. Type 49 gets the IR item only when combined, and
    // type 48 in mode 1 (IR and RGB) gets the IR item but loses Record, while mode 2 (RGB only)
    // does the opposite.
    const Case cases[] = {
        {3, false, 0, {BayerPropertyPage}, true},
        {8, false, 0, {BayerPropertyPage, IRDataWindow}, true},
        {49, true, 0, {IRWindowMinimize}, true},
        {49, false, 0, {}, true},
        {48, false, 1, {IRWindowMinimize}, false},
        {48, false, 2, {}, true},
    };
    for (const Case& c : cases) {
        MenuInputs in = Running(c.type);
        in.wulfeniteCombined = c.combined;
        in.garnetMode = c.garnetMode;
        const auto plan = PlanDynamicMenus(in);
        // The base list is the same for every type here; only the items after Fit To Window
        // differ, so each case names just those.
        std::vector<int> expected = {VideoRenderer, VideoCapturePin, VideoCaptureFilter, 0, StillCapturePin, FreezeFrame, FitToWindow};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Ids(plan.optionsItems), expected) << "type " << c.type;
        EXPECT_EQ(Final(plan)[Record], c.recordEnabled) << "type " << c.type;
        // The plan reports whether the Garnet mode was used, and that may be so for type 48 alone.
        EXPECT_EQ(plan.garnetModeRead, c.type == 48);
    }
}

TEST(DynamicMenus, WulfeniteCapturingY16CannotRecord) {
    MenuInputs in = Running(49);
    // Format 4 stands for Y16 here. Everything else matches the type 49 case that may record, so
    // the format alone greys Record.
    in.videoFormat = 4;
    EXPECT_FALSE(Final(PlanDynamicMenus(in))[Record]);
}

TEST(DynamicMenus, StereoCameraNeverRecords) {
    // Both preview states are tried because the menus take different paths with and without a
    // running preview, and the stereo camera's greying must hold on both.
    for (bool running : {false, true}) {
        MenuInputs in = Running(9);
        in.previewRunning = running;
        auto state = Final(PlanDynamicMenus(in));
        for (int id : {Record, Stop, VideoCaptureProperties, AudioCaptureProperties}) EXPECT_FALSE(state[id]) << id;
    }
}

TEST(DynamicMenus, TwoStreamCameraStates) {
    struct Case {
        bool mjpg;
        int state;
        bool stillPin, freeze, record;
    };
    // Without MJPG the still pin is open only in state 1, freezing is never possible and Record
    // stays enabled. With MJPG the still pin and freezing are open in each listed state, but
    // Record only in state 1.
    const Case cases[] = {
        {false, 1, true, false, true}, {false, 3, false, false, true}, {false, 4, false, false, true},
        {true, 1, true, true, true},   {true, 2, true, true, false},   {true, 4, true, true, false},
    };
    for (const Case& c : cases) {
        // Type 44 is the only one here that gets its answers from the MJPG flag and the device
        // state together.
        MenuInputs in = Running(44);
        in.rhyoliteMjpg = c.mjpg;
        in.rhyoliteState = c.state;
        auto state = Final(PlanDynamicMenus(in));
        EXPECT_EQ(state[StillCapturePin], c.stillPin) << c.mjpg << " " << c.state;
        EXPECT_EQ(state[FreezeFrame], c.freeze) << c.mjpg << " " << c.state;
        EXPECT_EQ(state[Record], c.record) << c.mjpg << " " << c.state;
    }
}

// The same frozen preview is planned twice, so the IR window's presence is the only difference
// between a greyed and an enabled item.
TEST(DynamicMenus, FrozenNephriteWithoutIRWindowGreysTheIRItem) {
    MenuInputs in = Running(8);
    in.frozen = true;
    EXPECT_FALSE(Final(PlanDynamicMenus(in))[IRDataWindow]);
    in.irDataWindow = true;
    EXPECT_TRUE(Final(PlanDynamicMenus(in))[IRDataWindow]);
}

TEST(DynamicMenus, Windows7NeverEnablesRecordingOrVideoProperties) {
    // All four combinations are needed, since a running recording would otherwise enable Stop and
    // an idle preview Record.
    for (bool running : {false, true})
        for (bool recording : {false, true}) {
            MenuInputs in = Running(10);
            in.previewRunning = running;
            in.recording = recording;
            in.windows7 = true;
            auto state = Final(PlanDynamicMenus(in));
            for (int id : {VideoCaptureProperties, Record, Stop}) EXPECT_FALSE(state[id]) << id;
        }
}

TEST(DynamicMenus, CinnabarCannotFreeze) {
    // The plan carries the Cinnabar greying as a flag of its own besides the item's state, and
    // both have to agree.
    const auto plan = PlanDynamicMenus(Running(36));
    EXPECT_TRUE(plan.cinnabarFreezeGreyed);
    EXPECT_FALSE(Final(plan)[FreezeFrame]);
}

}  // namespace
