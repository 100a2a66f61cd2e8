// camgrabds: the library's class table and registration data. The grabber is only ever created
// by its CLSID, so the filter mapper is told never to pick it for a connection by itself.
#include "grabber_filter.h"

#include "ostrel_dshow/class_factory.h"

namespace {
const REGPINTYPES kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const ostrel::dshow::PinSetup kPins[] = {
    {L"Input", false, false, false, false, kVideoTypes, 1},
    {L"Output", false, true, false, false, kVideoTypes, 1},
};
const ostrel::dshow::FilterSetup kFilter = {&CLSID_CameraGrabber, L"Camera Grabber", MERIT_DO_NOT_USE, kPins, 2};
}  // namespace

const ostrel::dshow::FactoryTemplate g_Templates[] = {
    {L"Camera Grabber", &CLSID_CameraGrabber, ostrel::camgrab::CCameraGrabber::CreateInstance, nullptr, &kFilter}};
const int g_cTemplates = 1;
