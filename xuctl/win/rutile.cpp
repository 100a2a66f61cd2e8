// Rutile camera: two-byte controls carried by the Rutile generic requests, the combined flip,
// the exposure window position and the firmware version.
#include <cstring>

#include "internal.h"
#include "layout.h"
#include "xuctl.h"

using namespace xuctl;

namespace {

// The selectors that go through the generic Rutile exports are int, as those exports expect;
// kExposurePositionSelector goes straight to Request and is therefore a ULONG.
constexpr int kRestoreSelector = 6;
constexpr ULONG kExposurePositionSelector = 13;
// The flip is stored as two separate controls, one for each axis; the setter and getter below
// always handle them in this order.
constexpr int kFlipFirstSelector = 15;
constexpr int kFlipSecondSelector = 16;

}  // namespace

// Setter, getter and selector of each plain control.
#define XUCTL_RUTILE_CONTROLS(X)                                     \
    X(SetQFactorValueRutile, GetQFactorValueRutile, 1)               \
    X(SetBitrateValueRutile, GetBitrateValueRutile, 2)               \
    X(SetHDRModeRutile, GetHDRModeRutile, 3)                         \
    X(SetGaintypeRutile, GetGaintypeRutile, 4)                       \
    X(SetDeNoiseValueRutile, GetDeNoiseValueRutile, 8)               \
    X(SetH264ValueRutile, GetH264ValueRutile, 9)                     \
    X(SetDewarpMode, GetDewarpMode, 10)                              \
    X(SetExposureModeRutile, GetExposureModeRutile, 12)              \
    X(SetWindowSizeRutile, GetWindowSizeRutile, 14)                  \
    X(SetCBRModeRutile, GetCBRModeRutile, 17)

// Turns each table row into two exports. They need no try block because the generic functions they
// call catch everything themselves. The null check on value is also left to
// GetVideoControlRequestRutile.
#define XUCTL_DEFINE_RUTILE_CONTROL(setter, getter, selector)                                   \
    extern "C" int __cdecl setter(int value) { return SetVideoControlRutile(selector, value); } \
    extern "C" int __cdecl getter(BYTE* value) { return GetVideoControlRequestRutile(selector, value); }
// The row with selector 1, for example, makes SetQFactorValueRutile(80) send the bytes 80 and 0 on
// selector 1, and GetQFactorValueRutile read them back as 80.
XUCTL_RUTILE_CONTROLS(XUCTL_DEFINE_RUTILE_CONTROL)
#undef XUCTL_DEFINE_RUTILE_CONTROL

extern "C" int __cdecl RestoreDefaultRutile(void) { return SetVideoControlRutile(kRestoreSelector, 1); }

// The caller chooses the selector, and it is passed on unchanged. The buffer must have room for
// kRutileFirmwareSize bytes, since the copy below always writes that many.
extern "C" int __cdecl GetFirmwareVersionRutile(int selector, BYTE buffer[4]) {
    try {
        if (buffer == nullptr) return 0;
        // Read locally: the caller's buffer changes only when the read succeeded.
        uint8_t version[kRutileFirmwareSize] = {};
        if (!GetControl(L"GetFirmwareVersion", Unit::Rutile, static_cast<ULONG>(selector), version, sizeof(version))) {
            return 0;
        }
        memcpy(buffer, version, sizeof(version));
        return 1;
    } catch (...) {
        return 0;
    }
}

// Splits the mode into one value per axis and sends two requests. If the first fails, the second
// is not sent; if only the second fails, the answer is 0 but the first axis has already changed.
extern "C" int __cdecl SetFlipModeRutile(int mode) {
    if (SetVideoControlRutile(kFlipFirstSelector, FlipFirstAxisValue(mode)) == 0) return 0;
    return SetVideoControlRutile(kFlipSecondSelector, FlipSecondAxisValue(mode));
}

// Reads both axes and joins them into one mode, the reverse of SetFlipModeRutile. The output is
// written only after both reads succeeded, so a half-read flip never reaches the caller.
extern "C" int __cdecl GetFlipModeRutile(BYTE* mode) {
    if (mode == nullptr) return 0;
    BYTE first = 0;
    BYTE second = 0;
    if (GetVideoControlRequestRutile(kFlipFirstSelector, &first) == 0) return 0;
    if (GetVideoControlRequestRutile(kFlipSecondSelector, &second) == 0) return 0;
    *mode = CombineFlip(first, second);
    return 1;
}

// Packs x and y into one 4-byte SET, so both coordinates reach the camera in the same request.
extern "C" int __cdecl SetExpROICoordRutile(int x, int y) {
    try {
        const std::array<uint8_t, 4> position = EncodeExposurePosition(x, y);
        // Request is called directly because SetControl has no parameter for a failure text of its
        // own. The cast is needed since Request takes a non-const pointer that serves GETs too; a
        // SET only sends the data.
        return Request(L"SetExpROICoordRutile", Unit::Rutile, kExposurePositionSelector, kFlagsSet,
                       const_cast<uint8_t*>(position.data()), static_cast<ULONG>(position.size()), nullptr,
                       L"Unable to Set ExpROI Coordinate values %x\n")
                   ? 1
                   : 0;
    } catch (...) {
        return 0;
    }
}
