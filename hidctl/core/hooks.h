// Trace hooks of the few commands that write texts of their own around the common steps.
#pragma once

#include <cstdint>

#include "core/command_def.h"

namespace hidctl {
namespace hooks {

void XenotimeGetFlip(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void XenotimeSetFlip(const CommandSpec& spec, HookPoint point, const uint32_t* in);

// The frame-storage camera's commands: entry, handshake and exit marks.
void FrameGet(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetStreamMode(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetSmile(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameGetStillResolution(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameLimits(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameByIndex(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameSetWaited(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void FrameSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t* in);

// Texts of single members of other families.
void InputTrace(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void OrpimentFace(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void EnstatiteRestore(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void BarcodeRedLed(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void BarcodeExposure(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void BarcodeFirmware(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void AndesiteUsb(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void AndesiteUsbEntry(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void GarnetBrightness(const CommandSpec& spec, HookPoint point, const uint32_t* in);

// "<prefix>:OutputPacketBuffer= " and reply bytes 0 to 9, at level 1.
void TraceReplyHead(const wchar_t* prefix);

}  // namespace hooks
}  // namespace hidctl
