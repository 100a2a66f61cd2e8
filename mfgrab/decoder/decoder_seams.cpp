/*
 * Chooses the decoder's factories: a provider exported by the host executable wins, and the
 * system's are used when there is no export or it returns null.
 */
#include "decoder_seams.h"

#include "dxvahd_runtime.h"

namespace mfgrab {
namespace {

HRESULT WINAPI SystemCreateDxvaHdDevice(IDirect3DDevice9Ex* device, const DXVAHD_CONTENT_DESC* content,
                                        DXVAHD_DEVICE_USAGE usage, PDXVAHDSW_Plugin plugin,
                                        IDXVAHD_Device** hdDevice) {
    // Resolved once, on the first call, and kept for the process; a failed lookup is kept too, so
    // later calls also answer E_NOTIMPL.
    static const SourceReaderTechnique::DxvaHdCreateDeviceFn create = SourceReaderTechnique::ResolveDxvaHdCreateDevice();
    if (!create) return E_NOTIMPL;
    return create(device, content, static_cast<UINT>(usage), reinterpret_cast<void*>(plugin),
                  reinterpret_cast<void**>(hdDevice));
}

}  // namespace

DecoderSeams CurrentDecoderSeams() {
    auto provider = reinterpret_cast<DecoderSeamsProvider>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kDecoderSeamsProviderName)));
    const DecoderSeams* host = provider ? provider() : nullptr;
    if (host) return *host;
    return DecoderSeams{&DXVA2CreateDirect3DDeviceManager9, &SystemCreateDxvaHdDevice};
}

}  // namespace mfgrab
