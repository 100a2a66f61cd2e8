// weaveds: the library's class table and registration data.
#include "deinterlacer_filter.h"

namespace {
using namespace ostrel::aux;
using namespace ostrel::dshow;

const REGPINTYPES kTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const PinSetup kPins[] = {
    {L"Input", false, false, false, false, kTypes, 1},
    {L"Output", false, true, false, false, kTypes, 1},
};
const FilterSetup kFilter = {&CLSID_DeinterlacerFilter, L"Zelkor Deinterlacer Filter", kFilterMerit, kPins, 2};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"Zelkor Deinterlacer Filter", &CLSID_DeinterlacerFilter, CDeinterlacerFilter::CreateInstance, nullptr, &kFilter},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
