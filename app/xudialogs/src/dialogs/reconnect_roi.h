// The manual ROI of the auto-focus cameras that come back from an unplug with defaults of their own
// (Orpiment, Jasper): the first manual choice of each ROI after the camera was removed restores the
// camera's defaults before it sends the ROI, so the new region does not fight what the camera kept.
#pragma once

#include <windows.h>

#include "xudialogs/engine.h"

namespace xudialogs {

class ReconnectRoi {
public:
    // removedFlag: raised by the shell when the camera goes; markerEnable/markerDisable: the radios
    // of the focus marker (or focus window), which a restore shows as off. sharedSizeIsShown: the
    // shared window size takes the size the list shows after the choice, else the size just sent.
    constexpr ReconnectRoi(int* removedFlag, int markerEnable, int markerDisable, bool sharedSizeIsShown)
        : m_removedFlag(removedFlag), m_markerEnable(markerEnable), m_markerDisable(markerDisable),
          m_sharedSizeIsShown(sharedSizeIsShown) {}

    // WM_INITDIALOG: a removal seen by the shell arms the restore of both ROIs.
    void TakeRemovalFlag();
    // "Manual" of either ROI group (the other controls are the pattern's): true when handled.
    bool OnManual(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id);

private:
    enum Kind { kFocus = 0, kExposure = 1 };
    int* m_removedFlag;
    int m_markerEnable, m_markerDisable;
    bool m_sharedSizeIsShown;
    bool m_pending[2] = {false, false};  // per ROI kind, until its next manual choice
};

// The hooks of a dialog's ROI features on its ReconnectRoi: the removal flag taken at WM_INITDIALOG,
// "Manual" handled; everything else is the ROI pattern's.
template <ReconnectRoi* roi>
struct ReconnectRoiHooks {
    static void Init(const DialogSpec&, HWND, const FeatureSpec&) { roi->TakeRemovalFlag(); }
    static bool Command(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
        return roi->OnManual(spec, dialog, f, id);
    }
    static constexpr FeatureBehaviour kBehaviour = {Init, nullptr, Command, nullptr};
};

}  // namespace xudialogs
