// The engine's side of the two Bayer filter libraries: their ordinal exports, the property-page
// objects they hand out for a graph's lifetime, and the still colour-correction state.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "ostrel/com_ptr.h"

#include "bayer_filters/bayer_filters.h"
#include "capture_core/bayer_settings.h"

// Ordinal imports of mosaic8ds.dll and mosaic10ds.dll (both export the same names, so the
// program binds them by ordinal under names of its own).
extern "C" {
__declspec(dllimport) ostrel::bayer::BayerLibraryObject* WINAPI Mosaic8GetClassObject(HRESULT* result);
__declspec(dllimport) BayerPropertyPageCB WINAPI Mosaic8RegisterBayerPropertyPageCB(BayerPropertyPageCB callback);
__declspec(dllimport) void WINAPI Mosaic8SetModifiedBayer8BitPropPageValue(BayerPropPageValue value);
__declspec(dllimport) ostrel::bayer::BayerLibraryObject* WINAPI Mosaic10GetClassObject(HRESULT* result);
__declspec(dllimport) Bayer10BitPropertyPageCB WINAPI Mosaic10RegisterBayerPropertyPageCB(Bayer10BitPropertyPageCB callback);
__declspec(dllimport) void WINAPI Mosaic10SetModifiedBayer10BitPropPageValue(BayerPropPageValue value);
}

namespace capture {

// The values each page last applied, and the still matrix.
BayerPageValues& Bayer8Values();
BayerPageValues& Bayer10Values();
StillColourCorrection& StillCorrection();

// Obtains both libraries' property-page objects and registers the engine's Apply callbacks.
void ObtainBayerPropertyPages();
// Destroys the page objects (graph release).
void DeleteBayerPropertyPages();
// The open property frame (capture pin, Bayer filter or renderer page): its page list and the
// interface that gave it, released at graph release when a frame is still held.
struct PropertyPageState {
    CAUUID pages = {};
    ostrel::ComPtr<ISpecifyPropertyPages> specify;
    bool open = false;
};
PropertyPageState& OpenPropertyPage();
void ClosePropertyPageState();
// The still colour-correction matrices exist from the engine's construction to shut-down.
void AllocateColourCorrection();

}  // namespace capture
