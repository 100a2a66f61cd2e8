// The camera exports the shared helpers and the register tool call, as a table of pointers to
// hidctl's exports. The types are taken from hidctl.h itself, so a changed export signature fails
// to compile here. The table starts as the exports the program links (hidctl.dll; the tests link
// hidctl's generated fakes of the same names); a missing entry counts as a failed call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hidctl.h"

namespace xudialogs {

using FirmwareReadFn = decltype(&ReadFirmwareVersion);
using GpioReadFn = decltype(&GetGpioLevel);
using RegisterReadFn = decltype(&CameraRegRead);
using RegisterWriteFn = decltype(&CameraRegWrite);
using RoiModeSetFn = decltype(&SetAFRoiModeXenotime);
using RoiPositionSetFn = decltype(&SetAFModeUnakite);

// A region-of-interest export of one camera type: either the (mode, x, y, size) form or, for the
// camera whose focus export takes the position only, the (x, y) form.
struct RoiBinding {
    int cameraType;
    const wchar_t* exportName;  // for the trace
    RoiModeSetFn setMode;
    RoiPositionSetFn setPosition;
};

struct SharedCameraExports {
    FirmwareReadFn readFirmwareVersion = nullptr;
    FirmwareReadFn readIspFirmwareVersion = nullptr;
    FirmwareReadFn readIspFirmwareVersionHalite = nullptr;
    GpioReadFn getGpioLevel = nullptr;
    GpioReadFn getInputGpioLevel = nullptr;
    RegisterReadFn cameraRegRead = nullptr;
    RegisterWriteFn cameraRegWrite = nullptr;
    const RoiBinding* focusRoi = nullptr;     // SetAFROIManualValue, by camera type
    size_t focusRoiCount = 0;
    const RoiBinding* exposureRoi = nullptr;  // SetAEROIManualValue, by camera type
    size_t exposureRoiCount = 0;
};

// hidctl's exports: the table the helpers use unless another is set.
const SharedCameraExports& LinkedCameraExports();

const SharedCameraExports& CameraExports();
void SetCameraExports(const SharedCameraExports* exports);  // null: back to the linked exports

}  // namespace xudialogs
