// The Jasper camera's manual ROIs, focus and exposure: each sends the last preview click, and the
// first manual choice of each after the camera was unplugged restores the camera's defaults first.
// The window size the list shows after the choice is the one a later preview click sends.
#include <windows.h>

#include "reconnect_roi.h"
#include "resource.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

ReconnectRoi g_roi(&g_bJasperRemoved, IDC_RDO_Jasper_AF_MARKER_ENABLE, IDC_RDO_Jasper_AF_MARKER_DISABLE, true);

}  // namespace

extern const FeatureBehaviour kJasperManualRoi = ReconnectRoiHooks<&g_roi>::kBehaviour;

}  // namespace xudialogs
