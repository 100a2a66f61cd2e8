// What the main window's run-time menus hold for a state of the preview, the recording and the
// selected camera: the Options, UVC Extension and Recording menus rebuilt on every menu opening,
// and the enabled state of the items that follow the state. Portable: the window applies it.
#pragma once

#include <utility>
#include <vector>

#include "program_resource.h"

namespace shell {

// The menu command identifiers the rules name, as the program's resource header (the one the
// menu resource is compiled from) defines them.
namespace menu_id {
constexpr int ExtensionUnit = ID_XU_EXTENSIONUNIT;
constexpr int BayerPropertyPage = ID_OPTIONS_BY8PROPPAGE;
constexpr int VideoCaptureFilter = ID_OPTIONS_VIDEOCAPTUREFILTER;
constexpr int StillCapturePin = ID_OPTIONS_STILLCAPTUREPIN;
constexpr int FreezeFrame = ID_OPTIONS_FREEZEFRAME;
constexpr int IRDataWindow = ID_OPTIONS_IRDATAWINDOW;
constexpr int FitToWindow = ID_OPTIONS_FITTOWINDOW;
constexpr int IRWindowMinimize = ID_OPTIONS_IRWINDOWMINIMIZE;
constexpr int VideoRenderer = ID_OPTIONS_VIDEORENDERER;
constexpr int VideoCapturePin = ID_OPTIONS_VIDEOCAPTUREPIN;
constexpr int GetStill = ID_CAPTURE_GETSTILL;
constexpr int StillPath = ID_CAPTURE_SETSTILLPATH;
constexpr int Record = ID_RECORDING_START;
constexpr int VideoCaptureProperties = ID_CAPTURE_VIDEOCAPTUREPROPERTIES;
constexpr int Stop = ID_RECORDING_STOP;
constexpr int AudioCaptureProperties = ID_CAPTURE_AUDIOCAPTUREPROPERTIES;
}  // namespace menu_id

struct MenuInputs {
    bool previewRunning = false;
    bool recording = false;
    int cameraType = -1;
    bool rhyoliteMjpg = false;      // the two-stream camera runs on its MJPG/YUY2 entry
    int rhyoliteState = 0;          // its last stream state (read only for that camera)
    int videoFormat = -1;           // the capture format kind (VideoFormatEnum)
    bool wulfeniteCombined = false; // the Wulfenite camera streams its 4440 x 2160 frame
    int garnetMode = 0;             // the Garnet camera's mode (read only for that camera)
    bool frozen = false;
    bool irDataWindow = false;
    bool windows7 = false;
};

// One item of a rebuilt menu; id 0 is a separator.
struct PlannedItem {
    int id;
    const wchar_t* text;
    bool enabled;
};

enum class MenuChange { Keep, Empty, Rebuild };

struct DynamicMenuPlan {
    MenuChange uvcExtension = MenuChange::Keep;
    MenuChange recording = MenuChange::Keep;
    MenuChange options = MenuChange::Keep;
    std::vector<PlannedItem> uvcExtensionItems, recordingItems, optionsItems;
    // Enabled states applied afterwards, by command, in this order (a later one wins).
    std::vector<std::pair<int, bool>> states;
    bool cinnabarFreezeGreyed = false;  // the Freeze item greyed for the camera that cannot freeze
    bool garnetModeRead = false;        // the plan used the Garnet camera's mode
};

DynamicMenuPlan PlanDynamicMenus(const MenuInputs& in);

}  // namespace shell
