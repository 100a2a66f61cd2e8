// How long the exchanges wait for a write, a reply, a frame-ready report and a handshake event.
// The product always waits 5000 ms; only the test builds link a version whose wait they can
// shorten.
#pragma once

#include <cstdint>

namespace hidctl {

uint32_t ReplyWaitMs();

}  // namespace hidctl
