// The Bayer transforms' libraries, linked at load time by ordinal under names of the library's
// own: settings handed over here become the defaults of every transform created afterwards.
#pragma once

#include <windows.h>

#include "bayer_filters/bayer_filters.h"

extern "C" {
__declspec(dllimport) ostrel::bayer::BayerLibraryObject* WINAPI Mosaic8mfGetClassObject(HRESULT* result);
__declspec(dllimport) void WINAPI Mosaic8mfSetBayerPropertyPage(BayerPropPageValue value);
__declspec(dllimport) void WINAPI Mosaic10mfSetNephriteBayerPropertyPage(BayerPropPageValue value);
}
