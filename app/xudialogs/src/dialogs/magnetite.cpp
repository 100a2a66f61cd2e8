// The frame-storage camera's one-offs: its stream mode, which the capture engine's frame-request
// thread follows (every choice and the mode read at opening go to the stream-mode callback), and
// the Grab button of the software trigger.
#include <windows.h>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {

enum class StreamMode : uint32_t { Master = 1, SoftwareTrigger = 2, HardwareTrigger = 3 };

constexpr int kGrabButton = IDC_BUTTON_Storvik_GRAB_FRAME;

void EnableGrab(HWND dialog, bool enable) { EnableWindow(GetDlgItem(dialog, kGrabButton), enable ? TRUE : FALSE); }

void ShowMode(HWND dialog, const FeatureSpec& f, uint32_t mode) {
    for (int i = 0; i < f.choiceCount; ++i)
        SetMark(dialog, f.choices[i].control, f.choices[i].code == mode ? BST_CHECKED : BST_UNCHECKED);
    EnableGrab(dialog, mode == static_cast<uint32_t>(StreamMode::SoftwareTrigger));
}

// The capture engine hears the mode the camera reported, whatever it is.
bool ReflectStreamMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const uint32_t mode = values[0];
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == mode) ShowMode(dialog, f, mode);
    Host().ReportStreamMode(static_cast<int>(mode));
    return true;
}

// Master is reported only when the camera took it; the trigger modes are reported either way, so
// the frame-request thread stops asking for frames even when the camera did not answer.
bool OnStreamMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].control != id) continue;
        const StreamMode mode = static_cast<StreamMode>(f.choices[i].code);
        ClearStatusFor(spec, dialog, f);
        if (mode != StreamMode::SoftwareTrigger) EnableGrab(dialog, false);
        const int ok = SendFeatureValue(spec, f, f.choices[i].code);
        if (mode == StreamMode::SoftwareTrigger) EnableGrab(dialog, true);
        if (ok || mode != StreamMode::Master) Host().ReportStreamMode(static_cast<int>(mode));
    }
    return true;
}

// The camera stores the current frame first; only a stored frame is asked for.
bool OnGrab(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int, int) {
    ClearStatusFor(spec, dialog, f);
    const uint32_t store[4] = {1, 0, 0, 0};
    if (!SendFeature(spec, f, store)) return true;
    if (!GrabPreviewFrameMagnetite(1)) DebugMessage(1, L"GrabPreviewFrameMagnetite failed %u\r\n", GetLastError());
    return true;
}

}  // namespace

extern const FeatureBehaviour kMagnetiteStreamMode = {nullptr, ReflectStreamMode, OnStreamMode, nullptr};
extern const FeatureBehaviour kMagnetiteGrab = {nullptr, nullptr, OnGrab, nullptr};

}  // namespace xudialogs
