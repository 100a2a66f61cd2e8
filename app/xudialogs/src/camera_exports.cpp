/*
 * Gathers the camera library calls that are shared between camera types into one table of function
 * pointers, so callers reach them through CameraExports() instead of by name. The
 * region-of-interest calls differ per camera type and sit in two lists of type, name and function.
 * The table of linked functions is built on first use and answers until SetCameraExports installs
 * another one.
 */
#include "xudialogs/camera_exports.h"

namespace xudialogs {

namespace {

// Makes the logged or shown name from the function's own identifier, so the two can't drift apart:
// ROI_MODE(11, SetAFRoiModeXenotime) gives {11, L"SetAFRoiModeXenotime", &SetAFRoiModeXenotime,
// nullptr}. The Unakite row is written out because its function goes in the fourth member.
#define ROI_MODE(type, name) {type, L"" #name, &name, nullptr}

// SetAFROIManualValue: mode 2, x, y and the focus window size; the Unakite camera takes x and y.
const RoiBinding kFocusRoi[] = {
    ROI_MODE(11, SetAFRoiModeXenotime),
    ROI_MODE(14, SetAFRoiModeJasper),
    ROI_MODE(25, SetAFRoiModeZircon),
    ROI_MODE(33, SetAFRoiModeBasalt),
    ROI_MODE(42, SetAFRoiModeOrpiment),
    ROI_MODE(43, SetAFRoiMode_Enstatite),
    {16, L"SetAFModeUnakite", nullptr, &SetAFModeUnakite},
};

// SetAEROIManualValue: mode 2, x, y and the exposure window size.
const RoiBinding kExposureRoi[] = {
    ROI_MODE(10, SetExpRoiModeAgate),      ROI_MODE(11, SetExpRoiModeXenotime),
    ROI_MODE(12, SetExpRoiModeKyanite),    ROI_MODE(13, SetExpRoiModeBeryl),
    ROI_MODE(14, SetExpRoiModeJasper),     ROI_MODE(15, SetExpRoiModeIolite),
    ROI_MODE(19, SetExpRoiModeTourmalineUSB), ROI_MODE(20, SetExpRoiModeQuartzite),
    ROI_MODE(21, SetExpRoiModeMagnetite),  ROI_MODE(24, SetExpRoiModeLazurite),
    ROI_MODE(25, SetExpRoiModeZircon),     ROI_MODE(30, SetExpRoiModeJadeite),
    ROI_MODE(32, SetExpRoiModeEpidote),    ROI_MODE(33, SetExpRoiModeBasalt),
    ROI_MODE(34, SetExpRoiModeVariscite),  ROI_MODE(41, SetExpRoiMode_Diopside),
    ROI_MODE(42, SetExpRoiModeOrpiment),   ROI_MODE(43, SetExpRoiMode_Enstatite),
    ROI_MODE(47, SetExpRoiModeAndesite),   ROI_MODE(49, SetExpRoiModeWulfenite),
};

#undef ROI_MODE

// The counts come from the arrays themselves, so a new row needs no change here.
SharedCameraExports MakeLinked() {
    SharedCameraExports e;
    e.readFirmwareVersion = &ReadFirmwareVersion;
    e.readIspFirmwareVersion = &ReadISPFirmwareVersion;
    e.readIspFirmwareVersionHalite = &ReadISPFirmwareVersionHalite;
    e.getGpioLevel = &GetGpioLevel;
    e.getInputGpioLevel = &GetInputGpioLevel;
    e.cameraRegRead = &CameraRegRead;
    e.cameraRegWrite = &CameraRegWrite;
    e.focusRoi = kFocusRoi;
    e.focusRoiCount = sizeof(kFocusRoi) / sizeof(kFocusRoi[0]);
    e.exposureRoi = kExposureRoi;
    e.exposureRoiCount = sizeof(kExposureRoi) / sizeof(kExposureRoi[0]);
    return e;
}

// Null means that the linked table answers.
const SharedCameraExports* g_exports = nullptr;

}  // namespace

// The local static is built on the first call, so it doesn't depend on the initialisation order of
// other files, and the reference stays valid until exit.
const SharedCameraExports& LinkedCameraExports() {
    static const SharedCameraExports linked = MakeLinked();
    return linked;
}

const SharedCameraExports& CameraExports() { return g_exports ? *g_exports : LinkedCameraExports(); }
// Keeps only the pointer: the caller's table must outlive its use here. Null brings back the
// linked table.
void SetCameraExports(const SharedCameraExports* exports) { g_exports = exports; }

}  // namespace xudialogs
