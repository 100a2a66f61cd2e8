// standins.dll: the class table and filter mapper data of the stand-ins, under the system's and
// the outside filters' CLSIDs and names (registered only in test prefixes).
#include "standins.h"

#include "ostrel_dshow/class_factory.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_sdk/outside_filters.h"

namespace {
using namespace ostrel::dshow;

// A null subtype in filter mapper data acts as a wildcard, so the pins that use this list are
// registered for video of whatever subtype.
const REGPINTYPES kAnyVideo[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const REGPINTYPES kYuvIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const REGPINTYPES kRgbOut[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
const REGPINTYPES kMjpgIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MJPG}};
const REGPINTYPES kYuy2Out[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};

// In these pin rows the second flag is set on outputs, the first on the inputs of the two
// renderers, and the fourth on this one output, since the infinite tee grows more of them and a
// single row stands for them all. The last number is the length of the type list before it. It is
// written by hand, so a type added to a list also needs a new count in each row that uses the
// list.
const PinSetup kTeePins[] = {{L"Input", false, false, false, false, kAnyVideo, 1},
                             {L"Output", false, true, false, true, kAnyVideo, 1}};
// The mapper is told which types each pin may take, not which output type belongs to which input
// type.
const PinSetup kColourPins[] = {{L"Input", false, false, false, false, kYuvIn, 2},
                                {L"Output", false, true, false, false, kRgbOut, 2}};
// Shared by the MJPEG decompressor and the general decoder below, so a change here alters both
// registrations.
const PinSetup kMjpegPins[] = {{L"Input", false, false, false, false, kMjpgIn, 1},
                               {L"Output", false, true, false, false, kYuy2Out, 1}};

const REGPINTYPES kRendererIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY},
                                   {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
// These four types are the ones the renderer's own pin accepts in video_renderer.cpp. The two
// lists are separate and have to be changed together.
const PinSetup kRendererPins[] = {{L"EVR Input0", true, false, false, false, kRendererIn, 4}};

// The outside filters: added by CLSID only, never found by intelligent connect.
const REGPINTYPES kY16[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kY12[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y12}};
const REGPINTYPES kUyvy[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
// Shared by the IR-separation filter and the 16-bit RAW10 filter, which are both registered as Y16
// in, YUY2 out.
const PinSetup kY16ToYuy2Pins[] = {{L"Input", false, false, false, false, kY16, 1},
                                   {L"Output", false, true, false, false, kYuy2Out, 1}};
const PinSetup kY12ToYuy2Pins[] = {{L"Input", false, false, false, false, kY12, 1},
                                   {L"Output", false, true, false, false, kYuy2Out, 1}};
// One list serves both pins, as this filter takes and gives the same format.
const PinSetup kUyvyPins[] = {{L"Input", false, false, false, false, kUyvy, 1},
                              {L"Output", false, true, false, false, kUyvy, 1}};
// The closing number is the count of pin rows, here one input and one output.
const FilterSetup kDecoder = {&ostrel_sdk::CLSID_FFDShowDecoder, L"FFDSHOW Decoder Filter", MERIT_DO_NOT_USE, kMjpegPins, 2};
const FilterSetup kIRSeparation = {&ostrel_sdk::CLSID_IRSeparationFilter, L"Bayer10Bit IR-SeparationFilter",
                                   MERIT_DO_NOT_USE, kY16ToYuy2Pins, 2};
const FilterSetup kGarnetColour = {&ostrel_sdk::CLSID_GarnetColourFilter, L"IRandRGB Transform Filters",
                                   MERIT_DO_NOT_USE, kUyvyPins, 2};
const FilterSetup kGray12 = {&ostrel_sdk::CLSID_Gray12Filter, L"mono12ds", MERIT_DO_NOT_USE, kY12ToYuy2Pins, 2};
const FilterSetup kGray16Raw10 = {&ostrel_sdk::CLSID_Gray16Raw10Filter, L"Y16 RAW 10 Transform Filter",
                                  MERIT_DO_NOT_USE, kY16ToYuy2Pins, 2};

const REGPINTYPES kMixingIn[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const PinSetup kMixingPins[] = {{L"VMR Input0", true, false, false, false, kMixingIn, 1}};
const FilterSetup kMixing = {&CLSID_VideoMixingRenderer, L"Video Mixing Renderer", MERIT_DO_NOT_USE, kMixingPins, 1};

// Two rows although a running tee can show more pins: with two sinks connected it has four, and
// the extra outputs are covered by the output row's fourth flag.
const FilterSetup kTee = {&CLSID_InfTee, L"Infinite Pin Tee Filter", MERIT_DO_NOT_USE, kTeePins, 2};
// Capture stands before Preview, the order in which CSmartTee::GetPin gives them. Both outputs are
// fixed, so each has its own row and the flag for growing pins stays off.
const PinSetup kSmartTeePins[] = {{L"Input", false, false, false, false, kAnyVideo, 1},
                                  {L"Capture", false, true, false, false, kAnyVideo, 1},
                                  {L"Preview", false, true, false, false, kAnyVideo, 1}};
// Wine's own runs (the graphs use it), but waits for a preview buffer inside its lock.
const FilterSetup kSmartTee = {&CLSID_SmartTee, L"Smart Tee", MERIT_DO_NOT_USE, kSmartTeePins, 3};
// MERIT_UNLIKELY is still above MERIT_DO_NOT_USE, so intelligent connect may insert the converter,
// but it tries filters of higher merit first.
const FilterSetup kColour = {&CLSID_Colour, L"Color Space Converter", MERIT_UNLIKELY, kColourPins, 2};
// Normal merit lets the graph insert this decoder by itself between an MJPG source and a YUY2
// sink. The intelligent connect test depends on it and looks the filter up by this name.
const FilterSetup kMjpeg = {&CLSID_MjpegDec, L"MJPEG Decompressor", MERIT_NORMAL, kMjpegPins, 2};
// Added by CLSID only, never found by intelligent connect.
const FilterSetup kRenderer = {&ostrel_sdk::CLSID_EnhancedVideoRenderer, L"Enhanced Video Renderer", MERIT_DO_NOT_USE,
                               kRendererPins, 1};
}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"Infinite Pin Tee Filter", &CLSID_InfTee, standins::CreateInfTee, nullptr, &kTee},
    {L"Smart Tee", &CLSID_SmartTee, standins::CreateSmartTee, nullptr, &kSmartTee},
    {L"Color Space Converter", &CLSID_Colour, standins::CreateColourConverter, nullptr, &kColour},
    {L"MJPEG Decompressor", &CLSID_MjpegDec, standins::CreateMjpegDecompressor, nullptr, &kMjpeg},
    {L"Enhanced Video Renderer", &ostrel_sdk::CLSID_EnhancedVideoRenderer, standins::CreateVideoRenderer, nullptr,
     &kRenderer},
    {L"Video Mixing Renderer", &CLSID_VideoMixingRenderer, standins::CreateMixingRenderer, nullptr, &kMixing},
    {L"FFDSHOW Decoder Filter", &ostrel_sdk::CLSID_FFDShowDecoder, standins::CreateGeneralDecoder, nullptr, &kDecoder},
    {L"Bayer10Bit IR-SeparationFilter", &ostrel_sdk::CLSID_IRSeparationFilter, standins::CreateIRSeparationFilter,
     nullptr, &kIRSeparation},
    {L"IRandRGB Transform Filters", &ostrel_sdk::CLSID_GarnetColourFilter, standins::CreateGarnetColourFilter, nullptr,
     &kGarnetColour},
    {L"mono12ds", &ostrel_sdk::CLSID_Gray12Filter, standins::CreateGray12Filter, nullptr, &kGray12},
    {L"Y16 RAW 10 Transform Filter", &ostrel_sdk::CLSID_Gray16Raw10Filter, standins::CreateGray16Raw10Filter, nullptr,
     &kGray16Raw10},
};
// Worked out from the array, so a new row is counted without a change here.
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
