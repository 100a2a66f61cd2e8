// The instruction sets the pixel loops of the Bayer cores come in (the levels every kernel family
// shares, ostrel/simd_level.h). A core picks the best one this processor runs when it is made,
// once, and keeps it; every level gives the same bytes.
#pragma once

#include "ostrel/simd_level.h"

namespace ostrel::bayer {

using ostrel::kSimdLevels;
using ostrel::SimdLevel;
using ostrel::SimdLevelName;

// True when this build carries the level's loops and this processor (and its operating system)
// can run them.
bool SimdLevelRuns(SimdLevel level);

// The highest level that runs here (read from the processor once per process).
SimdLevel BestSimdLevel();

}  // namespace ostrel::bayer
