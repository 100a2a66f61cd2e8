#include "xudialogs/model_features.h"

namespace xudialogs {

// Each model's table joins here as its dialog is described (a case returning its rows).
ModelFeatures FeaturesOf(ModelDialog) { return {}; }

}  // namespace xudialogs
