// mono8ds: the library's class table and registration data.
#include "gray8_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y8}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(CGrayScaleFilter, CLSID_Gray8Filter, L"8Bit Gray Scale Transform Filter", L"Input", kInputTypes, L"Output", kOutputTypes)
