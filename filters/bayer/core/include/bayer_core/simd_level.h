// The instruction sets the pixel loops of the Bayer cores come in. A core picks the best one this
// processor runs when it is made, once, and keeps it; every level gives the same bytes.
#pragma once

#include <cstdint>

namespace ostrel::bayer {

enum class SimdLevel : uint8_t {
    Plain,   // plain C++ loops
    Sse2,    // 128-bit vectors (the baseline of every x86 build)
    Sse41,   // 128-bit vectors with SSE4.1's widening loads and blends
    Avx2,    // 256-bit vectors
    Avx512,  // 512-bit vectors, byte tables looked up in registers (AVX-512 with VBMI and VNNI)
};

constexpr SimdLevel kSimdLevels[] = {SimdLevel::Plain, SimdLevel::Sse2, SimdLevel::Sse41, SimdLevel::Avx2, SimdLevel::Avx512};

const char* SimdLevelName(SimdLevel level);

// True when this build carries the level's loops and this processor (and its operating system)
// can run them.
bool SimdLevelRuns(SimdLevel level);

// The highest level that runs here (read from the processor once per process).
SimdLevel BestSimdLevel();

}  // namespace ostrel::bayer
