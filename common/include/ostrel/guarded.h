// The catch-all of an operation that must never let an exception out (a window procedure, a
// callback, an exported function): the body's exception ends in one log line and the failure
// value. Each module passes the log line it writes.
#pragma once

namespace ostrel {

template <typename Log, typename Result, typename Body>
Result Guarded(Log log, Result failed, Body body) {
    try {
        return body();
    } catch (...) {
        log();
        return failed;
    }
}

}  // namespace ostrel
