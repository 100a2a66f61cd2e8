// Helpers shared by the core tests: random frames, settings applied to a core the way the
// settings interface does, and a trace recorder.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bayer_core/bayer_properties.h"
#include "bayer_core/image_processing16.h"
#include "bayer_core/image_processing8.h"
#include "bayer_core/simd_level.h"
#include "ostrel/trace.h"
#include "ostrel_testing/random_bytes.h"
#include "reference.h"

namespace bayer_test {

using ostrel::testing::RandomBytes;

// Words mostly below 256 with some above, so the saturation shows.
inline std::vector<uint16_t> RandomWords(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint16_t> v(count);
    for (auto& w : v) w = static_cast<uint16_t>(rng() % 8 == 0 ? rng() % 1024 : rng() % 256);
    return v;
}

// Every instruction-set level of the pixel loops that this build and processor run: the tests
// compare each one, not only the one a core picks by itself.
inline std::vector<ostrel::bayer::SimdLevel> RunnableSimdLevels() {
    std::vector<ostrel::bayer::SimdLevel> levels;
    for (ostrel::bayer::SimdLevel level : ostrel::bayer::kSimdLevels) {
        if (ostrel::bayer::SimdLevelRuns(level)) levels.push_back(level);
    }
    return levels;
}

template <class Core>
void Apply(Core& core, const reference::Settings& s) {
    using namespace ostrel::bayer;
    if constexpr (Core::kHasPixelOrder) {
        BayerPut(core, BayerProperty_PixelOrder, s.pixelOrder, 1);
        BayerPut(core, s.method, 0, 1);
    }
    std::copy(s.matrix.begin(), s.matrix.end(), core.ColorCorrectionMatrix());
    core.SetColorCorrectionMatrix(core.ColorCorrectionMatrix());
    BayerPut(core, BayerProperty_ColorCorrection, 0, s.colorCorrectionOn ? 1 : 0);
    BayerPut(core, BayerProperty_Gamma, s.gammaLevel, s.gammaOn ? 1 : 0);
    BayerPut(core, BayerProperty_Contrast, s.contrastLevel, s.contrastOn ? 1 : 0);
    BayerPut(core, BayerProperty_BlackLevel, s.blackLevel, s.blackOn ? 1 : 0);
}

// Records every trace line while alive.
class TraceRecorder {
public:
    TraceRecorder() {
        Lines().clear();
        ostrel::SetTraceSink(&TraceRecorder::Record);
    }
    ~TraceRecorder() { ostrel::SetTraceSink(nullptr); }
    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    size_t Count(const std::wstring& line) const {
        size_t n = 0;
        for (const auto& l : Lines()) n += l == line;
        return n;
    }

private:
    static void Record(const wchar_t* text) { Lines().emplace_back(text); }
};

}  // namespace bayer_test
