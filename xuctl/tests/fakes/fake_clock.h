// A clock whose time moves only when the code under test pauses (or a request is simulated).
#pragma once

#include <cstdint>
#include <vector>

#include "focus_poll.h"

namespace xuctl_test {

class FakeClock : public xuctl::Clock {
public:
    uint64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override {
        now += ms;
        sleeps.push_back(ms);
    }
    uint64_t now = 1000;
    std::vector<uint32_t> sleeps;
};

}  // namespace xuctl_test
