// dualds: the library's class table and registration data.
#include "stereo_filter.h"

namespace {
using namespace ostrel::aux;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16},
                                   {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const PinSetup kPins[] = {
    {L"Input", false, false, false, false, kInputTypes, 2},
    {L"Output", false, true, false, false, kOutputTypes, 1},
};
const FilterSetup kFilter = {&CLSID_StereoFilter, L"dualds", kFilterMerit, kPins, 2};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"dualds", &CLSID_StereoFilter, dualds::CreateInstance, nullptr, &kFilter},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
