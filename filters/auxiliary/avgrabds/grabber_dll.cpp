// avgrabds: the library's class table and registration data. Both pin records are input pins
// named "Input" (H.264, then MJPEG): the filter mapper has always been told so, and the host adds
// the filter by CLSID, never through the mapper.
#include "grabber_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kH264Types[] = {{&MEDIATYPE_Video, &kSubtypeH264}};
const REGPINTYPES kMjpgTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MJPG}};
const ostrel::dshow::PinSetup kPins[] = {
    {L"Input", false, false, false, false, kH264Types, 1},
    {L"Input", false, false, false, false, kMjpgTypes, 1},
};
const ostrel::dshow::FilterSetup kFilter = {&CLSID_FFMPEGGrabberFilter, L"FFMPEG Grabber Filter",
                                            ostrel::dshow::kFilterMerit, kPins, 2};
}  // namespace

const ostrel::dshow::FactoryTemplate g_Templates[] = {
    {L"FFMPEG Grabber Filter", &CLSID_FFMPEGGrabberFilter, CFFMPEGGrabberFilter::CreateInstance, nullptr, &kFilter}};
const int g_cTemplates = 1;
