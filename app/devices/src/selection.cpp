#include "devices/selection.h"

namespace ostrel::devices {

namespace {

// Constant-initialised, so the views below may be read from any other object's constructor.
Selection g_selection;
SelectionListener g_listeners[kMaxSelectionListeners] = {};

}  // namespace

const Selection& CurrentSelection() { return g_selection; }

void Select(const Selection& next) {
    g_selection = next;
    // A copy: a listener may start or stop listening while it is told.
    SelectionListener listeners[kMaxSelectionListeners];
    for (int i = 0; i < kMaxSelectionListeners; ++i) listeners[i] = g_listeners[i];
    for (SelectionListener listener : listeners)
        if (listener) listener(g_selection);
}

void ResetSelection() { Select(Selection()); }

bool ListenToSelection(SelectionListener listener) {
    if (!listener) return false;
    for (SelectionListener present : g_listeners)
        if (present == listener) return true;
    for (SelectionListener& slot : g_listeners) {
        if (!slot) {
            slot = listener;
            return true;
        }
    }
    return false;
}

void StopListeningToSelection(SelectionListener listener) {
    for (SelectionListener& slot : g_listeners)
        if (slot == listener) slot = nullptr;
}

}  // namespace ostrel::devices

const CameraEnum& g_eSelectedCamera = ostrel::devices::g_selection.camera;
const int& g_eROICamera = ostrel::devices::g_selection.roiCamera;
const int& g_bRutileSelected = ostrel::devices::g_selection.rutileFamily;
const int& g_bRhyoliteMJPG = ostrel::devices::g_selection.twoStreamMjpg;
