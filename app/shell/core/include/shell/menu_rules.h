// What the main window's run-time menus hold for a state of the preview, the recording and the
// selected camera: the Options, UVC Extension and Recording menus rebuilt on every menu opening,
// and the enabled state of the items that follow the state. Portable: the window applies it.
#pragma once

#include <utility>
#include <vector>

namespace shell {

// The menu command identifiers the rules name (the program's resource header holds them too).
namespace menu_id {
constexpr int ExtensionUnit = 10151;
constexpr int BayerPropertyPage = 10150;
constexpr int VideoCaptureFilter = 10155;
constexpr int StillCapturePin = 10156;
constexpr int FreezeFrame = 10157;
constexpr int IRDataWindow = 10159;
constexpr int FitToWindow = 10160;
constexpr int IRWindowMinimize = 10165;
constexpr int VideoRenderer = 32772;
constexpr int VideoCapturePin = 32774;
constexpr int GetStill = 32777;
constexpr int StillPath = 32778;
constexpr int Record = 32815;
constexpr int VideoCaptureProperties = 32816;
constexpr int Stop = 32820;
constexpr int AudioCaptureProperties = 32905;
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
