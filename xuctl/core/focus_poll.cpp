/*
 * Repeats a status read until MapFocusStatus calls it final, a read fails or the time limit
 * passes, with waits going through the supplied Clock.
 */
#include "focus_poll.h"

#include "layout.h"

namespace xuctl {

FocusPollResult PollFocusStatus(const std::function<bool(uint8_t*)>& read, Clock& clock, uint32_t retryPauseMs,
                                uint8_t* state) {
    const uint64_t start = clock.NowMs();
    for (;;) {
        uint8_t status = 0;
        if (!read(&status)) return FocusPollResult::ReadFailed;
        const FocusStatusOutcome outcome = MapFocusStatus(status);
        if (!outcome.keepPolling) {
            if (outcome.pauseMs != 0) clock.SleepMs(outcome.pauseMs);
            *state = outcome.state;
            return FocusPollResult::Settled;
        }
        // Tested after the read, so even a slow first reading is used; a last pause can overrun
        // the limit.
        if (clock.NowMs() - start >= kFocusPollLimitMs) {
            *state = outcome.state;
            return FocusPollResult::StillRunning;
        }
        if (retryPauseMs != 0) clock.SleepMs(retryPauseMs);
    }
}

}  // namespace xuctl
