// The pipeline's step check: a failed step is traced with its own text (the HRESULT and the
// thread's last error) at level 1.
#pragma once

#include <windows.h>

#include "tracelog.h"

namespace SourceReaderTechnique {

// True when the step failed.
inline bool StepFailed(HRESULT hr, const wchar_t* text) {
    if (SUCCEEDED(hr)) return false;
    DebugMessage(1, text, hr, GetLastError());
    return true;
}

}  // namespace SourceReaderTechnique
