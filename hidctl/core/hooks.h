// Trace hooks of the few commands that write texts of their own around the common steps.
#pragma once

#include <cstdint>

#include "core/command_def.h"

namespace hidctl {
namespace hooks {

void XenotimeGetFlip(const CommandDef& def, HookPoint point, const uint32_t* in);
void XenotimeSetFlip(const CommandDef& def, HookPoint point, const uint32_t* in);

// The frame-storage camera's commands: entry, handshake and exit marks.
void FrameGet(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameGetStreamMode(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameGetSmile(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameGetStillResolution(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameLimits(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameByIndex(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameSetWaited(const CommandDef& def, HookPoint point, const uint32_t* in);
void FrameSetEntry(const CommandDef& def, HookPoint point, const uint32_t* in);

// Texts of single members of other families.
void InputTrace(const CommandDef& def, HookPoint point, const uint32_t* in);
void OrpimentFace(const CommandDef& def, HookPoint point, const uint32_t* in);
void EnstatiteRestore(const CommandDef& def, HookPoint point, const uint32_t* in);
void BarcodeRedLed(const CommandDef& def, HookPoint point, const uint32_t* in);
void BarcodeExposure(const CommandDef& def, HookPoint point, const uint32_t* in);
void BarcodeFirmware(const CommandDef& def, HookPoint point, const uint32_t* in);
void AndesiteUsb(const CommandDef& def, HookPoint point, const uint32_t* in);
void AndesiteUsbEntry(const CommandDef& def, HookPoint point, const uint32_t* in);
void GarnetBrightness(const CommandDef& def, HookPoint point, const uint32_t* in);

// "<prefix>:OutputPacketBuffer= " and reply bytes 0 to 9, at level 1.
void TraceReplyHead(const wchar_t* prefix);

}  // namespace hooks
}  // namespace hidctl
