// mono16ds: the library's class table and registration data.
#include "gray16_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(C16BitGrayScaleFilter, CLSID_Gray16Filter, L"16Bit Gray Scale Transform Filter", L"Input", kInputTypes, L"Output", kOutputTypes)
