// The camera exports the shared helpers and the register tool call, as a plain table of function
// pointers. The product fills it from hidctl's exports (one line per entry); tests install fakes
// that log every call and serve values. A missing entry counts as a failed call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xudialogs {

using FirmwareReadFn = int (*)(uint8_t* major, uint8_t* minor, uint16_t* third, uint16_t* fourth);
using GpioReadFn = int (*)(uint8_t pin, uint8_t* level);
using RegisterAccessFn = int (*)(uint8_t slave, uint8_t addressLength, uint8_t* address,
                                 uint8_t dataLength, uint8_t* data);
using RoiModeSetFn = int (*)(uint8_t mode, uint8_t x, uint8_t y, uint8_t windowSize);
using RoiPositionSetFn = int (*)(uint8_t x, uint8_t y);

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
    RegisterAccessFn cameraRegRead = nullptr;
    RegisterAccessFn cameraRegWrite = nullptr;
    const RoiBinding* focusRoi = nullptr;     // SetAFROIManualValue, by camera type
    size_t focusRoiCount = 0;
    const RoiBinding* exposureRoi = nullptr;  // SetAEROIManualValue, by camera type
    size_t exposureRoiCount = 0;
};

const SharedCameraExports& CameraExports();
void SetCameraExports(const SharedCameraExports* exports);  // null: the empty table

}  // namespace xudialogs
