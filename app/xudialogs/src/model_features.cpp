/*
 * Looks up a model's features in the included tables; a model without a table gets a
 * value-initialised result.
 */
#include "xudialogs/model_features.h"

#include "hidctl.h"
#include "xuctl.h"
#include "xudialogs/adapters.h"

namespace xudialogs {

#include "model_features.inc"

ModelFeatures FeaturesOf(ModelDialog model) {
    for (const ModelFeatureTable& table : kModelFeatureTables)
        if (table.model == model) return table.features;
    return {};
}

}  // namespace xudialogs
