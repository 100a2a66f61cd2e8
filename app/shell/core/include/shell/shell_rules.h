// The shell's decisions that need no window: which cameras start fitted to the window, where the
// Extension Unit command leads for a camera type, how a region-of-interest mode read sets the
// click flags, and the Devices menu's command numbering. Portable: no Windows header.
#pragma once

#include <cstddef>

#include "ostrel/camera_enum.h"

namespace shell {

// Whether a camera type previews fitted to the window when it is selected.
bool IsFitToWindowDefaultFor(int cameraType);

// Where the Extension Unit command leads.
enum class ExtensionUnitRoute {
    Dialog,              // the camera type's model dialog
    NotSupported,        // the "not supported" box
    NotSupportedLogged,  // the same box, after the trace line of an unlisted type
};

// The route of a camera type with hidctl bound to the camera or not. The extension-unit family
// (the Dovran, Rutile, Marcasite, Cinnabar, Prehnite and Rhyolite cameras) opens its dialog only
// while hidctl is not bound; the barcode camera in either case; every other model dialog needs
// hidctl. hasDialog: whether the type has a model dialog at all.
ExtensionUnitRoute RouteExtensionUnit(int cameraType, bool hidBound, bool hasDialog);

// Types whose dialogs talk to the camera through xuctl rather than hidctl.
bool IsExtensionUnitFamily(int cameraType);

// The region-of-interest flag after a successful mode read: mode 2 (manual) sets it, modes 1 and
// 3 clear it, any other mode leaves it. The Quartzite camera's exposure read clears it for mode 0
// as well.
int RoiFlagAfterRead(int mode, int flag, bool zeroClears = false);

// Devices menu commands: video item k is list entry k, audio item j is audio entry j.
constexpr int kFirstAudioCommand = 1009;
constexpr int kLastAudioCommand = 1014;
constexpr int kFirstVideoCommand = 1015;
constexpr int kLastVideoCommand = 1065;
inline bool IsVideoDeviceCommand(int id) { return id >= kFirstVideoCommand && id <= kLastVideoCommand; }
inline bool IsAudioDeviceCommand(int id) { return id >= kFirstAudioCommand && id <= kLastAudioCommand; }

// Copies at most capacity - 1 characters of source and terminates; a null source gives "".
// Returns the number of characters copied.
size_t CopyBounded(wchar_t* destination, size_t capacity, const wchar_t* source);

// CopyBounded, lower-casing the ASCII letters: a broadcast's device name is compared in a copy
// of known length, never changed in the sender's buffer.
size_t CopyLowerBounded(wchar_t* destination, size_t capacity, const wchar_t* source);

}  // namespace shell
