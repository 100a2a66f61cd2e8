// The feature table of each model dialog that runs on the dialog engine, generated from the
// "features" list of the dialog's data file (app/resources/generate_features.py says how). A model
// without one opens its template with no features: it reads nothing from the camera and only
// closes (its close button or its close box).
#pragma once

#include "xudialogs/engine.h"
#include "xudialogs/model_dialogs.h"

namespace xudialogs {

struct ModelFeatures {
    const FeatureSpec* features = nullptr;
    int count = 0;
    int statusLabel = 0;  // 0: the dialog has no status label
    const int* disabledAtStart = nullptr;  // disabled at WM_INITDIALOG, before the reader
    int disabledAtStartCount = 0;
    bool initSetsFocus = true;  // DialogSpec::initSetsFocus
    bool colourStatus = true;   // DialogSpec::colourStatus
};

struct ModelFeatureTable {
    ModelDialog model;
    ModelFeatures features;
};

ModelFeatures FeaturesOf(ModelDialog model);

}  // namespace xudialogs
