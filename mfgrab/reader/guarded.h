// The catch-all rule of the library: the exports and the pipeline's steps each answer an
// exception that reaches them with one trace line (level 1) and a fixed failure value, written
// once here instead of a try/catch in every function.
#pragma once

#include "tracelog.h"

namespace mfgrab {

// Runs body; an exception that leaves it is traced with exceptionLine and answered with failed.
template <class Result, class Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    try {
        return body();
    } catch (...) {
        DebugMessage(1, exceptionLine);
        return failed;
    }
}

// The same for a step without a result of its own (a destructor, a step that keeps its last
// result in a variable of the caller's).
template <class Body>
void Guarded(const wchar_t* exceptionLine, Body body) {
    try {
        body();
    } catch (...) {
        DebugMessage(1, exceptionLine);
    }
}

}  // namespace mfgrab
