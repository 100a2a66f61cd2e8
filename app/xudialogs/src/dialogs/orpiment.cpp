// The Orpiment camera's manual ROI: it sends the last preview click rather than the position read
// at device selection, and the first manual choice after the camera was unplugged restores the
// camera's defaults first (the camera comes back with a focus window the ROI would fight).
#include <windows.h>

#include "reconnect_roi.h"
#include "resource.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

ReconnectRoi g_roi(&g_bOrpimentRemoved, IDC_RADIO_Orpiment_FOCUS_WINDOW_ENABLE, IDC_RADIO_Orpiment_FOCUS_WINDOW_DISABLE,
                   false);

}  // namespace

extern const FeatureBehaviour kOrpimentManualRoi = ReconnectRoiHooks<&g_roi>::kBehaviour;

}  // namespace xudialogs
