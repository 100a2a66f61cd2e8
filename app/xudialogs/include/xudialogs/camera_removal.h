// Flags the shell raises when its device-removal handling sees one of these cameras go; each is
// consumed by that camera's dialog. UI thread only.
#pragma once

extern int g_bJasperRemoved;    // read and cleared by the Jasper dialog
extern int g_bOrpimentRemoved;  // moved into the Orpiment dialog's restore-on-reconnect flags

namespace xudialogs {

// The shell's removal handling raises the flag of the camera it saw go.
void MarkJasperRemoved();
void MarkOrpimentRemoved();
// Both flags down, as at load (the tests, between cases).
void ResetCameraRemoval();

}  // namespace xudialogs
