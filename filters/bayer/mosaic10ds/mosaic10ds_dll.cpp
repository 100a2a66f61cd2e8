// mosaic10ds: the library's class table, registration data and ordinal exports.
#include "bayer_ds_library.h"
#include "bayer_filter10.h"

namespace {
using namespace ostrel::bayer;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_SETUP(CLSID_10BitBayerFilter, L"OV4682 RGB-IR CFA Filter", L"Input", kInputTypes, L"Output", kOutputTypes)

const FactoryTemplate g_Templates[] = {
    {L"OV4682 RGB-IR CFA Filter", &CLSID_10BitBayerFilter, CreateFilter<C10BitBayerFilter>, nullptr, &kFilter},
    {L"OV4682 Transform Filter Property Page", &CLSID_10BitBayerPropertyPage, CreatePage<C10BitBayerProperty>,
     nullptr, nullptr},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// Ordinal 1: a property page outside COM, for the caller to delete. It gets no outer unknown:
// one that the page factory received earlier belongs to an object that may be gone.
extern "C" BayerLibraryObject* WINAPI GetClassObject(HRESULT* result) {
    return CreatePageOutsideCom<C10BitBayerProperty>(result);
}

// Ordinal 2: the callback the page calls at the end of Apply (null unregisters).
extern "C" Bayer10BitPropertyPageCB WINAPI RegisterBayerPropertyPageCB(Bayer10BitPropertyPageCB callback) {
    Bayer10BitPageCallback() = callback;
    return callback;
}

// Ordinal 3: defaults for the filters created from now on.
extern "C" void WINAPI SetModifiedBayer10BitPropPageValue(BayerPropPageValue value) {
    StoreDefaultsThroughTemporaryFilter<C10BitBayerFilter>(
        value, 1, L"10Bit BayerFilter::SetModifiedBayer8BitPropPageValue Exception ");
}
