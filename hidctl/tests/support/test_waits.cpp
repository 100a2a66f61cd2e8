// The test builds' version of the exchange waits: 5000 ms unless a test shortens it.
#include "core/waits.h"
#include "support/test_support.h"

namespace hidctl {
uint32_t g_replyWaitMs = 5000;
uint32_t ReplyWaitMs() { return g_replyWaitMs; }
}  // namespace hidctl

namespace hidctl_test {
void SetReplyWaitMs(uint32_t ms) { hidctl::g_replyWaitMs = ms; }
}  // namespace hidctl_test
