// The catch-all of every traced operation (an export, a window procedure, a callback, a step
// that must never let an exception out): the exception ends in the operation's exception line
// in the trace, at the operation's level, and the operation answers its failure value. The
// thread's last error goes with the line for the lines that show it (%d).
#pragma once

#include <windows.h>

#include "ostrel/guarded.h"
#include "tracelog.h"

namespace ostrel {

template <class Result, class Body>
Result TracedGuarded(int level, const wchar_t* exceptionLine, Result failed, Body body) {
    return Guarded([&] { DebugMessage(level, exceptionLine, GetLastError()); }, failed, body);
}

// The same for an operation without a result.
template <class Body>
void TracedGuardedVoid(int level, const wchar_t* exceptionLine, Body body) {
    TracedGuarded(level, exceptionLine, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace ostrel
