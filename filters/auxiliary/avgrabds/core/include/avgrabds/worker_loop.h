// The loop of the grabber's decoder and converter threads.
#pragma once

#include <atomic>

namespace avgrabds {

// Runs body after each wake while running is set. The flag is read again after every wait, so
// the wake a stop sends always ends the loop, even when it arrives before the first wait.
template <typename Wait, typename Body>
void RunWorker(const std::atomic<bool>& running, Wait wait, Body body) {
    while (running.load()) {
        wait();
        if (!running.load()) break;
        body();
    }
}

}  // namespace avgrabds
