/*
 * Works out which SIMD level the running processor supports and which one callers should use now.
 * Support is probed once through the compiler's run-time check, each level requiring the ones
 * below it, and the highest supported level is kept for the life of the process. A separate atomic
 * limit can lower the answer but not raise it, and clearing it brings the detected level back.
 * Where the probe isn't compiled in, the answer is Plain.
 */
#include "ostrel/simd_level.h"

#include <atomic>

namespace ostrel {

const char* SimdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Plain: return "plain";
    case SimdLevel::Sse2: return "sse2";
    case SimdLevel::Sse41: return "sse4.1";
    case SimdLevel::Avx2: return "avx2";
    case SimdLevel::Avx512: return "avx512-vbmi";
    }
    return "?";
}

bool ProcessorRunsSimdLevel(SimdLevel level) {
    if (level == SimdLevel::Plain) return true;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The compiler's run-time check also asks the operating system whether it saves the wide
    // registers, which AVX2 needs besides the processor's bit.
    static const bool sse2 = __builtin_cpu_supports("sse2");
    static const bool sse41 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    static const bool avx2 = sse41 && __builtin_cpu_supports("avx2");
    static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                               __builtin_cpu_supports("avx512vnni");
    switch (level) {
    case SimdLevel::Sse2: return sse2;
    case SimdLevel::Sse41: return sse41;
    case SimdLevel::Avx2: return avx2;
    case SimdLevel::Avx512: return avx512;
    case SimdLevel::Plain: break;
    }
#endif
    return false;
}

SimdLevel BestProcessorSimdLevel() {
    static const SimdLevel best = [] {
        SimdLevel found = SimdLevel::Plain;
        // The last supported level wins, so this yields the best one only while kSimdLevels runs
        // from lowest to highest.
        for (SimdLevel level : kSimdLevels) {
            if (ProcessorRunsSimdLevel(level)) found = level;
        }
        return found;
    }();
    return best;
}

namespace {
constexpr uint8_t kNoLimit = 0xFF;
std::atomic<uint8_t> g_simdLimit{kNoLimit};
}  // namespace

SimdLevel ActiveSimdLevel() {
    const SimdLevel best = BestProcessorSimdLevel();
    const uint8_t limit = g_simdLimit.load(std::memory_order_relaxed);
    // kNoLimit is above every level's number, so with no limit the comparison fails and the
    // detected level is returned.
    return limit < static_cast<uint8_t>(best) ? static_cast<SimdLevel>(limit) : best;
}

void LimitSimdLevel(SimdLevel highest) { g_simdLimit.store(static_cast<uint8_t>(highest), std::memory_order_relaxed); }

void ClearSimdLevelLimit() { g_simdLimit.store(kNoLimit, std::memory_order_relaxed); }

}  // namespace ostrel
