// The folder stills are written to: one setting, kept whole, that every still writer reads. The
// shell owns it (start-up sets the Desktop, the Still Path dialog the user's choice); the capture
// engine's still callbacks and the source-reader preview name their files from it when a still is
// written. Set on the UI thread. Portable: no Windows header.
#pragma once

#include <cstddef>

namespace ostrel::devices {
// With the terminator: as long as a path of the system.
constexpr size_t kStillFolderChars = 260;
}  // namespace ostrel::devices

// The setting's storage, as the shell's Still Path dialog shows and chooses it.
extern wchar_t g_szStillPath[ostrel::devices::kStillFolderChars];

namespace ostrel::devices {

// The still folder; empty until start-up sets it (a still then goes to the Desktop).
inline const wchar_t* StillFolder() { return g_szStillPath; }

// Replaces the folder: null empties it, a text longer than 259 characters is cut there. The
// setting's own text may be passed back.
void SetStillFolder(const wchar_t* folder);

}  // namespace ostrel::devices
