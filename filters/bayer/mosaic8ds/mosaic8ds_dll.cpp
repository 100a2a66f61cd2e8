// mosaic8ds: the library's class table, registration data and ordinal exports.
#include "bayer_ds_library.h"
#include "bayer_filter8.h"

namespace {
using namespace ostrel::bayer;
using namespace ostrel::dshow;

const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_BY8}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_SETUP(CLSID_BayerFilter, L"Bayer Filter", L"Input", kInputTypes, L"Output", kOutputTypes)

const FactoryTemplate g_Templates[] = {
    {L"Bayer Filter", &CLSID_BayerFilter, CreateFilter<CBayerFilter>, nullptr, &kFilter},
    {L"Bayer Property Page", &CLSID_BayerPropertyPage, CreatePage<CBayerProperty>, nullptr, nullptr},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// Ordinal 1: a property page outside COM, for the caller to delete.
extern "C" BayerLibraryObject* WINAPI GetClassObject(HRESULT* result) {
    return CreatePageOutsideCom<CBayerProperty>(result);
}

// Ordinal 2: the callback the page calls at the end of Apply (null unregisters).
extern "C" BayerPropertyPageCB WINAPI RegisterBayerPropertyPageCB(BayerPropertyPageCB callback) {
    BayerPageCallback() = callback;
    return callback;
}

// Ordinal 3: defaults for the filters created from now on.
extern "C" void WINAPI SetModifiedBayer8BitPropPageValue(BayerPropPageValue value) {
    StoreDefaultsThroughTemporaryFilter<CBayerFilter>(value, 0, L"BayerFilter::SetModifiedBayer8BitPropPageValue Exception ");
}
