// The feature table of each model dialog that runs on the dialog engine. A model whose table has
// not been written yet opens its template with no features: it reads nothing from the camera and
// only closes (its close button or its close box).
#pragma once

#include "xudialogs/engine.h"
#include "xudialogs/model_dialogs.h"

namespace xudialogs {

struct ModelFeatures {
    const FeatureSpec* features = nullptr;
    int count = 0;
    int statusLabel = 0;  // 0: the dialog has no status label
};

ModelFeatures FeaturesOf(ModelDialog model);

}  // namespace xudialogs
