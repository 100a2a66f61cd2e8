// irsplitds: the library's class table and registration data.
#include "irsplit_filter.h"

namespace {
using namespace ostrel::aux;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const PinSetup kPins[] = {
    {L"Input", false, false, false, false, kInputTypes, 1},
    {L"Output1", false, true, false, false, kOutputTypes, 1},
};
const FilterSetup kFilter = {&CLSID_IRSplitFilter, L"IRandRGBTransformFilter", kFilterMerit, kPins, 2};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"IRandRGBTransformFilter", &CLSID_IRSplitFilter, CCFAFilter_UYVYToIR::CreateInstance, nullptr, &kFilter},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
