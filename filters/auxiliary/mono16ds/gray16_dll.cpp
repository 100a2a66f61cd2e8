// mono16ds: the library's class table and registration data.
#include "gray16_filter.h"

namespace {
using namespace ostrel::aux;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const PinSetup kPins[] = {
    {L"Input", false, false, false, false, kInputTypes, 1},
    {L"Output", false, true, false, false, kOutputTypes, 1},
};
const FilterSetup kFilter = {&CLSID_Gray16Filter, L"16Bit Gray Scale Transform Filter", kFilterMerit, kPins, 2};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"16Bit Gray Scale Transform Filter", &CLSID_Gray16Filter, C16BitGrayScaleFilter::CreateInstance, nullptr,
     &kFilter},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
