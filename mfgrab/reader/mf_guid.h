// A Windows GUID as the portable rules' Guid (the same layout, copied across).
#pragma once

#include <windows.h>

#include <cstring>

#include "reader_rules.h"

namespace SourceReaderTechnique {

inline mfgrab::Guid ToGuid(const GUID& g) {
    mfgrab::Guid out;
    static_assert(sizeof(out) == sizeof(g), "same layout");
    std::memcpy(&out, &g, sizeof(out));
    return out;
}

}  // namespace SourceReaderTechnique
