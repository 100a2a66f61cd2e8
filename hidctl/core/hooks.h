// Trace hooks of the few commands that write texts of their own around the common steps.
#pragma once

#include <cstdint>

#include "core/command_spec.h"

namespace hidctl {
namespace hooks {

void XenotimeGetFlip(const CommandSpec& spec, HookPoint point, const uint32_t* in);
void XenotimeSetFlip(const CommandSpec& spec, HookPoint point, const uint32_t* in);

}  // namespace hooks
}  // namespace hidctl
