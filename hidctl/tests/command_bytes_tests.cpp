// The group and sub-command bytes of every command the camera firmware knows, written out here
// from the camera protocol's own command lists (one row per export), not read from the command
// tables the library is generated from: a mistyped byte in a table row sends the camera another
// command, and only a second, separate list of the bytes shows it. The exports with hand-written
// bodies (unique IDs, register and I2C pass-through, the frame-storage handshake, the temperature
// log, the custom focus region, the MCU version text) have their own tests.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "support/fake_transport.h"
#include "support/registry.h"
#include "support/test_support.h"

namespace {

using hidctl_test::kRegistry;
using hidctl_test::kRegistrySize;
using hidctl_test::RegistryEntry;

// Checks the library's exports against a hand-kept list of name, group and sub-command rows. One
// test looks each name up in the registry, calls the entry with fixed values and compares the
// first three bytes of the first request recorded by the fake transport. The other compares names
// only and sends nothing. Together they tie the list to the registry in both directions: a listed
// name must have a callable entry, and a callable entry must be listed. A new callable export
// therefore needs a registry entry and a row here in the same change.
struct CommandBytes {
    // The key that joins a row to the registry, so it has to match the registry's spelling
    // exactly, underscores included: GetExpRoiMode_Diopside has one and GetExpRoiModeBasalt has
    // none. The rows point at string literals, which live for the whole program, so copying a row
    // into another container copies only the pointer and leaves it valid.
    const char* name;
    // Mostly shared by a camera family, but not a unique family key: the Diopside and Gypsum rows
    // both use 0xB0, and ReadISPFirmwareVersion sits in 0xAD beside the Hematite rows. A constant
    // above 0xFF in a row would not compile, because brace initialisation refuses to narrow it to
    // eight bits.
    uint8_t group;       // request byte 1
    // Has a meaning only together with the group: 0x01 is GetFocusMode in group 0x60 but
    // GetGpioLevel in group 0x20. The numbering can't be carried over from one family to another
    // either, since RestoreDefaultMagnetite is 0x0F while RestoreDefaultKyanite is 0xFF.
    uint8_t subCommand;  // request byte 2
};

// Common commands first, then each family in the order the protocol lists them.
const CommandBytes kCommandBytes[] = {
    {"ReadFirmwareVersion", 0x40, 0x00}, {"ReadISPFirmwareVersionHalite", 0xAF, 0x19},
    {"ReadISPFirmwareVersion", 0xAD, 0x19}, {"EnableMasterMode", 0x50, 0x00}, {"EnableTriggerMode", 0x51, 0x00},
    {"GetFocusMode", 0x60, 0x01}, {"SetFocusMode", 0x60, 0x02}, {"GetFocusPosition", 0x60, 0x03},
    {"SetFocusPosition", 0x60, 0x04}, {"GetFocusStatus", 0x60, 0x05}, {"GetFlash", 0x60, 0x06},
    {"GetTorch", 0x60, 0x07}, {"SetFlash", 0x60, 0x08}, {"SetTorch", 0x60, 0x09}, {"GetGpioLevel", 0x20, 0x01},
    {"SetGpioLevel", 0x20, 0x02}, {"GetInputGpioLevel", 0x20, 0x04}, {"GetWhiteBalanceMode", 0x61, 0x01},
    {"SetWhiteBalanceMode", 0x61, 0x02}, {"GetManualWhiteBalanceGain", 0x61, 0x03},
    {"SetManualWhiteBalanceGain", 0x61, 0x04}, {"GetDefaultWhiteBalance", 0x61, 0x05},
    {"EnableCroppedVGAMode", 0x52, 0x00}, {"EnableBinnedVGAMode", 0x53, 0x00}, {"GetFlashOlivine", 0x64, 0x06},
    {"GetTorchOlivine", 0x64, 0x07}, {"SetFlashOlivine", 0x64, 0x08}, {"SetTorchOlivine", 0x64, 0x09},
    {"GetManualExposureValue", 0x65, 0x01}, {"SetManualExposureValue", 0x65, 0x02}, {"GetTorchPeridot", 0x65, 0x07},
    {"SetTorchPeridot", 0x65, 0x09}, {"GetFlashGalena", 0x68, 0x06}, {"SetFlashGalena", 0x68, 0x08},
    {"ResetDevice", 0x32, 0x04}, {"GetSceneModeMagnetite", 0x95, 0x01}, {"SetSceneModeMagnetite", 0x95, 0x02},
    {"GetSpecialEffectsMagnetite", 0x95, 0x03}, {"SetSpecialEffectsMagnetite", 0x95, 0x04},
    {"GetDenoiseValueMagnetite", 0x95, 0x05}, {"SetDenoiseValueMagnetite", 0x95, 0x06},
    {"GetExpRoiModeMagnetite", 0x95, 0x07}, {"SetExpRoiModeMagnetite", 0x95, 0x08},
    {"GetHDRModeMagnetite", 0x95, 0x09}, {"SetHDRModeMagnetite", 0x95, 0x0A}, {"GetQFactorMagnetite", 0x95, 0x0B},
    {"SetQFactorMagnetite", 0x95, 0x0C}, {"GetStreamModeMagnetite", 0x95, 0x0D},
    {"SetStreamModeMagnetite", 0x95, 0x0E}, {"RestoreDefaultMagnetite", 0x95, 0x0F},
    {"GetFlipModeMagnetite", 0x95, 0x10}, {"SetFlipModeMagnetite", 0x95, 0x11},
    {"GetFaceDetectionRectMagnetite", 0x95, 0x12}, {"SetFaceDetectionRectMagnetite", 0x95, 0x13},
    {"GetSmileDetectionStateMagnetite", 0x95, 0x14}, {"SetSmileDetectionStateMagnetite", 0x95, 0x15},
    {"GetExposureCompensationMagnetite", 0x95, 0x16}, {"SetExposureCompensationMagnetite", 0x95, 0x17},
    {"GetFrameRateCtrlMagnetite", 0x95, 0x18}, {"SetFrameRateCtrlMagnetite", 0x95, 0x19},
    {"StoreFrameMagnetite", 0x95, 0x1B}, {"GetStillResolutionID", 0x95, 0x1C}, {"SetStillResolutionID", 0x95, 0x1D},
    {"GetFramebyIndex", 0x95, 0x1E}, {"GetFrameLimits", 0x95, 0x1F}, {"EnableFaceRectangle", 0x95, 0x20},
    {"ResetTimeStampMagnetite", 0x95, 0x21}, {"GetStoredFrameCount", 0x95, 0x22},
    {"GetLEDControlMagnetite", 0x95, 0x26}, {"SetLEDControlMagnetite", 0x95, 0x27},
    {"GetAntiFlickerModeMagnetite", 0x95, 0x28}, {"SetAntiFlickerModeMagnetite", 0x95, 0x29},
    {"GetSceneModeAgate", 0x69, 0x01}, {"SetSceneModeAgate", 0x69, 0x02}, {"GetSpecialEffectsAgate", 0x69, 0x03},
    {"SetSpecialEffectsAgate", 0x69, 0x04}, {"GetDenoiseValueAgate", 0x69, 0x05},
    {"SetDenoiseValueAgate", 0x69, 0x06}, {"GetExpRoiModeAgate", 0x69, 0x07}, {"SetExpRoiModeAgate", 0x69, 0x08},
    {"GetBurstLengthAgate", 0x69, 0x09}, {"SetBurstLengthAgate", 0x69, 0x0A}, {"GetQFactorAgate", 0x69, 0x0B},
    {"SetQFactorAgate", 0x69, 0x0C}, {"RestoreDefaultAgate", 0x69, 0x0E}, {"GetFlipModeAgate", 0x69, 0x0F},
    {"SetFlipModeAgate", 0x69, 0x10}, {"GetFaceDetectionRectAgate", 0x69, 0x11},
    {"SetFaceDetectionRectAgate", 0x69, 0x12}, {"GetSmileDetectionStateAgate", 0x69, 0x13},
    {"SetSmileDetectionStateAgate", 0x69, 0x14}, {"GetExposureCompensationAgate", 0x69, 0x15},
    {"SetExposureCompensationAgate", 0x69, 0x16}, {"GetFrameRateValueAgate", 0x69, 0x17},
    {"SetFrameRateValueAgate", 0x69, 0x18}, {"GetAntiFlickerModeAgate", 0x69, 0x19},
    {"SetAntiFlickerModeAgate", 0x69, 0x1A}, {"GetSceneModeKyanite", 0x75, 0x01}, {"SetSceneModeKyanite", 0x75, 0x02},
    {"GetSpecialEffectsKyanite", 0x75, 0x03}, {"SetSpecialEffectsKyanite", 0x75, 0x04},
    {"GetDenoiseValueKyanite", 0x75, 0x05}, {"SetDenoiseValueKyanite", 0x75, 0x06},
    {"GetExpRoiModeKyanite", 0x75, 0x07}, {"SetExpRoiModeKyanite", 0x75, 0x08}, {"GetBurstLengthKyanite", 0x75, 0x09},
    {"SetBurstLengthKyanite", 0x75, 0x0A}, {"GetQFactorKyanite", 0x75, 0x0B}, {"SetQFactorKyanite", 0x75, 0x0C},
    {"RestoreDefaultKyanite", 0x75, 0xFF}, {"GetFlipModeKyanite", 0x75, 0x0D}, {"SetFlipModeKyanite", 0x75, 0x0E},
    {"GetFaceDetectionRectKyanite", 0x75, 0x0F}, {"SetFaceDetectionRectKyanite", 0x75, 0x10},
    {"GetSmileDetectionStateKyanite", 0x75, 0x11}, {"SetSmileDetectionStateKyanite", 0x75, 0x12},
    {"GetExposureCompensationKyanite", 0x75, 0x13}, {"SetExposureCompensationKyanite", 0x75, 0x14},
    {"GetFrameRateValueKyanite", 0x75, 0x15}, {"SetFrameRateValueKyanite", 0x75, 0x16},
    {"GetFlashKyanite", 0x75, 0x18}, {"SetFlashKyanite", 0x75, 0x19}, {"GetAntiFlickerModeKyanite", 0x75, 0x1A},
    {"SetAntiFlickerModeKyanite", 0x75, 0x1B}, {"GetSceneModeQuartzite", 0x97, 0x01},
    {"SetSceneModeQuartzite", 0x97, 0x02}, {"GetSpecialEffectsQuartzite", 0x97, 0x03},
    {"SetSpecialEffectsQuartzite", 0x97, 0x04}, {"GetDenoiseValueQuartzite", 0x97, 0x05},
    {"SetDenoiseValueQuartzite", 0x97, 0x06}, {"GetExpRoiModeQuartzite", 0x97, 0x07},
    {"SetExpRoiModeQuartzite", 0x97, 0x08}, {"GetBurstLengthQuartzite", 0x97, 0x09},
    {"SetBurstLengthQuartzite", 0x97, 0x0A}, {"GetQFactorQuartzite", 0x97, 0x0B}, {"SetQFactorQuartzite", 0x97, 0x0C},
    {"RestoreDefaultQuartzite", 0x97, 0xFF}, {"GetFlipModeQuartzite", 0x97, 0x0D},
    {"SetFlipModeQuartzite", 0x97, 0x0E}, {"GetFaceDetectionRectQuartzite", 0x97, 0x0F},
    {"SetFaceDetectionRectQuartzite", 0x97, 0x10}, {"GetSmileDetectionStateQuartzite", 0x97, 0x11},
    {"SetSmileDetectionStateQuartzite", 0x97, 0x12}, {"GetExposureCompensationQuartzite", 0x97, 0x13},
    {"SetExposureCompensationQuartzite", 0x97, 0x14}, {"GetFrameRateValueQuartzite", 0x97, 0x15},
    {"SetFrameRateValueQuartzite", 0x97, 0x16}, {"GetFlashQuartzite", 0x97, 0x18}, {"SetFlashQuartzite", 0x97, 0x19},
    {"GetAntiFlickerModeQuartzite", 0x97, 0x1A}, {"SetAntiFlickerModeQuartzite", 0x97, 0x1B},
    {"GetSceneModeJasper", 0x80, 0x01}, {"SetSceneModeJasper", 0x80, 0x02}, {"GetEffectsModeJasper", 0x80, 0x03},
    {"SetEffectsModeJasper", 0x80, 0x04}, {"GetDenoiseValueJasper", 0x80, 0x05},
    {"SetDenoiseValueJasper", 0x80, 0x06}, {"GetAFModeJasper", 0x80, 0x07}, {"SetAFModeJasper", 0x80, 0x08},
    {"GetAFRoiModeJasper", 0x80, 0x09}, {"SetAFRoiModeJasper", 0x80, 0x0A}, {"GetExpRoiModeJasper", 0x80, 0x0B},
    {"SetExpRoiModeJasper", 0x80, 0x0C}, {"GetBurstLengthJasper", 0x80, 0x0D}, {"SetBurstLengthJasper", 0x80, 0x0E},
    {"GetQFactorJasper", 0x80, 0x0F}, {"SetQFactorJasper", 0x80, 0x10}, {"GetOrientationModeJasper", 0x80, 0x11},
    {"SetOrientationModeJasper", 0x80, 0x12}, {"GetAFMarkerJasper", 0x80, 0x13}, {"SetAFMarkerJasper", 0x80, 0x14},
    {"GetFaceDetectionRectJasper", 0x80, 0x15}, {"SetFaceDetectionRectJasper", 0x80, 0x16},
    {"GetSmileDetectionStateJasper", 0x80, 0x17}, {"SetSmileDetectionStateJasper", 0x80, 0x18},
    {"GetExposureCompensationJasper", 0x80, 0x19}, {"SetExposureCompensationJasper", 0x80, 0x1A},
    {"GetFrameRateControlValJasper", 0x80, 0x1B}, {"SetFrameRateControlValJasper", 0x80, 0x1C},
    {"GetFlashJasper", 0x80, 0x1E}, {"SetFlashJasper", 0x80, 0x1F}, {"RestoreDefaultJasper", 0x80, 0xFF},
    {"GetExposureValueStereo", 0x78, 0x01}, {"SetExposureValueStereo", 0x78, 0x02},
    {"GetStreamModeStereo", 0x78, 0x0C}, {"SetStreamModeStereo", 0x78, 0x0B}, {"GetHDRModeStereo", 0x78, 0x0F},
    {"SetHDRModeStereo", 0x78, 0x0E}, {"GetExposureValueStereoA", 0x94, 0x01},
    {"SetExposureValueStereoA", 0x94, 0x02}, {"SetStreamModeStereoA", 0x94, 0x0B},
    {"GetStreamModeStereoA", 0x94, 0x0C}, {"SetHDRModeStereoA", 0x94, 0x0E}, {"GetHDRModeStereoA", 0x94, 0x0F},
    {"GetSceneModeXenotime", 0x7B, 0x01}, {"SetSceneModeXenotime", 0x7B, 0x02},
    {"GetEffectsModeXenotime", 0x7B, 0x03}, {"SetEffectsModeXenotime", 0x7B, 0x04},
    {"GetDenoiseValueXenotime", 0x7B, 0x05}, {"SetDenoiseValueXenotime", 0x7B, 0x06},
    {"GetAFModeXenotime", 0x7B, 0x07}, {"SetAFModeXenotime", 0x7B, 0x08}, {"GetAFRoiModeXenotime", 0x7B, 0x09},
    {"SetAFRoiModeXenotime", 0x7B, 0x0A}, {"GetExpRoiModeXenotime", 0x7B, 0x0B},
    {"SetExpRoiModeXenotime", 0x7B, 0x0C}, {"GetBurstLengthXenotime", 0x7B, 0x0D},
    {"SetBurstLengthXenotime", 0x7B, 0x0E}, {"GetiHDRModeXenotime", 0x7B, 0x0F}, {"SetiHDRModeXenotime", 0x7B, 0x10},
    {"GetQFactorXenotime", 0x7B, 0x11}, {"SetQFactorXenotime", 0x7B, 0x12}, {"GetFocusRectangleMode", 0x7B, 0x16},
    {"SetFocusRectangleMode", 0x7B, 0x13}, {"GetStreamModeXenotime", 0x7B, 0x14},
    {"SetStreamModeXenotime", 0x7B, 0x15}, {"RestoreDefaultXenotime", 0x7B, 0x17},
    {"GetFlipModeXenotime", 0x7B, 0x18}, {"SetFlipModeXenotime", 0x7B, 0x19},
    {"GetFaceDetectionRectXenotime", 0x7B, 0x1E}, {"SetFaceDetectionRectXenotime", 0x7B, 0x1F},
    {"GetSmileDetectionStateXenotime", 0x7B, 0x20}, {"SetSmileDetectionStateXenotime", 0x7B, 0x21},
    {"GetExposureCompensationXenotime", 0x7B, 0x22}, {"SetExposureCompensationXenotime", 0x7B, 0x23},
    {"GetFrameRateControlValXenotime", 0x7B, 0x24}, {"SetFrameRateControlValXenotime", 0x7B, 0x25},
    {"GetAntiFlickerModeXenotime", 0x7B, 0x27}, {"SetAntiFlickerModeXenotime", 0x7B, 0x28},
    {"ResetDeviceXenotime", 0x7B, 0xF0}, {"GetFocusMode_Unakite", 0x7C, 0x01}, {"SetFocusMode_Unakite", 0x7C, 0x02},
    {"GetFocusPosition_Unakite", 0x7C, 0x03}, {"SetFocusPosition_Unakite", 0x7C, 0x04},
    {"GetFocusStatus_Unakite", 0x7C, 0x05}, {"GetStrobe_Unakite", 0x7C, 0x06}, {"SetStrobe_Unakite", 0x7C, 0x07},
    {"GetSpecialEffect_Unakite", 0x7C, 0x08}, {"SetSpecialEffect_Unakite", 0x7C, 0x09},
    {"GetFlipMirrorStatus_Unakite", 0x7C, 0x0A}, {"SetFlipMirrorStatus_Unakite", 0x7C, 0x0B},
    {"RestoreDefault_Unakite", 0x7C, 0x0C}, {"GetFocusWindowSizeUnakite", 0x7C, 0x13},
    {"SetFocusWindowSizeUnakite", 0x7C, 0x14}, {"GetAFModeUnakite", 0x7C, 0x15}, {"SetAFModeUnakite", 0x7C, 0x16},
    {"GetSceneModeBeryl", 0x81, 0x01}, {"SetSceneModeBeryl", 0x81, 0x02}, {"GetSpecialEffectsBeryl", 0x81, 0x03},
    {"SetSpecialEffectsBeryl", 0x81, 0x04}, {"GetDenoiseValueBeryl", 0x81, 0x05},
    {"SetDenoiseValueBeryl", 0x81, 0x06}, {"GetExpRoiModeBeryl", 0x81, 0x07}, {"SetExpRoiModeBeryl", 0x81, 0x08},
    {"GetBurstLengthBeryl", 0x81, 0x09}, {"SetBurstLengthBeryl", 0x81, 0x0A}, {"GetHDRModeBeryl", 0x81, 0x0B},
    {"SetHDRModeBeryl", 0x81, 0x0C}, {"GetQFactorBeryl", 0x81, 0x0D}, {"SetQFactorBeryl", 0x81, 0x0E},
    {"GetStreamModeBeryl", 0x81, 0x0F}, {"SetStreamModeBeryl", 0x81, 0x11}, {"RestoreDefaultBeryl", 0x81, 0x12},
    {"GetFlipModeBeryl", 0x81, 0x13}, {"SetFlipModeBeryl", 0x81, 0x14}, {"GetFaceDetectionRectBeryl", 0x81, 0x15},
    {"SetFaceDetectionRectBeryl", 0x81, 0x16}, {"GetSmileDetectionStateBeryl", 0x81, 0x17},
    {"SetSmileDetectionStateBeryl", 0x81, 0x18}, {"GetExposureCompensationBeryl", 0x81, 0x19},
    {"SetExposureCompensationBeryl", 0x81, 0x1A}, {"GetFrameRateValueBeryl", 0x81, 0x1B},
    {"SetFrameRateValueBeryl", 0x81, 0x1C}, {"GetAntiFlickerModeBeryl", 0x81, 0x1D},
    {"SetAntiFlickerModeBeryl", 0x81, 0x1E}, {"GetSensorModeIolite", 0x86, 0x01}, {"SetSensorModeIolite", 0x86, 0x02},
    {"GetCAMModeIolite", 0x86, 0x03}, {"SetCAMModeIolite", 0x86, 0x04}, {"GetExpRoiModeIolite", 0x86, 0x05},
    {"SetExpRoiModeIolite", 0x86, 0x06}, {"GetSpecialEffectsIolite", 0x86, 0x07},
    {"SetSpecialEffectsIolite", 0x86, 0x08}, {"GetFlipModeIolite", 0x86, 0x09}, {"SetFlipModeIolite", 0x86, 0x0A},
    {"GetStrobeIolite", 0x86, 0x0B}, {"SetStrobeIolite", 0x86, 0x0C}, {"GetColorKillValueIolite", 0x86, 0x0D},
    {"SetColorKillValueIolite", 0x86, 0x0E}, {"RestoreDefaultIolite", 0x86, 0xFF},
    {"GetBurstLengthIolite", 0x86, 0x0F}, {"SetBurstLengthIolite", 0x86, 0x10},
    {"GetAntiFlickerModeIolite", 0x86, 0x11}, {"SetAntiFlickerModeIolite", 0x86, 0x12},
    {"GetLSCModeIolite", 0x86, 0x13}, {"SetLSCModeIolite", 0x86, 0x14}, {"GetDenoiseValueIolite", 0x86, 0x15},
    {"SetDenoiseValueIolite", 0x86, 0x16}, {"GetExposureCompensationIolite", 0x86, 0x17},
    {"SetExposureCompensationIolite", 0x86, 0x18}, {"GetSceneModeTourmalineUSB", 0x8E, 0x01},
    {"SetSceneModeTourmalineUSB", 0x8E, 0x02}, {"GetSpecialEffectsTourmalineUSB", 0x8E, 0x03},
    {"SetSpecialEffectsTourmalineUSB", 0x8E, 0x04}, {"GetDenoiseValueTourmalineUSB", 0x8E, 0x05},
    {"SetDenoiseValueTourmalineUSB", 0x8E, 0x06}, {"GetExpRoiModeTourmalineUSB", 0x8E, 0x07},
    {"SetExpRoiModeTourmalineUSB", 0x8E, 0x08}, {"GetBurstLengthTourmalineUSB", 0x8E, 0x09},
    {"SetBurstLengthTourmalineUSB", 0x8E, 0x0A}, {"GetQFactorTourmalineUSB", 0x8E, 0x0B},
    {"SetQFactorTourmalineUSB", 0x8E, 0x0C}, {"RestoreDefaultTourmalineUSB", 0x8E, 0xFF},
    {"GetFlipModeTourmalineUSB", 0x8E, 0x0D}, {"SetFlipModeTourmalineUSB", 0x8E, 0x0E},
    {"GetFaceDetectionRectTourmalineUSB", 0x8E, 0x0F}, {"SetFaceDetectionRectTourmalineUSB", 0x8E, 0x10},
    {"GetSmileDetectionStateTourmalineUSB", 0x8E, 0x11}, {"SetSmileDetectionStateTourmalineUSB", 0x8E, 0x12},
    {"GetExposureCompensationTourmalineUSB", 0x8E, 0x13}, {"SetExposureCompensationTourmalineUSB", 0x8E, 0x14},
    {"GetFrameRateValueTourmalineUSB", 0x8E, 0x15}, {"SetFrameRateValueTourmalineUSB", 0x8E, 0x16},
    {"GetFlashTourmalineUSB", 0x8E, 0x18}, {"SetFlashTourmalineUSB", 0x8E, 0x19}, {"GetFlashNephrite", 0x77, 0x01},
    {"SetFlashNephrite", 0x77, 0x02}, {"GetSceneModeLazurite", 0x9A, 0x01}, {"SetSceneModeLazurite", 0x9A, 0x02},
    {"GetSpecialEffectsLazurite", 0x9A, 0x03}, {"SetSpecialEffectsLazurite", 0x9A, 0x04},
    {"GetDenoiseValueLazurite", 0x9A, 0x05}, {"SetDenoiseValueLazurite", 0x9A, 0x06},
    {"GetExpRoiModeLazurite", 0x9A, 0x07}, {"SetExpRoiModeLazurite", 0x9A, 0x08},
    {"GetBurstLengthLazurite", 0x9A, 0x09}, {"SetBurstLengthLazurite", 0x9A, 0x0A},
    {"GetQFactorLazurite", 0x9A, 0x0B}, {"SetQFactorLazurite", 0x9A, 0x0C}, {"GetFlipModeLazurite", 0x9A, 0x0D},
    {"SetFlipModeLazurite", 0x9A, 0x0E}, {"GetFaceDetectionRectLazurite", 0x9A, 0x0F},
    {"SetFaceDetectionRectLazurite", 0x9A, 0x10}, {"GetSmileDetectionStateLazurite", 0x9A, 0x11},
    {"SetSmileDetectionStateLazurite", 0x9A, 0x12}, {"GetExposureCompensationLazurite", 0x9A, 0x13},
    {"SetExposureCompensationLazurite", 0x9A, 0x14}, {"GetFrameRateValueLazurite", 0x9A, 0x15},
    {"SetFrameRateValueLazurite", 0x9A, 0x16}, {"GetFlashLazurite", 0x9A, 0x18}, {"SetFlashLazurite", 0x9A, 0x19},
    {"RestoreDefaultLazurite", 0x9A, 0xFF}, {"GetStreamModeRhodonite", 0x9F, 0x01},
    {"SetStreamModeRhodonite", 0x9F, 0x02}, {"GetFlashRhodonite", 0x9F, 0x03}, {"SetFlashRhodonite", 0x9F, 0x04},
    {"RestoreDefaultRhodonite", 0x9F, 0x05}, {"GetStreamModeDolomite", 0xA1, 0x01},
    {"SetStreamModeDolomite", 0xA1, 0x02}, {"GetFlashDolomite", 0xA1, 0x03}, {"SetFlashDolomite", 0xA1, 0x04},
    {"GetFlipModeDolomite", 0xA1, 0x05}, {"SetFlipModeDolomite", 0xA1, 0x06}, {"RestoreDefaultDolomite", 0xA1, 0xFF},
    {"GetAvgBrightnessRealgar", 0xA2, 0x0E}, {"SetAvgBrightnessRealgar", 0xA2, 0x0F},
    {"RestoreDefaultRealgar", 0xA2, 0xFF}, {"GetSensorModeJadeite", 0xA3, 0x01}, {"SetSensorModeJadeite", 0xA3, 0x02},
    {"GetCAMModeJadeite", 0xA3, 0x03}, {"SetCAMModeJadeite", 0xA3, 0x04}, {"GetExpRoiModeJadeite", 0xA3, 0x05},
    {"SetExpRoiModeJadeite", 0xA3, 0x06}, {"GetSpecialEffectsJadeite", 0xA3, 0x07},
    {"SetSpecialEffectsJadeite", 0xA3, 0x08}, {"GetFlipModeJadeite", 0xA3, 0x09}, {"SetFlipModeJadeite", 0xA3, 0x0A},
    {"GetColorKillValueJadeite", 0xA3, 0x0D}, {"SetColorKillValueJadeite", 0xA3, 0x0E},
    {"GetBurstLengthJadeite", 0xA3, 0x0F}, {"SetBurstLengthJadeite", 0xA3, 0x10},
    {"GetAntiFlickerModeJadeite", 0xA3, 0x11}, {"SetAntiFlickerModeJadeite", 0xA3, 0x12},
    {"GetLSCModeJadeite", 0xA3, 0x13}, {"SetLSCModeJadeite", 0xA3, 0x14}, {"GetDenoiseValueJadeite", 0xA3, 0x15},
    {"SetDenoiseValueJadeite", 0xA3, 0x16}, {"RestoreDefaultJadeite", 0xA3, 0xFF},
    {"GetSpecialEffectsEpidote", 0xA8, 0x03}, {"SetSpecialEffectsEpidote", 0xA8, 0x04},
    {"GetDenoiseValueEpidote", 0xA8, 0x05}, {"SetDenoiseValueEpidote", 0xA8, 0x06},
    {"GetExpRoiModeEpidote", 0xA8, 0x07}, {"SetExpRoiModeEpidote", 0xA8, 0x08}, {"GetQFactorEpidote", 0xA8, 0x09},
    {"SetQFactorEpidote", 0xA8, 0x0A}, {"GetFlipModeEpidote", 0xA8, 0x0B}, {"SetFlipModeEpidote", 0xA8, 0x0C},
    {"GetFaceDetectionRectEpidote", 0xA8, 0x0D}, {"SetFaceDetectionRectEpidote", 0xA8, 0x0E},
    {"GetExposureCompensationEpidote", 0xA8, 0x11}, {"SetExposureCompensationEpidote", 0xA8, 0x12},
    {"GetFrameRateValueEpidote", 0xA8, 0x13}, {"SetFrameRateValueEpidote", 0xA8, 0x14},
    {"GetStrobeModeEpidote", 0xA8, 0x15}, {"SetStrobeModeEpidote", 0xA8, 0x16},
    {"GetAntiFlickerModeEpidote", 0xA8, 0x17}, {"SetAntiFlickerModeEpidote", 0xA8, 0x18},
    {"GetBurstLengthEpidote", 0xA8, 0x19}, {"SetBurstLengthEpidote", 0xA8, 0x1A},
    {"GetStreamModeEpidote", 0xA8, 0x1B}, {"SetStreamModeEpidote", 0xA8, 0x1C},
    {"GetCurrTemperatureEpidote", 0xA8, 0x1D}, {"RestoreDefaultEpidote", 0xA8, 0xFF},
    {"GetCAMModeVariscite", 0xAC, 0x01}, {"SetCAMModeVariscite", 0xAC, 0x02},
    {"GetSpecialEffectsVariscite", 0xAC, 0x03}, {"SetSpecialEffectsVariscite", 0xAC, 0x04},
    {"GetDenoiseValueVariscite", 0xAC, 0x05}, {"SetDenoiseValueVariscite", 0xAC, 0x06},
    {"GetExpRoiModeVariscite", 0xAC, 0x07}, {"SetExpRoiModeVariscite", 0xAC, 0x08},
    {"GetBurstLengthVariscite", 0xAC, 0x09}, {"SetBurstLengthVariscite", 0xAC, 0x0A},
    {"GetQFactorVariscite", 0xAC, 0x0B}, {"SetQFactorVariscite", 0xAC, 0x0C}, {"GetFlipModeVariscite", 0xAC, 0x0D},
    {"SetFlipModeVariscite", 0xAC, 0x0E}, {"GetExposureCompensationVariscite", 0xAC, 0x10},
    {"SetExposureCompensationVariscite", 0xAC, 0x11}, {"GetFrameRateValueVariscite", 0xAC, 0x12},
    {"SetFrameRateValueVariscite", 0xAC, 0x13}, {"GetAntiFlickerModeVariscite", 0xAC, 0x16},
    {"SetAntiFlickerModeVariscite", 0xAC, 0x17}, {"RestoreDefaultVariscite", 0xAC, 0xFF},
    {"GetAutoFocusHematite", 0xAD, 0x01}, {"SetAutoFocusHematite", 0xAD, 0x02},
    {"GetAWBPresetModeHematite", 0xAD, 0x03}, {"SetAWBPresetModeHematite", 0xAD, 0x04},
    {"GetAWBLockStatusHematite", 0xAD, 0x05}, {"SetAWBLockStatusHematite", 0xAD, 0x06},
    {"GetAEMModeHematite", 0xAD, 0x07}, {"SetAEMModeHematite", 0xAD, 0x08}, {"GetAELockStatusHematite", 0xAD, 0x09},
    {"SetAELockStatusHematite", 0xAD, 0x0A}, {"GetFlickerModeHematite", 0xAD, 0x0B},
    {"SetFlickerModeHematite", 0xAD, 0x0C}, {"GetJPEGQvalueHematite", 0xAD, 0x0D},
    {"SetJPEGQvalueHematite", 0xAD, 0x0E}, {"GetCAFRangeHematite", 0xAD, 0x0F}, {"SetCAFRangeHematite", 0xAD, 0x10},
    {"GetAFLockStatusHematite", 0xAD, 0x11}, {"SetAFLockStatusHematite", 0xAD, 0x12},
    {"GetManualFocusHematite", 0xAD, 0x13}, {"SetManualFocusHematite", 0xAD, 0x14},
    {"GetAutoFocusOFFHematite", 0xAD, 0x15}, {"SetAutoFocusOFFHematite", 0xAD, 0x16},
    {"GetAutoFocusROIModeHematite", 0xAD, 0x17}, {"SetAutoFocusROICentreModeHematite", 0xAD, 0x18},
    {"GetBurstLengthHematite", 0xAD, 0x1A}, {"SetBurstLengthHematite", 0xAD, 0x1B},
    {"RestoreDefaultHematite", 0xAD, 0xFF}, {"GetAWBPresetModeHalite", 0xAF, 0x03},
    {"SetAWBPresetModeHalite", 0xAF, 0x04}, {"GetAWBLockStatusHalite", 0xAF, 0x05},
    {"SetAWBLockStatusHalite", 0xAF, 0x06}, {"GetAEMModeHalite", 0xAF, 0x07}, {"SetAEMModeHalite", 0xAF, 0x08},
    {"GetAELockStatusHalite", 0xAF, 0x09}, {"SetAELockStatusHalite", 0xAF, 0x0A},
    {"GetFlickerModeHalite", 0xAF, 0x0B}, {"SetFlickerModeHalite", 0xAF, 0x0C}, {"GetJPEGQvalueHalite", 0xAF, 0x0D},
    {"SetJPEGQvalueHalite", 0xAF, 0x0E}, {"GetBurstLengthHalite", 0xAF, 0x1A}, {"SetBurstLengthHalite", 0xAF, 0x1B},
    {"GetDenoiseValueHalite", 0xAF, 0x1C}, {"SetDenoiseValueHalite", 0xAF, 0x1D},
    {"RestoreDefaultHalite", 0xAF, 0xFF}, {"GetSceneModeZircon", 0x99, 0x01}, {"SetSceneModeZircon", 0x99, 0x02},
    {"GetEffectsModeZircon", 0x99, 0x03}, {"SetEffectsModeZircon", 0x99, 0x04}, {"GetDenoiseValueZircon", 0x99, 0x05},
    {"SetDenoiseValueZircon", 0x99, 0x06}, {"GetAFModeZircon", 0x99, 0x07}, {"SetAFModeZircon", 0x99, 0x08},
    {"GetAFRoiModeZircon", 0x99, 0x09}, {"SetAFRoiModeZircon", 0x99, 0x0A}, {"GetExpRoiModeZircon", 0x99, 0x0B},
    {"SetExpRoiModeZircon", 0x99, 0x0C}, {"GetBurstLengthZircon", 0x99, 0x0D}, {"SetBurstLengthZircon", 0x99, 0x0E},
    {"GetiHDRModeZircon", 0x99, 0x0F}, {"SetiHDRModeZircon", 0x99, 0x10}, {"GetQFactorZircon", 0x99, 0x11},
    {"SetQFactorZircon", 0x99, 0x12}, {"GetFocusRectangleModeZircon", 0x99, 0x16},
    {"SetFocusRectangleModeZircon", 0x99, 0x13}, {"GetStreamModeZircon", 0x99, 0x14},
    {"SetStreamModeZircon", 0x99, 0x15}, {"RestoreDefaultZircon", 0x99, 0x17}, {"GetFlipModeZircon", 0x99, 0x18},
    {"SetFlipModeZircon", 0x99, 0x19}, {"GetFaceDetectionRectZircon", 0x99, 0x1E},
    {"SetFaceDetectionRectZircon", 0x99, 0x1F}, {"GetSmileDetectionStateZircon", 0x99, 0x20},
    {"SetSmileDetectionStateZircon", 0x99, 0x21}, {"GetExposureCompensationZircon", 0x99, 0x22},
    {"SetExposureCompensationZircon", 0x99, 0x23}, {"GetFrameRateControlValZircon", 0x99, 0x24},
    {"SetFrameRateControlValZircon", 0x99, 0x25}, {"GetSceneModeBasalt", 0xA9, 0x01},
    {"SetSceneModeBasalt", 0xA9, 0x02}, {"GetEffectsModeBasalt", 0xA9, 0x03}, {"SetEffectsModeBasalt", 0xA9, 0x04},
    {"GetDenoiseValueBasalt", 0xA9, 0x05}, {"SetDenoiseValueBasalt", 0xA9, 0x06}, {"GetAFModeBasalt", 0xA9, 0x07},
    {"SetAFModeBasalt", 0xA9, 0x08}, {"GetAFRoiModeBasalt", 0xA9, 0x09}, {"SetAFRoiModeBasalt", 0xA9, 0x0A},
    {"GetExpRoiModeBasalt", 0xA9, 0x0B}, {"SetExpRoiModeBasalt", 0xA9, 0x0C}, {"GetBurstLengthBasalt", 0xA9, 0x0D},
    {"SetBurstLengthBasalt", 0xA9, 0x0E}, {"GetiHDRModeBasalt", 0xA9, 0x0F}, {"SetiHDRModeBasalt", 0xA9, 0x10},
    {"GetQFactorBasalt", 0xA9, 0x11}, {"SetQFactorBasalt", 0xA9, 0x12}, {"GetFocusRectangleModeBasalt", 0xA9, 0x16},
    {"SetFocusRectangleModeBasalt", 0xA9, 0x13}, {"GetStreamModeBasalt", 0xA9, 0x14},
    {"SetStreamModeBasalt", 0xA9, 0x15}, {"RestoreDefaultBasalt", 0xA9, 0x17}, {"GetFlipModeBasalt", 0xA9, 0x18},
    {"SetFlipModeBasalt", 0xA9, 0x19}, {"GetFaceDetectionRectBasalt", 0xA9, 0x1E},
    {"SetFaceDetectionRectBasalt", 0xA9, 0x1F}, {"GetSmileDetectionStateBasalt", 0xA9, 0x20},
    {"SetSmileDetectionStateBasalt", 0xA9, 0x21}, {"GetExposureCompensationBasalt", 0xA9, 0x22},
    {"SetExposureCompensationBasalt", 0xA9, 0x23}, {"GetFrameRateControlValBasalt", 0xA9, 0x24},
    {"SetFrameRateControlValBasalt", 0xA9, 0x25}, {"GetAntiFlickerModeBasalt", 0xA9, 0x26},
    {"SetAntiFlickerModeBasalt", 0xA9, 0x27}, {"GetSceneModeOrpiment", 0xAE, 0x01},
    {"SetSceneModeOrpiment", 0xAE, 0x02}, {"GetEffectsModeOrpiment", 0xAE, 0x03},
    {"SetEffectsModeOrpiment", 0xAE, 0x04}, {"GetDenoiseValueOrpiment", 0xAE, 0x05},
    {"SetDenoiseValueOrpiment", 0xAE, 0x06}, {"GetAFModeOrpiment", 0xAE, 0x07}, {"SetAFModeOrpiment", 0xAE, 0x08},
    {"GetAFRoiModeOrpiment", 0xAE, 0x09}, {"SetAFRoiModeOrpiment", 0xAE, 0x0A}, {"GetExpRoiModeOrpiment", 0xAE, 0x0B},
    {"SetExpRoiModeOrpiment", 0xAE, 0x0C}, {"GetBurstLengthOrpiment", 0xAE, 0x0D},
    {"SetBurstLengthOrpiment", 0xAE, 0x0E}, {"GetiHDRModeOrpiment", 0xAE, 0x0F}, {"SetiHDRModeOrpiment", 0xAE, 0x10},
    {"GetQFactorOrpiment", 0xAE, 0x11}, {"SetQFactorOrpiment", 0xAE, 0x12},
    {"GetFocusRectangleModeOrpiment", 0xAE, 0x16}, {"SetFocusRectangleModeOrpiment", 0xAE, 0x13},
    {"GetStreamModeOrpiment", 0xAE, 0x14}, {"SetStreamModeOrpiment", 0xAE, 0x15},
    {"RestoreDefaultOrpiment", 0xAE, 0x17}, {"GetFlipModeOrpiment", 0xAE, 0x18}, {"SetFlipModeOrpiment", 0xAE, 0x19},
    {"GetFaceDetectionRectOrpiment", 0xAE, 0x1E}, {"SetFaceDetectionRectOrpiment", 0xAE, 0x1F},
    {"GetSmileDetectionStateOrpiment", 0xAE, 0x20}, {"SetSmileDetectionStateOrpiment", 0xAE, 0x21},
    {"GetExposureCompensationOrpiment", 0xAE, 0x22}, {"SetExposureCompensationOrpiment", 0xAE, 0x23},
    {"GetFrameRateControlValOrpiment", 0xAE, 0x24}, {"SetFrameRateControlValOrpiment", 0xAE, 0x25},
    {"GetAntiFlickerModeOrpiment", 0xAE, 0x26}, {"SetAntiFlickerModeOrpiment", 0xAE, 0x27},
    {"GetStreamModeDiopside", 0xB0, 0x01}, {"SetStreamModeDiopside", 0xB0, 0x02}, {"GetFlashDiopside", 0xB0, 0x03},
    {"SetFlashDiopside", 0xB0, 0x04}, {"GetFlipModeDiopside", 0xB0, 0x05}, {"SetFlipModeDiopside", 0xB0, 0x06},
    {"GetExpRoiMode_Diopside", 0xB0, 0x07}, {"SetExpRoiMode_Diopside", 0xB0, 0x08},
    {"RestoreDefaultDiopside", 0xB0, 0xFF}, {"GetStreamModeGypsum", 0xB0, 0x01}, {"SetStreamModeGypsum", 0xB0, 0x02},
    {"GetFlashModeGypsum", 0xB0, 0x03}, {"SetFlashModeGypsum", 0xB0, 0x04}, {"GetFlipModeGypsum", 0xB0, 0x05},
    {"SetFlipModeGypsum", 0xB0, 0x06}, {"GetAutoExpRoiModeGypsum", 0xB0, 0x07},
    {"SetAutoExpRoiModeGypsum", 0xB0, 0x08}, {"GetBlackLevelGypsum", 0xB0, 0x09}, {"SetBlackLevelGypsum", 0xB0, 0x0A},
    {"GetBrightnessGypsum", 0xB0, 0x0B}, {"SetBrightnessGypsum", 0xB0, 0x0C}, {"GetAutoGainModeGypsum", 0xB0, 0x0D},
    {"SetAutoGainModeGypsum", 0xB0, 0x0E}, {"GetAutoGainLimitGypsum", 0xB0, 0x0F},
    {"SetAutoGainLimitGypsum", 0xB0, 0x10}, {"GetAutoExposureModeGypsum", 0xB0, 0x11},
    {"SetAutoExposureModeGypsum", 0xB0, 0x12}, {"GetExposureLowerLimitGypsum", 0xB0, 0x13},
    {"SetExposureLowerLimitGypsum", 0xB0, 0x14}, {"GetExposureUpperLimitGypsum", 0xB0, 0x15},
    {"SetExposureUpperLimitGypsum", 0xB0, 0x16}, {"GetAntiFlickerDetectionGypsum", 0xB0, 0x17},
    {"SetAntiFlickerDetectionGypsum", 0xB0, 0x18}, {"GetAutoFunctionModeGypsum", 0xB0, 0x19},
    {"SetAutoFunctionModeGypsum", 0xB0, 0x1A}, {"RestoreDefaultGypsum", 0xB0, 0xFF},
    {"GetStreamModeEnstatite", 0xB1, 0x01}, {"SetStreamModeEnstatite", 0xB1, 0x02}, {"GetFlashEnstatite", 0xB1, 0x03},
    {"SetFlashEnstatite", 0xB1, 0x04}, {"GetFlipModeEnstatite", 0xB1, 0x05}, {"SetFlipModeEnstatite", 0xB1, 0x06},
    {"GetExpRoiMode_Enstatite", 0xB1, 0x07}, {"SetExpRoiMode_Enstatite", 0xB1, 0x08},
    {"GetAFRoiMode_Enstatite", 0xB1, 0x09}, {"SetAFRoiMode_Enstatite", 0xB1, 0x0A},
    {"RestoreDefaultEnstatite", 0xB1, 0xFF}, {"GetStreamMode_Fluorite", 0xB5, 0x01},
    {"SetStreamMode_Fluorite", 0xB5, 0x02}, {"GetFlash_Fluorite", 0xB5, 0x03}, {"SetFlash_Fluorite", 0xB5, 0x04},
    {"GetFlipMode_Fluorite", 0xB5, 0x05}, {"SetFlipMode_Fluorite", 0xB5, 0x06},
    {"RestoreDefault_Fluorite", 0xB5, 0xFF}, {"GetUART_Quillo_Barcode", 0xB6, 0x02},
    {"SetUART_Quillo_Barcode", 0xB6, 0x01}, {"GetREDledstatus_Quillo_Barcode", 0xB6, 0x04},
    {"SetREDledstatus_Quillo_Barcode", 0xB6, 0x03}, {"GetWhiteledstatus_Quillo_Barcode", 0xB6, 0x06},
    {"SetWhiteledstatus_Quillo_Barcode", 0xB6, 0x05}, {"GetQRCODE_Quillo_Barcode", 0xB6, 0x11},
    {"SetQRCODE_Quillo_Barcode", 0xB6, 0x10}, {"GetDataMatrix_Quillo_Barcode", 0xB6, 0x13},
    {"SetDataMatrix_Quillo_Barcode", 0xB6, 0x12}, {"GetCODE128_Quillo_Barcode", 0xB6, 0x15},
    {"SetCODE128_Quillo_Barcode", 0xB6, 0x14}, {"GetCODE39_Quillo_Barcode", 0xB6, 0x17},
    {"SetCODE39_Quillo_Barcode", 0xB6, 0x16}, {"GetCODE93_Quillo_Barcode", 0xB6, 0x19},
    {"SetCODE93_Quillo_Barcode", 0xB6, 0x18}, {"GetUPCA_Quillo_Barcode", 0xB6, 0x1B},
    {"SetUPCA_Quillo_Barcode", 0xB6, 0x1A}, {"GetUPCE_Quillo_Barcode", 0xB6, 0x1D},
    {"SetUPCE_Quillo_Barcode", 0xB6, 0x1C}, {"GetEAN13_Quillo_Barcode", 0xB6, 0x1F},
    {"SetEAN13_Quillo_Barcode", 0xB6, 0x1E}, {"GetEAN8_Quillo_Barcode", 0xB6, 0x21},
    {"SetEAN8_Quillo_Barcode", 0xB6, 0x20}, {"GetRotate90_Quillo_Barcode", 0xB6, 0x31},
    {"SetRotate90_Quillo_Barcode", 0xB6, 0x30}, {"GetRotate180_Quillo_Barcode", 0xB6, 0x33},
    {"SetRotate180_Quillo_Barcode", 0xB6, 0x32}, {"GetRotate270_Quillo_Barcode", 0xB6, 0x35},
    {"SetRotate270_Quillo_Barcode", 0xB6, 0x34}, {"GetGain_Quillo_Barcode", 0xB6, 0x37},
    {"SetGain_Quillo_Barcode", 0xB6, 0x36}, {"GetExposureType_Quillo_Barcode", 0xB6, 0x39},
    {"SetExposureType_Quillo_Barcode", 0xB6, 0x38}, {"GetExposureValue_Quillo_Barcode", 0xB6, 0x3B},
    {"SetExposureValue_Quillo_Barcode", 0xB6, 0x3A}, {"RestoreDefault_Quillo_Barcode", 0xB6, 0x3C},
    {"SaveSettings_Quillo_Barcode", 0xB6, 0x3D}, {"GetSensorModeAndesite", 0xB9, 0x01},
    {"SetSensorModeAndesite", 0xB9, 0x02}, {"GetCameraModeAndesite", 0xB9, 0x03},
    {"SetCameraModeAndesite", 0xB9, 0x04}, {"GetExpRoiModeAndesite", 0xB9, 0x05},
    {"SetExpRoiModeAndesite", 0xB9, 0x06}, {"GetSpecialEffectsAndesite", 0xB9, 0x07},
    {"SetSpecialEffectsAndesite", 0xB9, 0x08}, {"GetFlipModeAndesite", 0xB9, 0x09},
    {"SetFlipModeAndesite", 0xB9, 0x0A}, {"GetStrobeAndesite", 0xB9, 0x0B}, {"SetStrobeAndesite", 0xB9, 0x0C},
    {"GetColorKillValueAndesite", 0xB9, 0x0D}, {"SetColorKillValueAndesite", 0xB9, 0x0E},
    {"GetBurstLengthAndesite", 0xB9, 0x0F}, {"SetBurstLengthAndesite", 0xB9, 0x10},
    {"GetFlickerModeAndesite", 0xB9, 0x11}, {"SetFlickerModeAndesite", 0xB9, 0x12},
    {"GetLSCModeAndesite", 0xB9, 0x13}, {"SetLSCModeAndesite", 0xB9, 0x14}, {"GetDenoiseValueAndesite", 0xB9, 0x15},
    {"SetDenoiseValueAndesite", 0xB9, 0x16}, {"GetExposureCompensationAndesite", 0xB9, 0x17},
    {"SetExposureCompensationAndesite", 0xB9, 0x18}, {"SetDefaultAndesite", 0xB9, 0xFF},
    {"GetStreamMode_Garnet", 0xBA, 0x01}, {"SetStreamMode_Garnet", 0xBA, 0x02}, {"GetStrobeMode_Garnet", 0xBA, 0x03},
    {"SetStrobeMode_Garnet", 0xBA, 0x04}, {"GetCameraMode_Garnet", 0xBA, 0x05}, {"SetCameraMode_Garnet", 0xBA, 0x06},
    {"GetOrientation_Garnet", 0xBA, 0x07}, {"SetOrientation_Garnet", 0xBA, 0x08},
    {"GetBrightness_Garnet", 0xBA, 0x09}, {"SetBrightness_Garnet", 0xBA, 0x0A}, {"GetContrast_Garnet", 0xBA, 0x0B},
    {"SetContrast_Garnet", 0xBA, 0x0C}, {"GetGain_Garnet", 0xBA, 0x0D}, {"SetGain_Garnet", 0xBA, 0x0E},
    {"GetMinExposureCompensation_Garnet", 0xBA, 0x0F}, {"SetMinExposureCompensation_Garnet", 0xBA, 0x10},
    {"GetMaxExposureCompensation_Garnet", 0xBA, 0x11}, {"SetMaxExposureCompensation_Garnet", 0xBA, 0x12},
    {"RestoreDefaultGarnet", 0xBA, 0xFF}, {"GetSpecialEffectsWulfenite", 0xBE, 0x03},
    {"SetSpecialEffectsWulfenite", 0xBE, 0x04}, {"GetDenoiseValueWulfenite", 0xBE, 0x05},
    {"SetDenoiseValueWulfenite", 0xBE, 0x06}, {"GetExpRoiModeWulfenite", 0xBE, 0x07},
    {"SetExpRoiModeWulfenite", 0xBE, 0x08}, {"GetOrientation_Wulfenite", 0xBE, 0x0B},
    {"SetOrientation_Wulfenite", 0xBE, 0x0C}, {"GetExposureCompensationWulfenite", 0xBE, 0x11},
    {"SetExposureCompensationWulfenite", 0xBE, 0x12}, {"GetFrameRateValueWulfenite", 0xBE, 0x13},
    {"SetFrameRateValueWulfenite", 0xBE, 0x14}, {"GetAntiFlickerModeWulfenite", 0xBE, 0x17},
    {"SetAntiFlickerModeWulfenite", 0xBE, 0x18}, {"GetBurstLengthWulfenite", 0xBE, 0x19},
    {"SetBurstLengthWulfenite", 0xBE, 0x1A}, {"GetWakeOnMotionWulfenite", 0xBE, 0x1F},
    {"SetWakeOnMotionWulfenite", 0xBE, 0x20}, {"RestoreDefaultWulfenite", 0xBE, 0xFF},
    {"GetCameraModeSpinel", 0xBF, 0x01}, {"SetCameraModeSpinel", 0xBF, 0x02}, {"GetOrientationSpinel", 0xBF, 0x03},
    {"SetOrientationSpinel", 0xBF, 0x04}, {"GetGainModeSpinel", 0xBF, 0x05}, {"SetGainModeSpinel", 0xBF, 0x06},
    {"GetBlackLevelAdjustmentSpinel", 0xBF, 0x07}, {"SetBlackLevelAdjustmentSpinel", 0xBF, 0x08},
    {"GetStrobeSpinel", 0xBF, 0x09}, {"SetStrobeModeSpinel", 0xBF, 0x0A}, {"GetImageCaptureSpinel", 0xBF, 0x0B},
    {"SetImageCaptureSpinel", 0xBF, 0x0C}, {"SetDefaultSpinel", 0xBF, 0xFF}, {"ReadFuseIDAgate", 0x6A, 0x01},
    {"GetResetRegAgate", 0x6A, 0x01}, {"SetResetRegAgate", 0x6A, 0x01}, {"ReadFirmwareVersionBarcode", 0x40, 0x00},
    {"SaveConfigurationSpinel", 0x42, 0x01},
};

// The Unakite white-balance gain commands carry the sub-command their caller passes first.
const CommandBytes kCallerSubCommand[] = {
    {"GetManualWhiteBalanceGainUnakite", 0x7C, 0x10}, {"SetManualWhiteBalanceGainUnakite", 0x7C, 0x10},
};

// Linear search by exact text. The result points into the registry array itself, so the caller
// doesn't own it and must not free it. A name that isn't registered gives null, which the caller
// has to test before using the entry. The name passed in must not be null, because strcmp reads it
// straight away.
const RegistryEntry* Find(const char* name) {
    // The size comes from the registry's own constant, so the search follows the registry as it
    // grows. An empty registry would skip the loop and give null for each name.
    for (size_t i = 0; i < kRegistrySize; ++i) {
        // strcmp compares the characters and not the pointers, which matters because the list and
        // the registry hold their own string literals, and equal literals need not share an
        // address. The first match ends the search, so if a name were registered twice, only the
        // earlier entry would be reached and called.
        if (std::strcmp(kRegistry[i].name, name) == 0) return &kRegistry[i];
    }
    // Reached only after each entry has been compared without a match. The test turns this null
    // into a failure that names the row, which is how a misspelt or removed export shows up.
    return nullptr;
}

// Fixture for the test that really calls the exports. GoogleTest builds a new fixture object for
// each TEST_F and destroys it after the body, so the fake transport and what it recorded don't
// pass from one test to another. The list test below uses plain TEST because it compares names
// only and needs no transport.
class CommandBytesTest : public ::testing::Test {
protected:
    // Holds the fake transport for the length of the test body. The calls below are given values
    // and output pointers but no transport, so the requests they send can be seen only through
    // this object. It must stay declared before the reference that follows, since members are
    // initialised in declaration order.
    hidctl_test::BoundFake bound;
    // A shorthand for the transport inside the member above, not a second one: a reply set or a
    // record cleared through it acts on the same object the exports write to. Declared the other
    // way round, it would be bound to part of an object that isn't constructed yet.
    hidctl_test::FakeTransport& fake = bound.fake;
};

// Runs the rows one after another on the same fake transport. Each pass finds the entry, prepares
// fresh output space, clears the record, makes the call and then reads the first request. The
// checks come in two kinds. An ASSERT guards something the next lines depend on and ends the whole
// test, so later rows are not tried. An EXPECT compares a byte, notes the mismatch and goes on, so
// one run can report wrong bytes in many rows.
TEST_F(CommandBytesTest, EveryExportSendsItsGroupAndSubCommand) {
    // 16 passes every value check (Q factor 10 to 96, stereo exposure 10 to 1000000).
    const uint32_t values[6] = {16, 16, 16, 16, 16, 16};
    // Set once before the loop and not touched by the clearing inside it, so it stays in place
    // from row to row. The list is seven zeros followed by five ones. No check below looks at what
    // an export makes of the reply, because this test judges only the request that went out.
    fake.defaultStep.reply = hidctl_test::Report({0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
    // A copy of the main list in a vector, which can grow, whereas the constant array can't. This
    // lets the rows of both lists go through one loop and the same checks.
    std::vector<CommandBytes> all(std::begin(kCommandBytes), std::end(kCommandBytes));
    // These rows depend on the values array above. Their exports take the sub-command from the
    // first value passed, and values[0] is 16, which is 0x10, the byte written in both rows. If
    // the first value were changed to 17, the request would carry 0x11 and these two rows would
    // have to change with it, while the rows of the main list keep their own fixed sub-commands.
    all.insert(all.end(), std::begin(kCallerSubCommand), std::end(kCallerSubCommand));
    // The rows run in list order, the common commands first and the two caller-numbered ones last.
    // The vector is not changed inside the loop, so the reference to the row stays valid through
    // the pass.
    for (const CommandBytes& c : all) {
        // The lookup goes by name because the list and the registry are kept apart and need not be
        // in the same order. Matching them by index would pair a row with another export as soon
        // as one of them gained an entry in the middle.
        const RegistryEntry* entry = Find(c.name);
        // Must come before the next check, which already reads through the pointer. With an EXPECT
        // here, an unknown name would be reported and then crash the run on a null entry. The name
        // is streamed into the message because the line number is the same for all rows and
        // wouldn't tell which one failed.
        ASSERT_NE(entry, nullptr) << c.name;
        // An entry can be registered with a null call, and the list test below skips those. A name
        // written in the list promises that the export can be driven from here, so a null call is
        // an error in this place, and calling through it would bring the test program down.
        ASSERT_NE(entry->call, nullptr) << c.name;
        // Declared inside the loop so that each export starts with zeroed output space and sees
        // nothing left by the row before. There are six slots of four bytes, 24 bytes in all, and
        // they exist for this pass only, so an export must not keep a pointer to them after it
        // returns.
        uint32_t storage[6] = {};
        // The pointers are untyped, so one array can stand for the outputs of exports with
        // different parameter types. They hold no usable address until the next line fills them,
        // so that loop must run before the call.
        void* outs[6];
        // Each output gets its own slot, so two outputs of one export don't overwrite each other
        // as long as neither is wider than four bytes. Counting from a slot to the end of the
        // storage, outs[0] has 24 bytes ahead of it and outs[5] only 4, which is the limit for an
        // export that writes more through its last pointer.
        for (int i = 0; i < 6; ++i) outs[i] = &storage[i];
        // Has to happen before each call, because the check below takes the oldest request on
        // record. Without it the first row's request would stay in front: the second row,
        // ReadISPFirmwareVersionHalite, expects 0xAF and 0x19 but would be compared with the 0x40
        // and 0x00 sent by ReadFirmwareVersion. It would also hide an export that sends nothing,
        // since the record would no longer be empty.
        fake.writes.clear();
        // The same six values and six pointers go to each export, whatever it does with them. The
        // result of the call is not looked at, so an export that reports failure still passes here
        // if the right request went out first. What it stored through the pointers is not checked
        // either.
        entry->call(values, outs);
        // An export that rejects its arguments or returns early leaves the record empty. This has
        // to end the test, because asking an empty standard container for its front element is
        // undefined. It is also the check that would fire if an export's accepted range changed
        // and 16 no longer lay within it.
        ASSERT_FALSE(fake.writes.empty()) << c.name << " sent nothing";
        // The first request is the one compared; if an export sends more than one, the later ones
        // are not examined. This is a reference into the record and not a copy, so it is good only
        // until the record is cleared at the start of the next pass, and the checks below finish
        // before that.
        const PacketBuffer& request = fake.writes.front();
        // The leading byte of a HID output report on Windows is the report ID, which is 0 for a
        // device that doesn't number its reports. It makes the report 65 bytes, one more than the
        // 64 of payload, and is the reason the group is at index 1 and not at index 0.
        EXPECT_EQ(request.bytes[0], 0) << c.name;
        // For SetFocusMode the request has to begin 0x00, 0x60, 0x02, and this is the 0x60. The
        // label at the end of the message tells a wrong group from a wrong sub-command when both
        // checks fail for one export.
        EXPECT_EQ(request.bytes[1], c.group) << c.name << ": group";
        // Catches a get and a set that were swapped, which a look at the numbers may miss because
        // their order differs between families. GetFocusMode is 0x01 and SetFocusMode 0x02, but
        // GetStreamModeStereo is 0x0C and SetStreamModeStereo 0x0B. The bytes after this one,
        // where arguments would go, are not compared here.
        EXPECT_EQ(request.bytes[2], c.subCommand) << c.name << ": sub-command";
    }
}

// A table row added without its bytes written out above would go unchecked.
TEST(CommandBytesList, CoversEveryTableDrivenExport) {
    // Collects the names of both lists, first to find repeats and then to answer the lookups in
    // the last loop. It holds std::string and not the raw pointers, so names are compared by their
    // text. Both filling loops must be done before the registry is walked, or exports listed
    // further down would be reported as missing.
    std::set<std::string> listed;
    // insert returns a pair whose second part is false when the name is already there, so the
    // repeat is reported and the set stays as it was. Only names have to be unique. Byte pairs may
    // repeat: ReadFirmwareVersion and ReadFirmwareVersionBarcode both have 0x40 and 0x00, and
    // ReadFuseIDAgate shares 0x6A and 0x01 with GetResetRegAgate.
    for (const CommandBytes& c : kCommandBytes) EXPECT_TRUE(listed.insert(c.name).second) << c.name << " twice";
    // Goes into the same set as the main list, so a name that stands in both lists is reported
    // too. Such an export would have two rows that could each claim a different sub-command.
    for (const CommandBytes& c : kCallerSubCommand) EXPECT_TRUE(listed.insert(c.name).second) << c.name << " twice";
    // Walks from the registry to the list, the opposite direction to the first test, which can
    // only notice a listed name that the registry lacks. An export that is in the registry but not
    // in the list would never be called there, so only this loop can find it.
    for (size_t i = 0; i < kRegistrySize; ++i) {
        // Entries without a call can't be driven with the values and pointers used above, so they
        // need no row. Giving such an entry a call later makes this test demand its bytes at once.
        if (kRegistry[i].call == nullptr) continue;
        // A set holds a name once at most, so the count is 1 or 0. If the GetGainModeSpinel row
        // were deleted while its entry kept its call, the count would be 0 and the message would
        // name that export. Being an EXPECT, it lets one run list each missing export. The 1u is
        // unsigned to match the type count returns and avoid a signed and unsigned comparison.
        EXPECT_EQ(listed.count(kRegistry[i].name), 1u) << kRegistry[i].name << " has no bytes in the list";
    }
}

}  // namespace
