/*
 * Keeps one shared set of stage settings, which a property-page value overwrites.
 */
#include "bayer_core/bayer_defaults.h"

#include <algorithm>

namespace ostrel::bayer {

void BayerDefaults::Store(const BayerPropPageValue& value) {
    // A null matrix keeps the previously stored matrix and hasMatrix; otherwise nine floats are
    // read.
    if (value.colorCorrectionMatrix != nullptr) {
        std::copy(value.colorCorrectionMatrix, value.colorCorrectionMatrix + 9, matrix.begin());
        hasMatrix = true;
    }
    colorCorrectionEnable = value.colorCorrectionEnable;
    gammaEnable = value.gammaEnable;
    contrastEnable = value.contrastEnable;
    blackLevelEnable = value.blackLevelEnable;
    pixelOrder = value.pixelOrder;
    interpolationMethod = value.interpolationMethod;
    gammaLevel = value.gammaLevel;
    contrastLevel = value.contrastLevel;
    blackLevel = value.blackLevel;
}

BayerDefaults& LibraryBayerDefaults() {
    // Constructed on the first call; every caller gets a reference to this same object.
    static BayerDefaults defaults;
    return defaults;
}

}  // namespace ostrel::bayer
