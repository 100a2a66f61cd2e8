// Trace hooks of the later model families and the frame-storage camera: the commands whose
// debugger texts differ from their family's (see the hook= keys of the command tables).
#pragma once

#include <cstdint>

#include "core/command_spec.h"

namespace hidctl {
namespace hooks {

// Frame-storage camera: "name ++" on entry, "name WaitForSingleObject after" once its turn came,
// "name --" on return, and the variants of a few commands.
void FrameGet(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetStreamMode(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetSmile(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetStillResolution(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetLimits(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetByIndex(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameSetWaited(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t* in);

// Request bytes 1 to 8 after a successful inline write.
void RequestAfterWrite(const CommandSpec& spec, HookPoint point, const uint32_t* in);
// Numbered step marks of the Orpiment face-detection Set.
void OrpimentFaceSteps(const CommandSpec& spec, HookPoint point, const uint32_t* in);
// The status byte and result of the Enstatite factory reset once its reply was read.
void EnstatiteRestoreStatus(const CommandSpec& spec, HookPoint point, const uint32_t* in);
// Barcode camera: the red-LED reply byte, the exposure value read, the firmware reply bytes.
void BarcodeRedLed(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void BarcodeExposureValue(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void BarcodeFirmwareVersion(const CommandSpec& spec, HookPoint point, const uint32_t* in);
// Andesite: "name_USB ++" / "name_USB --" around the Gets, the entry text alone on a Set.
void AndesiteGet(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void AndesiteSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t* in);
// Garnet: reply bytes 1 to 7 after the exchange, whatever it gave.
void GarnetReplyBytes(const CommandSpec& spec, HookPoint point, const uint32_t* in);

}  // namespace hooks
}  // namespace hidctl
