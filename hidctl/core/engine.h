// Runs one command from its definition: value check, request, exchange, reply, result.
#pragma once

#include <cstdint>

#include "core/command_def.h"
#include "ostrel/shared_types.h"

namespace hidctl {

// in: the argument values in argument order (fields without an argument take none);
// out: the out-parameters in order. Returns the command's result; 0 when the value check
// refused the arguments (nothing sent) or the exchange failed (no out-parameter written).
int RunCommand(const CommandDef& def, const uint32_t* in, void* const* out);

// The pieces, for the hand-written commands and the tests.
bool ValueAccepted(const CommandDef& def, const uint32_t* in);
void ClearRequest(PacketBuffer& request, uint8_t group, uint8_t sub);
void FillRequest(const CommandDef& def, const uint32_t* in, PacketBuffer& request);
// Copies the reply fields to the out-parameters and gives the result of a completed exchange.
int ReadReply(const CommandDef& def, const PacketBuffer& reply, void* const* out);

uint8_t GpioPinByte(uint32_t pin);
uint8_t GpioInputPinByte(uint32_t pin);

}  // namespace hidctl
