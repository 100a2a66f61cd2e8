/*
 * Finds the last level in kSimdLevels that has spans and that this processor runs, or Plain if
 * none does; worked out once and kept.
 */
#include "bayer_core/simd_level.h"

#include "row_kernels.h"

namespace ostrel::bayer {

bool SimdLevelRuns(SimdLevel level) {
    return detail::SpansFor(level) != nullptr && ProcessorRunsSimdLevel(level);
}

SimdLevel BestSimdLevel() {
    static const SimdLevel best = [] {
        SimdLevel found = SimdLevel::Plain;
        for (SimdLevel level : kSimdLevels) {
            if (SimdLevelRuns(level)) found = level;
        }
        return found;
    }();
    return best;
}

}  // namespace ostrel::bayer
