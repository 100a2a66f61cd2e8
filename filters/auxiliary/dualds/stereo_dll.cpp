// dualds: the library's class table and registration data.
#include "stereo_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(dualds, CLSID_StereoFilter, L"dualds", L"Input", kInputTypes, L"Output", kOutputTypes)
