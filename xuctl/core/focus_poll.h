// The time source of the register protocol's waits, and the focus-status poll built on it.
#pragma once

#include <cstdint>
#include <functional>

namespace xuctl {

// Milliseconds of a monotonic clock and a pause; tests replace it to run the waits at once.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// How long the focus-status register may keep reading 0 (focus still running) before the poll
// answers "still running" instead of waiting on.
constexpr uint32_t kFocusPollLimitMs = 10000;

enum class FocusPollResult {
    ReadFailed,  // a status read failed: no state
    Settled,     // the register gave a final state
    StillRunning // the register read 0 for the whole limit: state 5
};

// Reads the focus-status register through `read` until it is nonzero, pausing `retryPauseMs`
// between readings of 0, for at most kFocusPollLimitMs. `state` is written unless the read failed.
FocusPollResult PollFocusStatus(const std::function<bool(uint8_t*)>& read, Clock& clock, uint32_t retryPauseMs,
                                uint8_t* state);

}  // namespace xuctl
