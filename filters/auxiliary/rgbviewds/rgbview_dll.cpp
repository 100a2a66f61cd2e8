// rgbviewds (the registered name starts with a blank): the library's class table and registration data.
#include "rgbview_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(RGBFilterWulfenite, CLSID_RGBViewFilter, L" RGBDataFilter", L"Input", kInputTypes, L"Output1", kOutputTypes)
