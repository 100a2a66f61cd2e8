// The catch-all of the recording module's operations: an exception is logged with the
// operation's line and answered with its failure value (or nothing).
#pragma once

#include "ostrel/guarded.h"
#include "tracelog.h"

namespace recording {

template <typename Result, typename Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    return ostrel::Guarded([exceptionLine] { DebugMessage(1, exceptionLine); }, failed, body);
}

template <typename Body>
void GuardedVoid(const wchar_t* exceptionLine, Body body) {
    Guarded(exceptionLine, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace recording
