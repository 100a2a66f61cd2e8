/*
 * Turns each accepted input sample into at most one solid-colour frame, without reading the
 * input's bytes. Both types must be set first; then ProcessInput and ProcessOutput take turns
 * through one pending flag, which the two status calls report. The frame size comes from the input
 * type, the sample time from the input. Counts go to the configuration's state object, which is
 * shared by all decoders made from that configuration, directly or through the factory. The
 * decoder takes no lock of its own.
 */
#include <mferror.h>
#include <mftransform.h>

#include <cstring>

#include "com_base.h"
#include "fake_camera.h"

namespace mfgrab_fakes {
namespace {

// Stands in for an MJPEG decoder: every input becomes one YUY2 frame of the input's size,
// filled with one colour; every `holdBackEvery`-th input is held back (no output yet).
class FakeDecoder final : public ostrel::ComObject<IMFTransform> {
public:
    FakeDecoder(const FakeDecoderConfig& config) : m_config(config) {
        MFCreateAttributes(m_attributes.Put(), 2);
        m_config.state->created++;
    }

    STDMETHODIMP GetStreamLimits(DWORD* a, DWORD* b, DWORD* c, DWORD* d) override {
        *a = *b = *c = *d = 1;
        return S_OK;
    }
    STDMETHODIMP GetStreamCount(DWORD* in, DWORD* out) override {
        *in = *out = 1;
        return S_OK;
    }
    // A transform with fixed streams may answer E_NOTIMPL here; callers then number the streams
    // from 0.
    STDMETHODIMP GetStreamIDs(DWORD, DWORD*, DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInputStreamInfo(DWORD, MFT_INPUT_STREAM_INFO* info) override {
        std::memset(info, 0, sizeof(*info));
        return S_OK;
    }
    // The flags stay 0, so the caller has to bring the output sample, and ProcessOutput refuses a
    // call without one. The size is two bytes per pixel: 640 x 480 gives 614400. Until an input
    // type is set it is 0.
    STDMETHODIMP GetOutputStreamInfo(DWORD, MFT_OUTPUT_STREAM_INFO* info) override {
        std::memset(info, 0, sizeof(*info));
        info->cbSize = m_width * m_height * 2;
        return S_OK;
    }
    STDMETHODIMP GetAttributes(IMFAttributes** attributes) override {
        *attributes = m_attributes.Get();
        m_attributes->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetInputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
    STDMETHODIMP GetOutputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteInputStream(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP AddInputStreams(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInputAvailableType(DWORD, DWORD, IMFMediaType**) override { return MF_E_NO_MORE_TYPES; }
    STDMETHODIMP GetOutputAvailableType(DWORD, DWORD, IMFMediaType**) override { return MF_E_NO_MORE_TYPES; }
    // A refused type, null included, leaves the previous type and frame size in place.
    STDMETHODIMP SetInputType(DWORD, IMFMediaType* type, DWORD) override {
        GUID subtype{};
        if (!type || FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) || !Takes(m_config.inputSubtype, subtype))
            return MF_E_INVALIDMEDIATYPE;
        MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &m_width, &m_height);
        m_input = ComPtr<IMFMediaType>(type);
        return S_OK;
    }
    STDMETHODIMP SetOutputType(DWORD, IMFMediaType* type, DWORD) override {
        GUID subtype{};
        if (!type || FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) || !Takes(m_config.outputSubtype, subtype))
            return MF_E_INVALIDMEDIATYPE;
        m_output = ComPtr<IMFMediaType>(type);
        return S_OK;
    }
    STDMETHODIMP GetInputCurrentType(DWORD, IMFMediaType** type) override { return Current(m_input, type); }
    STDMETHODIMP GetOutputCurrentType(DWORD, IMFMediaType** type) override { return Current(m_output, type); }
    STDMETHODIMP GetInputStatus(DWORD, DWORD* flags) override {
        *flags = m_pending ? 0 : MFT_INPUT_STATUS_ACCEPT_DATA;
        return S_OK;
    }
    STDMETHODIMP GetOutputStatus(DWORD* flags) override {
        *flags = m_pending ? MFT_OUTPUT_STATUS_SAMPLE_READY : 0;
        return S_OK;
    }
    STDMETHODIMP SetOutputBounds(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
    STDMETHODIMP ProcessEvent(DWORD, IMFMediaEvent*) override { return E_NOTIMPL; }
    STDMETHODIMP ProcessMessage(MFT_MESSAGE_TYPE, ULONG_PTR) override { return S_OK; }
    STDMETHODIMP ProcessInput(DWORD, IMFSample* sample, DWORD) override {
        if (!m_input || !m_output) return MF_E_TRANSFORM_TYPE_NOT_SET;
        if (m_pending) return MF_E_NOTACCEPTING;
        ++m_inputs;
        // With holdBackEvery 3, inputs 1 and 2 become pending and input 3 does not; 0 skips the
        // modulo and holds nothing back. A held-back input leaves no frame behind, so the next
        // input is accepted at once.
        m_pending = !(m_config.holdBackEvery > 0 && m_inputs % m_config.holdBackEvery == 0);
        if (m_pending) sample->GetSampleTime(&m_time);
        return S_OK;
    }
    STDMETHODIMP ProcessOutput(DWORD, DWORD count, MFT_OUTPUT_DATA_BUFFER* data, DWORD* status) override {
        *status = 0;
        if (count != 1 || !data[0].pSample) return E_INVALIDARG;
        if (!m_pending) {
            // Counts each call that finds nothing pending, so a caller that polls until more input
            // is needed raises it after ordinary frames too.
            m_config.state->heldBack++;
            return MF_E_TRANSFORM_NEED_MORE_INPUT;
        }
        // Cleared before the buffer is touched: if locking fails, the frame is gone and the next
        // call asks for new input.
        m_pending = false;
        ComPtr<IMFMediaBuffer> buffer;
        HRESULT hr = data[0].pSample->GetBufferByIndex(0, buffer.Put());
        BYTE* bytes = nullptr;
        DWORD max = 0;
        if (SUCCEEDED(hr)) hr = buffer->Lock(&bytes, &max, nullptr);
        if (FAILED(hr)) return hr;
        const DWORD length = m_width * m_height * 2;
        // Each step writes two pixels as Y U Y V, by default 81 90 81 240. Testing i + 3 against
        // both limits keeps a whole group inside a buffer smaller than the frame; the current
        // length is then cut to the buffer's size.
        for (DWORD i = 0; i + 3 < length && i + 3 < max; i += 4) {
            bytes[i] = m_config.y;
            bytes[i + 1] = m_config.u;
            bytes[i + 2] = m_config.y;
            bytes[i + 3] = m_config.v;
        }
        buffer->Unlock();
        buffer->SetCurrentLength(length < max ? length : max);
        data[0].pSample->SetSampleTime(m_time);
        m_config.state->decoded++;
        return S_OK;
    }

private:
    static bool Takes(const GUID& wanted, const GUID& offered) {
        return IsEqualGUID(wanted, GUID_NULL) || IsEqualGUID(wanted, offered);
    }
    static HRESULT Current(const ComPtr<IMFMediaType>& held, IMFMediaType** type) {
        if (!held) return MF_E_TRANSFORM_TYPE_NOT_SET;
        *type = held.Get();
        held->AddRef();
        return S_OK;
    }

    FakeDecoderConfig m_config;
    ComPtr<IMFAttributes> m_attributes;
    ComPtr<IMFMediaType> m_input;
    ComPtr<IMFMediaType> m_output;
    UINT32 m_width = 0;
    UINT32 m_height = 0;
    bool m_pending = false;
    unsigned m_inputs = 0;
    LONGLONG m_time = 0;
};

class FakeTransformFactory final : public ostrel::ComObject<IClassFactory> {
public:
    explicit FakeTransformFactory(const FakeDecoderConfig& config) : m_config(config) {}
    // The local pointer owns the new object's first reference and QueryInterface adds the
    // caller's, so asking for an unsupported interface destroys the decoder again on return. Each
    // instance counts its own inputs for holding back.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        ComPtr<IMFTransform> transform;
        transform.Attach(new (std::nothrow) FakeDecoder(m_config));
        return transform ? transform->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    FakeDecoderConfig m_config;
};

}  // namespace

IMFTransform* CreateFakeMjpegDecoder(const FakeDecoderConfig& config) {
    return new (std::nothrow) FakeDecoder(config);
}

IClassFactory* CreateFakeTransformFactory(const FakeDecoderConfig& config) {
    return new (std::nothrow) FakeTransformFactory(config);
}

}  // namespace mfgrab_fakes
