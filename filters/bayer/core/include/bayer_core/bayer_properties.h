// The rules of the settings interface's Get, Put and GetRange, on a core. The filter that wraps a
// core serialises these calls on its own lock and converts the results to HRESULT. The 8-bit core
// knows every property code; the 16-bit core (no pixel order, no method) refuses 0x100 to 0x103
// like any unknown code.
#pragma once

#include <cstdint>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/stage_core.h"
#include "ostrel/trace.h"

namespace ostrel::bayer {

struct PropertyRange {
    int32_t min, max, step, defaultValue, flags;
};

namespace detail {

// The codes that carry a stage (colour correction, gamma, contrast, black level) and their range.
struct StageProperty {
    int32_t code;
    Stage stage;
    PropertyRange range;
};
constexpr StageProperty kStageProperties[] = {
    {BayerProperty_ColorCorrection, Stage::ColorCorrection, {0, 255, 0, 1, 2}},
    {BayerProperty_Gamma, Stage::Gamma, {1, 9, 1, 4, 2}},
    {BayerProperty_Contrast, Stage::Contrast, {1, 9, 1, 5, 2}},
    {BayerProperty_BlackLevel, Stage::BlackLevel, {1, 9, 1, 5, 2}},
};

inline const StageProperty* FindStageProperty(int32_t code) {
    for (const StageProperty& p : kStageProperties) {
        if (p.code == code) return &p;
    }
    return nullptr;
}

inline bool IsMethodCode(int32_t code) {
    return code == BayerProperty_Bilinear || code == BayerProperty_NearestNeighbour || code == BayerProperty_AHD;
}

inline Result RefuseRequest() {
    TraceMessage(1, L"Non Valid Image processing Request\n");
    return kInvalidArg;
}

}  // namespace detail

template <class Core>
Result BayerGet(const Core& core, int32_t code, int32_t* value, int32_t* flag) {
    if (code == 0 || value == nullptr || flag == nullptr) return kPointer;
    *flag = 0;
    if constexpr (Core::kHasPixelOrder) {
        if (code == BayerProperty_PixelOrder) {
            *value = core.PixelOrder();
            *flag = 1;
            return kOk;
        }
        if (detail::IsMethodCode(code)) {
            if (core.Method() == code) {
                *value = code;
                *flag = 1;
            }
            return kOk;
        }
    }
    const detail::StageProperty* property = detail::FindStageProperty(code);
    if (property == nullptr) return detail::RefuseRequest();
    *flag = core.StageEnable(property->stage);
    if (property->stage != Stage::ColorCorrection) *value = core.StageLevel(property->stage);
    return kOk;
}

template <class Core>
Result BayerPut(Core& core, int32_t code, int32_t value, int32_t flag) {
    if constexpr (Core::kHasPixelOrder) {
        if (code == BayerProperty_PixelOrder) {
            if (flag == 1) core.SetPixelOrder(value);
            return kOk;
        }
        if (detail::IsMethodCode(code)) {
            if (flag == 1) core.SetMethod(code);
            return kOk;
        }
    }
    const detail::StageProperty* property = detail::FindStageProperty(code);
    if (property == nullptr) return detail::RefuseRequest();
    if (property->stage != Stage::ColorCorrection) core.SetStageLevel(property->stage, value);
    core.SetStageEnable(property->stage, flag);
    return kOk;
}

template <class Core>
Result BayerGetRange(const Core&, int32_t code, int32_t* min, int32_t* max, int32_t* step, int32_t* defaultValue,
                     int32_t* flags) {
    if (code == 0 || min == nullptr || max == nullptr || step == nullptr || defaultValue == nullptr ||
        flags == nullptr) {
        return kPointer;
    }
    if constexpr (Core::kHasPixelOrder) {
        if (code == BayerProperty_PixelOrder || detail::IsMethodCode(code)) return kNotFound;
    }
    const detail::StageProperty* property = detail::FindStageProperty(code);
    if (property == nullptr) return detail::RefuseRequest();
    *min = property->range.min;
    *max = property->range.max;
    *step = property->range.step;
    *defaultValue = property->range.defaultValue;
    *flags = property->range.flags;
    return kOk;
}

}  // namespace ostrel::bayer
