#include "core/waits.h"

namespace hidctl {

uint32_t ReplyWaitMs() { return 5000; }

}  // namespace hidctl
