// The library-wide Bayer settings. Each Bayer library keeps one set; every image-processing core
// created afterwards in that library copies it in its constructor, so storing new defaults never
// changes a core that already exists.
#pragma once

#include <array>
#include <cstdint>

#include "ostrel/shared_types.h"

namespace ostrel::bayer {

struct BayerDefaults {
    // The nine integer fields of a BayerPropPageValue, stored as given (cores normalise them).
    int32_t colorCorrectionEnable = 0;
    int32_t gammaEnable = 0;
    int32_t contrastEnable = 0;
    int32_t blackLevelEnable = 0;
    int32_t pixelOrder = 0;
    int32_t interpolationMethod = 0;
    int32_t gammaLevel = 0;
    int32_t contrastLevel = 0;
    int32_t blackLevel = 0;
    // The colour matrix, row by row, once a record carried one. A record whose matrix pointer is
    // null keeps what an earlier record stored; until one has, cores start with their own matrix.
    bool hasMatrix = false;
    std::array<float, 9> matrix{};

    // Copies the record: the nine integers as given, the nine floats only when the pointer is set
    // (they are read during the call; no pointer is kept).
    void Store(const BayerPropPageValue& value);
};

// The defaults of the library this code is linked into (one set per module).
BayerDefaults& LibraryBayerDefaults();

}  // namespace ostrel::bayer
