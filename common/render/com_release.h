// Releases a COM interface pointer and clears it; a null pointer is left alone.
#pragma once

namespace mfgrab {
template <class T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}
}  // namespace mfgrab
