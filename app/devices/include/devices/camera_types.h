// Camera types and the rules that read them from a device path: the split of a path into its
// USB vendor and product IDs, identification against the system's camera ID table, the one-model
// predicates and the capacities of the device lists. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "ostrel/shared_types.h"

// CameraEnum, the camera type, is the system-wide one of common/.

// The ID tables as the application names them; both are the system's one table in common/.
// Four upper-case hex digits each, compared without regard to case.
inline constexpr const wchar_t* const (&CameraVIDTable)[3] = ostrel::kCameraVidTable;
inline constexpr const wchar_t* const (&CameraPIDTable)[ostrel::kCameraTypeCount] = ostrel::kCameraPidTable;

// An ID field: four hex digits and the terminating NUL.
constexpr size_t kIdChars = 5;

// Lower-cases path in place (up to its NUL, at most kMaxDevicePath characters) and copies the
// up to four characters after "vid_" and after "pid_" into vid and pid (either may be null);
// an ID whose tag is missing comes out empty.
void GetVidPidFromDevicePath(wchar_t* path, wchar_t* vid, wchar_t* pid);

namespace ostrel::devices {

// Lower- or upper-cases the ASCII letters of path in place, up to its NUL or kMaxDevicePath
// characters (the model predicates upper-case the path they test the same way).
void LowerCaseDevicePath(wchar_t* path);
void UpperCaseDevicePath(wchar_t* path);

// The camera type of a vendor and product ID (any case): any listed vendor accepts any listed
// product, the first matching slot wins, slots 26 and 31 fold onto CameraRutile. CameraNone
// when either is missing from its table.
CameraEnum IdentifyCamera(const wchar_t* vid, const wchar_t* pid);

// The one-model tests of a device path.
enum class ModelTest {
    RutileSelected,    // maker's vendor; product of slot 23, 26 or 31
    RutileDevicePath,  // maker's vendor; product of slot 23 or 26
    Dovran,            // vendor slot 1; product slot 17
    Hematite,          // vendor slot 0; product slot 38
    Marcasite,         // maker's vendor; slot 35
    Cinnabar,          // maker's vendor; slot 36
    Rhyolite,          // maker's vendor; slot 44
    Wulfenite,         // maker's vendor; slot 49
    FrameStorage,      // maker's vendor; slot 21 (the preview module's Storvik test)
    MorvaneHdmi,       // vendor slot 1; slot 37 (the HDMI bridge)
};

// Upper-cases path in place and answers whether the test's vendor ID text and one of its product
// ID texts each occur anywhere in it. The search covers the whole path, not only the text after
// "VID_" and "PID_", as the cameras' own tools do; the table's IDs are chosen so that none occurs
// by chance in the rest of a capture device's path.
bool PathPassesModelTest(ModelTest test, wchar_t* path);

// Capacities of the device lists.
constexpr int kVideoListCapacity = 10;  // video monikers
constexpr int kAudioListCapacity = 10;  // audio monikers
constexpr int kDevicePathSlots = 20;    // g_VideoDevicePaths
constexpr int kDeviceNameSlots = 20;    // the name lists the Devices menu is built from

// The two-stream camera lists its one device twice, once per stream; its name is compared
// exactly (case-sensitive).
inline constexpr wchar_t kTwoStreamCameraName[] = L"Rhyolite_USB";

// The one rule both the device lists and the name lists apply, so that menu item k is list
// entry k. A device with a missing or empty path (video) or without "WaveInID" (audio), or with a
// missing or empty friendly name takes no entry (null: the property could not be read). A video
// device takes two entries when it is the two-stream camera, else one. A device is listed only
// when all of its entries fit: the two-stream camera fits whole or not at all.
int VideoEntriesFor(const wchar_t* path, const wchar_t* name);
int AudioEntriesFor(bool hasWaveInId, const wchar_t* name);
inline bool EntriesFit(int used, int needed, int capacity) { return needed > 0 && used + needed <= capacity; }

// The audio items of the Devices menu: audio entry j is command 1009 + j, and only six commands
// come before the first video item's (1015), so the menu shows at most six audio devices. Every
// loop over the audio items runs over this many, never over the audio list's length.
constexpr int kAudioMenuItems = 6;
constexpr int AudioMenuItemCount(int audioDevices) {
    return audioDevices < 0 ? 0 : audioDevices < kAudioMenuItems ? audioDevices : kAudioMenuItems;
}

}  // namespace ostrel::devices
