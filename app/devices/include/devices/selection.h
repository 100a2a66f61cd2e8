// "Which camera is this", answered in one place: the selected device's camera type, whether it is
// of the Rutile family, which entry of the two-stream camera runs, and the camera type the
// region-of-interest clicks use. The device's paths stay with the device list (devices.h), its
// moniker is the device list's current video moniker.
//
// One writer: every change goes through Select, which replaces the record and then tells each
// listener once (the capture engine keeps its copy for the graph builders and the still record
// that way). The shell's selection code decides what is selected; the identification of a device
// path (the preview module's GetHIDClassInformation) hands its answer to Select as well. Everyone
// else reads: CurrentSelection(), or the names the program has always read (g_eSelectedCamera and
// the shell's three below), which are read-only views of the record. UI thread only. Portable: no
// Windows header.
#pragma once

#include "devices/camera_types.h"

namespace ostrel::devices {

struct Selection {
    CameraEnum camera = CameraNone;  // -1 from start-up until the first identification
    int roiCamera = 0;               // the camera type when it was last identified
    int rutileFamily = 0;            // 1: the selected path is one of the Rutile family's
    int twoStreamMjpg = 0;           // 1: the Rhyolite camera runs on its "- MJPG/YUY2" entry

    // A copy with one field changed, for Select(CurrentSelection().WithCamera(...)).
    Selection WithCamera(int type) const {
        Selection next = *this;
        next.camera = static_cast<CameraEnum>(type);
        return next;
    }
    // The identified type kept for the region-of-interest clicks.
    Selection WithRoiCameraTaken() const {
        Selection next = *this;
        next.roiCamera = camera;
        return next;
    }
    Selection WithRutileFamily(int rutile) const {
        Selection next = *this;
        next.rutileFamily = rutile ? 1 : 0;
        return next;
    }
    Selection WithTwoStreamMjpg(int mjpg) const {
        Selection next = *this;
        next.twoStreamMjpg = mjpg ? 1 : 0;
        return next;
    }
};

const Selection& CurrentSelection();

// The one writer: the record becomes `next`, then every listener hears it once.
void Select(const Selection& next);

// One field changed through Select.
inline void SelectCamera(int type) { Select(CurrentSelection().WithCamera(type)); }
inline void SelectTwoStreamMjpg(int mjpg) { Select(CurrentSelection().WithTwoStreamMjpg(mjpg)); }

// What the program has at start-up (no camera), every listener told. For tests that start the
// program again in one process.
void ResetSelection();

// A listener of Select. True when it listens (one already listening is not added twice); false
// for null or when kMaxSelectionListeners already listen.
using SelectionListener = void (*)(const Selection& now);
constexpr int kMaxSelectionListeners = 4;
bool ListenToSelection(SelectionListener listener);
void StopListeningToSelection(SelectionListener listener);

}  // namespace ostrel::devices

// The names the program reads the selection by: views of the record, never written.
extern const CameraEnum& g_eSelectedCamera;  // the selected device's camera type
extern const int& g_eROICamera;              // the type copied at identification, for the click helpers
extern const int& g_bRutileSelected;         // the selected camera is of the Rutile family
extern const int& g_bRhyoliteMJPG;           // the Rhyolite camera runs on its "- MJPG/YUY2" entry
