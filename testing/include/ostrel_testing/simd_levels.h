// The instruction-set levels a kernel test drives: every level this processor runs (the plain
// one first, the reference), each forced through the kernels' own entry points.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/simd_level.h"

namespace ostrel::testing {

inline std::vector<SimdLevel> RunnableSimdLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : kSimdLevels) {
        if (ProcessorRunsSimdLevel(level)) levels.push_back(level);
    }
    return levels;
}

// The bytes `run` leaves in its output with the kernels held at each level, compared with the
// plain level's; `run(level)` returns the output. Reports the first level that differs.
template <typename Run>
void ExpectEveryLevelMatchesPlain(Run run, const char* what) {
    std::vector<uint8_t> plain;
    {
        ScopedSimdLevelLimit limit(SimdLevel::Plain);
        plain = run();
    }
    for (SimdLevel level : RunnableSimdLevels()) {
        ScopedSimdLevelLimit limit(level);
        const std::vector<uint8_t> out = run();
        if (out != plain) {
            size_t at = 0;
            while (at < out.size() && at < plain.size() && out[at] == plain[at]) ++at;
            ADD_FAILURE() << what << ": level " << SimdLevelName(level) << " differs from plain at byte " << at
                          << " of " << plain.size();
            return;
        }
    }
}

}  // namespace ostrel::testing
