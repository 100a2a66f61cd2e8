// The auxiliary filters build on the platform's filter skeleton; these are the names of it they
// use unqualified.
#pragma once

#include "ostrel_dshow/filter_skeleton.h"

namespace ostrel::aux {

using dshow::CVideoTransformSkeleton;
using dshow::kFourccUyvy;
using dshow::kFourccYuy2;
using dshow::MediaType;
using dshow::OutputFormat;

}  // namespace ostrel::aux
