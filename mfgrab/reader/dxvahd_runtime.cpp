#include "dxvahd_runtime.h"

namespace SourceReaderTechnique {

DxvaHdCreateDeviceFn ResolveDxvaHdCreateDevice() {
    HMODULE dxva2 = LoadLibraryW(L"dxva2.dll");  // kept loaded for the process's life
    if (!dxva2) return nullptr;
    return reinterpret_cast<DxvaHdCreateDeviceFn>(
        reinterpret_cast<void*>(GetProcAddress(dxva2, "DXVAHD_CreateDevice")));
}

}  // namespace SourceReaderTechnique
