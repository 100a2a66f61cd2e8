/*
 * Keeps one process-wide removal flag for each of two cameras, set separately and cleared
 * together.
 */
#include "xudialogs/camera_removal.h"

int g_bJasperRemoved = 0;
int g_bOrpimentRemoved = 0;

namespace xudialogs {

void MarkJasperRemoved() { g_bJasperRemoved = 1; }
void MarkOrpimentRemoved() { g_bOrpimentRemoved = 1; }
void ResetCameraRemoval() { g_bJasperRemoved = g_bOrpimentRemoved = 0; }

}  // namespace xudialogs
