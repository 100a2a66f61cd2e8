// The instruction sets the per-frame pixel kernels come in, and the run-time choice among them.
// A kernel family is a table of function pointers, one table per level the build carries; the
// plain table holds the portable loops, which are also the reference every other level must
// match byte for byte. Every call takes the best table this processor runs, so a processor
// without the wide registers never reaches code compiled for them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel {

enum class SimdLevel : uint8_t {
    Plain,   // plain C++ loops
    Sse2,    // 128-bit vectors (the baseline of every x86 build)
    Sse41,   // 128-bit vectors with SSSE3's byte shuffle and SSE4.1's widening loads and blends
    Avx2,    // 256-bit vectors
    Avx512,  // 512-bit vectors (AVX-512 F, BW, VL, VBMI and VNNI)
};

constexpr SimdLevel kSimdLevels[] = {SimdLevel::Plain, SimdLevel::Sse2, SimdLevel::Sse41, SimdLevel::Avx2,
                                     SimdLevel::Avx512};
constexpr size_t kSimdLevelCount = sizeof(kSimdLevels) / sizeof(kSimdLevels[0]);

const char* SimdLevelName(SimdLevel level);

// True when this processor (and its operating system, which must save the wide registers) runs
// the level's instructions; whether a build carries a level's code is each family's business.
bool ProcessorRunsSimdLevel(SimdLevel level);

// The highest level this processor runs (read once per process).
SimdLevel BestProcessorSimdLevel();

// The level the kernel families choose from: the best this processor runs, or lower while a
// limit is set. Tests and benchmarks set a limit to drive each level through the kernels' own
// entry points; the product never does.
SimdLevel ActiveSimdLevel();
void LimitSimdLevel(SimdLevel highest);
void ClearSimdLevelLimit();

class ScopedSimdLevelLimit {
public:
    explicit ScopedSimdLevelLimit(SimdLevel highest) { LimitSimdLevel(highest); }
    ~ScopedSimdLevelLimit() { ClearSimdLevelLimit(); }
    ScopedSimdLevelLimit(const ScopedSimdLevelLimit&) = delete;
    ScopedSimdLevelLimit& operator=(const ScopedSimdLevelLimit&) = delete;
};

// A family's tables by level, index = level; nullptr where the build carries nothing of its own
// for a level (the next lower table serves). The plain entry is never null.
template <typename Kernels>
using KernelTables = const Kernels* const[kSimdLevelCount];

// The table the active level takes: the highest one at or below it.
template <typename Kernels>
const Kernels& ChooseKernels(KernelTables<Kernels>& tables, SimdLevel level = ActiveSimdLevel()) {
    for (size_t i = static_cast<size_t>(level) + 1; i-- > 0;) {
        if (tables[i] != nullptr) return *tables[i];
    }
    return *tables[0];
}

// True when the processor runs the level and the family has a table of its own for it: a
// level worth timing or testing on its own.
template <typename Kernels>
bool HasOwnKernels(KernelTables<Kernels>& tables, SimdLevel level) {
    return ProcessorRunsSimdLevel(level) && tables[static_cast<size_t>(level)] != nullptr;
}

}  // namespace ostrel

// Whether this build compiles the x86 vector files (set by the build, not by the compiler, so a
// build can leave them out).
#if defined(OSTREL_SIMD_X86)
#define OSTREL_SIMD_TABLE(table) (&(table))
#else
#define OSTREL_SIMD_TABLE(table) nullptr
#endif
