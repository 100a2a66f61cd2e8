// Trace hooks of the few commands that write texts of their own around the common steps.
#pragma once

#include <cstdint>

#include "core/command_spec.h"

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

}  // namespace hooks
}  // namespace hidctl
