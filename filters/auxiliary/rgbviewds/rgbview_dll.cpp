// rgbviewds: the library's class table and registration data.
#include "rgbview_filter.h"

namespace {
using namespace ostrel::aux;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const PinSetup kPins[] = {
    {L"Input", false, false, false, false, kInputTypes, 1},
    {L"Output1", false, true, false, false, kOutputTypes, 1},
};
const FilterSetup kFilter = {&CLSID_RGBViewFilter, L" RGBDataFilter", kFilterMerit, kPins, 2};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L" RGBDataFilter", &CLSID_RGBViewFilter, RGBFilterWulfenite::CreateInstance, nullptr, &kFilter},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
