// The catch-all of the recording module's operations: an exception is logged with the
// operation's line and answered with its failure value (or nothing).
#pragma once

#include "tracelog_guarded.h"

namespace recording {

template <typename Result, typename Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    return ostrel::TracedGuarded(1, exceptionLine, failed, body);
}

template <typename Body>
void GuardedVoid(const wchar_t* exceptionLine, Body body) {
    ostrel::TracedGuardedVoid(1, exceptionLine, body);
}

}  // namespace recording
