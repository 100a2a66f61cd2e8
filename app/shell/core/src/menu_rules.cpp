/*
 * Computes a plan for the run-time menus from a snapshot of the program's state, without touching
 * a window. A running preview that is not being recorded gets freshly built item lists; otherwise
 * menus are emptied or kept. Enabled states are then appended by command, and since a later one
 * wins, the order of the checks in PlanDynamicMenus is part of the result.
 */
#include "shell/menu_rules.h"

#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"

namespace shell {

namespace {

constexpr int kVideoFormatY16 = VideoFormat_Y16;
constexpr int kGarnetIRAndRGBMode = 1;

// The two-stream camera's states in which its second stream is open.
bool SecondaryStreamOpen(int state) { return state == 3 || state == 4; }

// Appends without replacing, so an earlier state for the same command stays in the list and is
// overridden when the list is applied in order.
void Disable(DynamicMenuPlan& plan, int id) { plan.states.emplace_back(id, false); }
void Enable(DynamicMenuPlan& plan, int id) { plan.states.emplace_back(id, true); }

// Changes an item inside a list being built, unlike Disable; an id that is not in the list has no
// effect.
void SetEnabled(std::vector<PlannedItem>& items, int id, bool enabled) {
    for (PlannedItem& item : items)
        if (item.id == id) item.enabled = enabled;
}

void PlanRunningPreview(const MenuInputs& in, DynamicMenuPlan& plan) {
    using namespace menu_id;
    plan.uvcExtension = MenuChange::Rebuild;
    plan.uvcExtensionItems = {{ExtensionUnit, L"Extension Unit", true}};

    plan.recording = MenuChange::Rebuild;
    plan.recordingItems = {{Record, L"Record", true}, {Stop, L"Stop", false}};
    if (in.cameraType == CameraWulfenite && in.videoFormat == kVideoFormatY16)
        SetEnabled(plan.recordingItems, Record, false);

    plan.options = MenuChange::Rebuild;
    plan.optionsItems = {{VideoRenderer, L"Video Renderer", true},   {VideoCapturePin, L"Video Capture Pin", true},
                         {VideoCaptureFilter, L"Video Capture Filter", true}, {0, nullptr, true},
                         {StillCapturePin, L"Still Capture Pin", true}, {FreezeFrame, L"Freeze Frame", true}};
    // Off the MJPG entry, Freeze Frame is greyed in every state and Still Capture Pin in states 3
    // and 4. On it, only Record is affected, in states 2 and 4.
    if (in.cameraType == CameraRhyolite) {
        if (!in.rhyoliteMjpg) {
            if (SecondaryStreamOpen(in.rhyoliteState)) SetEnabled(plan.optionsItems, StillCapturePin, false);
            SetEnabled(plan.optionsItems, FreezeFrame, false);
        } else if (in.rhyoliteState == 2 || in.rhyoliteState == 4) {
            SetEnabled(plan.recordingItems, Record, false);
        }
    }

    plan.optionsItems.push_back({FitToWindow, L"Fit To Window", true});
    if (in.cameraType == CameraAzuriteCH || in.cameraType == CameraNephrite)
        plan.optionsItems.push_back({BayerPropertyPage, L"Bayer Property Page", true});
    if (in.cameraType == CameraNephrite) plan.optionsItems.push_back({IRDataWindow, L"IR data Window", true});
    // Shows the same text as the CameraNephrite item but sends a different command.
    if (in.cameraType == CameraWulfenite && in.wulfeniteCombined)
        plan.optionsItems.push_back({IRWindowMinimize, L"IR data Window", true});
    if (in.cameraType == CameraGarnet) {
        plan.garnetModeRead = true;
        if (in.garnetMode == kGarnetIRAndRGBMode) {
            plan.optionsItems.push_back({IRWindowMinimize, L"IR data Window", true});
            SetEnabled(plan.recordingItems, Record, false);
        }
    }
}

}  // namespace

DynamicMenuPlan PlanDynamicMenus(const MenuInputs& in) {
    using namespace menu_id;
    DynamicMenuPlan plan;
    // Recording takes the first branch even with the preview running. Its menu is then kept, not
    // emptied, so that the Stop item is still there to be enabled.
    if (!in.previewRunning || in.recording) {
        plan.uvcExtension = MenuChange::Empty;
        if (in.recording) {
            Disable(plan, Record);
            Enable(plan, Stop);
        } else {
            plan.recording = MenuChange::Empty;
        }
    } else {
        PlanRunningPreview(in, plan);
    }

    if (in.cameraType == CameraMirel) {
        for (int id : {Record, Stop, VideoCaptureProperties, AudioCaptureProperties}) Disable(plan, id);
    } else if (!in.recording) {
        Enable(plan, VideoCaptureProperties);
    }
    if (in.cameraType == CameraNephrite && in.frozen && !in.irDataWindow) Disable(plan, IRDataWindow);
    for (int id : {GetStill, StillPath}) plan.states.emplace_back(id, !in.recording);
    // Must follow the general states: VideoCaptureProperties may already be listed as enabled, and
    // this later entry greys it.
    if (in.windows7)
        for (int id : {VideoCaptureProperties, Record, Stop}) Disable(plan, id);
    if (in.cameraType == CameraCinnabar) {
        plan.cinnabarFreezeGreyed = true;
        // PlanRunningPreview adds Freeze Frame enabled, so it is greyed here for this camera.
        Disable(plan, FreezeFrame);
    }
    return plan;
}

}  // namespace shell
