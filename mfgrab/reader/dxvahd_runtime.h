// DXVA-HD's device factory, resolved when first needed. Some systems (Wine among them) do not
// export it from dxva2.dll, and a load-time import would keep the whole library from loading.
#pragma once

#include <windows.h>
#include <d3d9.h>

namespace SourceReaderTechnique {

typedef HRESULT(WINAPI* DxvaHdCreateDeviceFn)(IDirect3DDevice9Ex* device, const void* contentDesc, UINT usage,
                                              void* plugin, void** hdDevice);

// The system's DXVAHD_CreateDevice, or null where the system has none.
DxvaHdCreateDeviceFn ResolveDxvaHdCreateDevice();

}  // namespace SourceReaderTechnique
