/*
 * Imitates the DXVA2 and DXVA-HD objects of a graphics driver, so that a test can inspect what
 * they were handed. The device manager gives out a decoder service, which creates surfaces and a
 * video decoder; the DXVA-HD device creates a video processor. Nothing is decoded: Execute copies
 * the submitted buffers into a record, and the processor paints a colour derived from the frame
 * number. Counters and records gather in one shared FakeDxvaState, and the settings travel in the
 * FakeDxva passed from object to object.
 */
#include "fake_dxva.h"

#include <cstring>

#include "ostrel/com_object.h"

namespace mfgrab_fakes {
namespace {

using ostrel::ComPtr;

constexpr D3DFORMAT kNv12 = static_cast<D3DFORMAT>(MAKEFOURCC('N', 'V', '1', '2'));

// Counts itself among the fakes alive.
class Counted {
public:
    // The body must use m_state, since the parameter is empty once moved from. Shared ownership
    // keeps the state alive until the last fake is gone, so the destructor can still count down.
    explicit Counted(std::shared_ptr<FakeDxvaState> state) : m_state(std::move(state)) { m_state->liveObjects++; }
    ~Counted() { m_state->liveObjects--; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

protected:
    std::shared_ptr<FakeDxvaState> m_state;
};

// A surface with a format and a size but no pixels: GetDesc describes it, while locking fails and
// GetDevice gives no device. As a blit output it is therefore counted but not painted.
class FakeSurface final : public ostrel::ComObject<IDirect3DSurface9>, private Counted {
public:
    FakeSurface(std::shared_ptr<FakeDxvaState> state, UINT width, UINT height)
        : Counted(std::move(state)), m_width(width), m_height(height) {}
    STDMETHODIMP GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    STDMETHODIMP SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetPrivateData(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP FreePrivateData(REFGUID) override { return E_NOTIMPL; }
    STDMETHODIMP_(DWORD) SetPriority(DWORD) override { return 0; }
    STDMETHODIMP_(DWORD) GetPriority() override { return 0; }
    STDMETHODIMP_(void) PreLoad() override {}
    STDMETHODIMP_(D3DRESOURCETYPE) GetType() override { return D3DRTYPE_SURFACE; }
    STDMETHODIMP GetContainer(REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesc(D3DSURFACE_DESC* desc) override {
        std::memset(desc, 0, sizeof *desc);
        desc->Format = kNv12;
        desc->Type = D3DRTYPE_SURFACE;
        desc->Pool = D3DPOOL_DEFAULT;
        desc->Width = m_width;
        desc->Height = m_height;
        return S_OK;
    }
    STDMETHODIMP LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    STDMETHODIMP UnlockRect() override { return D3DERR_INVALIDCALL; }
    STDMETHODIMP GetDC(HDC*) override { return E_NOTIMPL; }
    STDMETHODIMP ReleaseDC(HDC) override { return E_NOTIMPL; }

private:
    UINT m_width;
    UINT m_height;
};

// Holds the compressed buffers and the order of its surfaces, so that a frame can be recorded by
// surface number. A picture goes through BeginFrame, which sets m_target, then GetBuffer to reach
// the buffers, then Execute, which reads both.
class FakeVideoDecoder final : public ostrel::ComObject<IDirectXVideoDecoder>, private Counted {
public:
    FakeVideoDecoder(const FakeDxva& fakes, IDirect3DSurface9** surfaces, UINT count)
        : Counted(fakes.state) {
        for (UINT i = 0; i < count; ++i) m_surfaces.emplace_back(surfaces[i]);
        m_buffers[DXVA2_PictureParametersBufferType].resize(mfgrab::kPicParamsBytes);
        m_buffers[DXVA2_InverseQuantizationMatrixBufferType].resize(mfgrab::kQmatrixBytes);
        // Room for 32 short slice entries, 320 bytes. Buffer types not sized here stay empty, and
        // GetBuffer refuses them.
        m_buffers[DXVA2_SliceControlBufferType].resize(mfgrab::kSliceShortBytes * 32);
        m_buffers[DXVA2_BitStreamDateBufferType].resize(fakes.config.bitstreamCapacity);
    }
    STDMETHODIMP GetVideoDecoderService(IDirectXVideoDecoderService**) override { return E_NOTIMPL; }
    STDMETHODIMP GetCreationParameters(GUID*, DXVA2_VideoDesc*, DXVA2_ConfigPictureDecode*, IDirect3DSurface9***,
                                       UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetBuffer(UINT type, void** buffer, UINT* size) override {
        // The range test must come first, since the type indexes m_buffers. The pointer handed out
        // leads straight into the vector that Execute reads; it stays valid after ReleaseBuffer
        // because the vectors are not resized after construction.
        if (type >= kBufferTypes || !m_buffers[type].size()) return E_INVALIDARG;
        *buffer = m_buffers[type].data();
        *size = static_cast<UINT>(m_buffers[type].size());
        return S_OK;
    }
    STDMETHODIMP ReleaseBuffer(UINT type) override { return type < kBufferTypes ? S_OK : E_INVALIDARG; }
    STDMETHODIMP BeginFrame(IDirect3DSurface9* target, void*) override {
        // A target outside the decoder's surfaces still succeeds, but leaves -1, which then shows
        // as the surface in the record.
        m_target = -1;
        for (size_t i = 0; i < m_surfaces.size(); ++i) {
            if (m_surfaces[i].Get() == target) m_target = static_cast<int>(i);
        }
        m_state->beginFrames++;
        return S_OK;
    }
    STDMETHODIMP EndFrame(HANDLE*) override {
        m_state->endFrames++;
        return S_OK;
    }
    // Builds the record locally and adds it to the state only after every buffer has passed, so a
    // refused call leaves no record behind.
    STDMETHODIMP Execute(const DXVA2_DecodeExecuteParams* params) override {
        ExecuteRecord record;
        record.surface = m_target;
        for (UINT i = 0; i < params->NumCompBuffers; ++i) {
            const DXVA2_DecodeBufferDesc& desc = params->pCompressedBuffers[i];
            record.descs.push_back(desc);
            const UINT type = desc.CompressedBufferType;
            if (type >= kBufferTypes || desc.DataSize > m_buffers[type].size()) return E_INVALIDARG;
            const uint8_t* data = m_buffers[type].data();
            // Picture parameters and matrices are copied at full size whatever DataSize says; a
            // smaller size shows only in descs.
            if (type == DXVA2_PictureParametersBufferType) std::memcpy(&record.picParams, data, sizeof record.picParams);
            if (type == DXVA2_InverseQuantizationMatrixBufferType) std::memcpy(&record.qmatrix, data, sizeof record.qmatrix);
            if (type == DXVA2_BitStreamDateBufferType) record.bitstream.assign(data, data + desc.DataSize);
            if (type == DXVA2_SliceControlBufferType) {
                // The division keeps whole entries only: 20 bytes give 2 slices, and so do 25.
                record.slices.resize(desc.DataSize / mfgrab::kSliceShortBytes);
                std::memcpy(record.slices.data(), data, record.slices.size() * mfgrab::kSliceShortBytes);
            }
        }
        m_state->Add(std::move(record));
        return S_OK;
    }

private:
    static constexpr UINT kBufferTypes = 7;
    std::vector<ComPtr<IDirect3DSurface9>> m_surfaces;
    std::vector<uint8_t> m_buffers[kBufferTypes];
    int m_target = -1;
};

class FakeDecoderService final : public ostrel::ComObject<IDirectXVideoDecoderService>, private Counted {
public:
    explicit FakeDecoderService(const FakeDxva& fakes) : Counted(fakes.state), m_fakes(fakes) {}
    STDMETHODIMP CreateSurface(UINT width, UINT height, UINT backBuffers, D3DFORMAT format, D3DPOOL, DWORD, DWORD,
                               IDirect3DSurface9** surfaces, HANDLE*) override {
        // Sizes must be whole macroblocks: a height of 1080 leaves a remainder of 8 and is
        // refused, while 1088 passes.
        if (format != kNv12 || width % 16 || height % 16) return D3DERR_INVALIDCALL;
        // backBuffers counts the surfaces beyond the first, hence the <=: 32 yields 33, the number
        // in kDecodeSurfaces. The caller's array must have room for that many.
        for (UINT i = 0; i <= backBuffers; ++i) {
            surfaces[i] = new FakeSurface(m_state, width, height);
            m_state->surfacesCreated++;
        }
        return S_OK;
    }
    STDMETHODIMP GetDecoderDeviceGuids(UINT*, GUID**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDecoderRenderTargets(REFGUID, UINT*, D3DFORMAT**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDecoderConfigurations(REFGUID, const DXVA2_VideoDesc*, IUnknown*, UINT* count,
                                          DXVA2_ConfigPictureDecode** configs) override {
        // A long-format configuration first: the decoder must pick the short one.
        *count = 2;
        *configs = static_cast<DXVA2_ConfigPictureDecode*>(CoTaskMemAlloc(2 * sizeof(DXVA2_ConfigPictureDecode)));
        // Zeroing first leaves ConfigBitstreamRaw as the one field that tells the two apart. The
        // array comes from CoTaskMemAlloc, so the caller frees it with CoTaskMemFree.
        std::memset(*configs, 0, 2 * sizeof(DXVA2_ConfigPictureDecode));
        (*configs)[0].ConfigBitstreamRaw = 1;
        (*configs)[1].ConfigBitstreamRaw = 2;
        return S_OK;
    }
    STDMETHODIMP CreateVideoDecoder(REFGUID, const DXVA2_VideoDesc*, DXVA2_ConfigPictureDecode* config,
                                    IDirect3DSurface9** surfaces, UINT count, IDirectXVideoDecoder** decoder) override {
        if (!config || !surfaces || !surfaces[0]) return E_INVALIDARG;
        m_state->chosenBitstreamRaw = config->ConfigBitstreamRaw;
        *decoder = new FakeVideoDecoder(m_fakes, surfaces, count);
        return S_OK;
    }

private:
    FakeDxva m_fakes;
};

class FakeDeviceManager final : public ostrel::ComObject<IDirect3DDeviceManager9>, private Counted {
public:
    explicit FakeDeviceManager(const FakeDxva& fakes) : Counted(fakes.state), m_fakes(fakes) {}
    STDMETHODIMP ResetDevice(IDirect3DDevice9* device, UINT) override {
        m_device = ComPtr<IDirect3DDevice9>(device);
        return S_OK;
    }
    // The handle is the count after opening, so the first is 1 when the count starts at 0. The
    // other methods accept any handle, and closing only lowers the count.
    STDMETHODIMP OpenDeviceHandle(HANDLE* handle) override {
        *handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(++m_state->openHandles));
        return S_OK;
    }
    STDMETHODIMP CloseDeviceHandle(HANDLE) override {
        m_state->openHandles--;
        return S_OK;
    }
    STDMETHODIMP TestDevice(HANDLE) override { return S_OK; }
    // Counts but does not exclude: a second lock succeeds at once. Locks and unlocks are counted
    // apart so that a test can compare them.
    STDMETHODIMP LockDevice(HANDLE, IDirect3DDevice9** device, WINBOOL) override {
        m_state->locks++;
        *device = m_device.CopyOut();
        return S_OK;
    }
    STDMETHODIMP UnlockDevice(HANDLE, WINBOOL) override {
        m_state->unlocks++;
        return S_OK;
    }
    STDMETHODIMP GetVideoService(HANDLE, REFIID riid, void** service) override {
        if (riid != __uuidof(IDirectXVideoDecoderService)) return E_NOINTERFACE;
        *service = static_cast<IDirectXVideoDecoderService*>(new FakeDecoderService(m_fakes));
        return S_OK;
    }

private:
    FakeDxva m_fakes;
    ComPtr<IDirect3DDevice9> m_device;
};

class FakeVideoProcessor final : public ostrel::ComObject<IDXVAHD_VideoProcessor>, private Counted {
public:
    explicit FakeVideoProcessor(const FakeDxva& fakes) : Counted(fakes.state) {}
    STDMETHODIMP SetVideoProcessBltState(DXVAHD_BLT_STATE, UINT, const void*) override { return S_OK; }
    STDMETHODIMP GetVideoProcessBltState(DXVAHD_BLT_STATE, UINT, void*) override { return E_NOTIMPL; }
    STDMETHODIMP SetVideoProcessStreamState(UINT stream, DXVAHD_STREAM_STATE, UINT, const void*) override {
        return stream == 0 ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP GetVideoProcessStreamState(UINT, DXVAHD_STREAM_STATE, UINT, void*) override { return E_NOTIMPL; }
    STDMETHODIMP VideoProcessBltHD(IDirect3DSurface9* output, UINT frame, UINT count,
                                   const DXVAHD_STREAM_DATA* streams) override {
        if (!output || count != 1 || !streams || !streams[0].pInputSurface) return E_INVALIDARG;
        m_state->blts++;
        m_state->lastBltFrame = static_cast<int>(frame);
        ComPtr<IDirect3DDevice9> device;
        // The input surface is required but not read; the whole output gets the frame number's
        // colour, so a pixel tells which frame was shown. An output without a device is skipped,
        // and the blit still succeeds.
        if (SUCCEEDED(output->GetDevice(device.Put()))) device->ColorFill(output, nullptr, FakePictureColour(frame));
        return S_OK;
    }
};

class FakeDxvaHdDevice final : public ostrel::ComObject<IDXVAHD_Device>, private Counted {
public:
    explicit FakeDxvaHdDevice(const FakeDxva& fakes) : Counted(fakes.state), m_fakes(fakes) {}
    STDMETHODIMP CreateVideoSurface(UINT, UINT, D3DFORMAT, D3DPOOL, DWORD, DXVAHD_SURFACE_TYPE, UINT,
                                    IDirect3DSurface9**, HANDLE*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetVideoProcessorDeviceCaps(DXVAHD_VPDEVCAPS* caps) override {
        std::memset(caps, 0, sizeof *caps);
        caps->DeviceType = DXVAHD_DEVICE_TYPE_HARDWARE;
        caps->FeatureCaps = DXVAHD_FEATURE_CAPS_ALPHA_FILL | DXVAHD_FEATURE_CAPS_LUMA_KEY;
        caps->FilterCaps = 0x3;  // brightness and contrast
        caps->InputPool = D3DPOOL_DEFAULT;
        // The caller passes these counts back to the matching queries below, which refuse other
        // values, so the two must change together.
        caps->OutputFormatCount = 2;
        caps->InputFormatCount = 1;
        caps->VideoProcessorCount = 1;
        caps->MaxInputStreams = 1;
        caps->MaxStreamStates = 1;
        return S_OK;
    }
    STDMETHODIMP GetVideoProcessorOutputFormats(UINT count, D3DFORMAT* formats) override {
        if (count != 2) return E_INVALIDARG;
        formats[0] = D3DFMT_A8R8G8B8;
        // With processorOutputsRgb off, both entries are A8R8G8B8, so a search for X8R8G8B8 finds
        // nothing.
        formats[1] = m_fakes.config.processorOutputsRgb ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
        return S_OK;
    }
    STDMETHODIMP GetVideoProcessorInputFormats(UINT count, D3DFORMAT* formats) override {
        if (count != 1) return E_INVALIDARG;
        formats[0] = kNv12;
        return S_OK;
    }
    STDMETHODIMP GetVideoProcessorCaps(UINT count, DXVAHD_VPCAPS* caps) override {
        if (count != 1) return E_INVALIDARG;
        std::memset(caps, 0, sizeof *caps);
        return S_OK;
    }
    STDMETHODIMP GetVideoProcessorCustomRates(const GUID*, UINT, DXVAHD_CUSTOM_RATE_DATA*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetVideoProcessorFilterRange(DXVAHD_FILTER filter, DXVAHD_FILTER_RANGE_DATA* range) override {
        // The default below differs by filter, so a mix-up shows: brightness (0) gives 10 and
        // contrast (1) gives 11.
        if (filter > DXVAHD_FILTER_CONTRAST) return E_INVALIDARG;  // only what the caps offer
        *range = DXVAHD_FILTER_RANGE_DATA{-100, 100, 10 + static_cast<INT>(filter), 1.0f};
        return S_OK;
    }
    STDMETHODIMP CreateVideoProcessor(const GUID*, IDXVAHD_VideoProcessor** processor) override {
        *processor = new FakeVideoProcessor(m_fakes);
        return S_OK;
    }

private:
    FakeDxva m_fakes;
};

}  // namespace

// Index 3 gives red 55, green 191 and blue 51. Blue repeats every 8 indices, but red and green
// still tell them apart; from 0 to 31 all three stay within a byte.
D3DCOLOR FakePictureColour(UINT index) { return D3DCOLOR_XRGB(40 + index * 5, 200 - index * 3, 17 * (index % 8)); }

// Counts as a live object but not in surfacesCreated, which is raised in CreateSurface.
IDirect3DSurface9* CreateFakeSurface(const FakeDxva& fakes, UINT width, UINT height) {
    return new FakeSurface(fakes.state, width, height);
}

HRESULT CreateFakeDeviceManager(const FakeDxva& fakes, UINT* resetToken, IDirect3DDeviceManager9** manager) {
    *resetToken = 77;
    *manager = new FakeDeviceManager(fakes);
    return S_OK;
}

HRESULT CreateFakeDxvaHdDevice(const FakeDxva& fakes, IDirect3DDevice9Ex*, IDXVAHD_Device** hdDevice) {
    // The same answer as a system without DXVA-HD gives; hdDevice is left untouched.
    if (!fakes.config.dxvaHd) return E_NOTIMPL;
    *hdDevice = new FakeDxvaHdDevice(fakes);
    return S_OK;
}

}  // namespace mfgrab_fakes
