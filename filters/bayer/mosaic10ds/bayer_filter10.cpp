/*
 * Gives the property page its settings for this library and, when values are applied, reports them
 * through one callback slot shared by the whole library.
 */
#include "bayer_filter10.h"

#include "page_resources.h"

namespace ostrel::bayer {

namespace {
const PageVariant kVariant10 = {
    false, IDC_RANGE_HINT_10, IDC_ERROR_TEXT_10, 4, 4, kStageProfile16Bit.builtInMatrix, false, true,
};
}  // namespace

// Returned by reference so that the exported function can replace what NotifyApplied reads. Null
// means that nobody listens.
Bayer10BitPropertyPageCB& Bayer10BitPageCallback() {
    static Bayer10BitPropertyPageCB callback = nullptr;
    return callback;
}

C10BitBayerProperty::C10BitBayerProperty(IUnknown* outer)
    : CBayerPropertyPageBase(L"OV4682 Transform Filter Property Page", outer, kVariant10) {}

void C10BitBayerProperty::NotifyApplied(float* matrix) {
    // The local copy makes the null test and the call use the same pointer, even if the slot is
    // changed in between.
    Bayer10BitPropertyPageCB callback = Bayer10BitPageCallback();
    if (!callback) return;
    const PageValues& v = m_values;
    // Record order; this library has no pixel order or method to report.
    callback(v.ccEnable, v.gammaEnable, v.contrastEnable, v.blackEnable, 0, 0, v.gammaLevel, v.contrastLevel,
             v.blackLevel, matrix);
}

}  // namespace ostrel::bayer
