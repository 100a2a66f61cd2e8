/*
 * Passes the Bayer settings a user applies on the page to the one callback the host has
 * registered. NotifyApplied runs with the values in m_values, reads the slot behind
 * BayerPageCallback and returns quietly when that slot is null.
 */
#include "bayer_filter8.h"

#include "page_resources.h"

namespace ostrel::bayer {

namespace {
const PageVariant kVariant8 = {
    true, IDC_RANGE_HINT_8, IDC_ERROR_TEXT_8, 2, 1, kStageProfile8Bit.builtInMatrix, true, false,
};
}  // namespace

// Returning a reference lets registration assign through it.
BayerPropertyPageCB& BayerPageCallback() {
    static BayerPropertyPageCB callback = nullptr;
    return callback;
}

CBayerProperty::CBayerProperty(IUnknown* outer) : CBayerPropertyPageBase(L"Bayer Property Page", outer, kVariant8) {}

void CBayerProperty::NotifyApplied(float* matrix) {
    BayerPropertyPageCB callback = BayerPageCallback();
    if (!callback) return;
    // A null matrix skips the trace but still reaches the callback.
    for (int k = 0; k < 9 && matrix; ++k) {
        TraceMessage(1, L"m_pColorCorrectionMatrix[%d]: %f\n", k, static_cast<double>(matrix[k]));
    }
    const PageValues& v = m_values;
    // This library's callback takes the colour-correction enable fourth.
    callback(v.gammaEnable, v.contrastEnable, v.blackEnable, v.ccEnable, v.pixelOrder, v.method, v.gammaLevel,
             v.contrastLevel, v.blackLevel, matrix);
}

}  // namespace ostrel::bayer
