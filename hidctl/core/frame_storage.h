// The frame-storage camera's protocol. Its commands run on two threads: the user-interface
// thread sends settings, the frame-request thread polls the frame-ready interface and asks for
// preview frames. Two named manual-reset events keep a preview-frame request and every other
// command of the family apart:
//   OtherHidCallEvent: signalled while no preview-frame request is in flight;
//   GrabFrameEvent:    signalled while no other command of the family is in flight.
// The preview-frame request uses its own report pair; the frame-ready read has its own buffer,
// OVERLAPPED and event, and touches neither the lock nor the events.
#pragma once

#include <cstdint>

#include "core/command_spec.h"

namespace hidctl {

// A settings, stored-frame or frame-by-index command: waits (at most the reply wait) for
// OtherHidCallEvent, holds GrabFrameEvent reset over fill, locked exchange and reply, and returns
// the reply's status byte. 0 without sending when the events do not exist (nothing bound) or the
// wait runs out; 0 with the exchange's error code when the exchange fails.
int RunFrameStorageCommand(const CommandSpec& spec, const uint32_t* in, void* const* out);

}  // namespace hidctl
