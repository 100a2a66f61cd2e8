// Stand-in for the Video Mixing Renderer (VMR-7), which Wine 8 does not register: the renderer
// the engine falls back on for the Nephrite camera's IR-window graph and the NV12 and I420
// graphs. It takes the frames a camera delivers (YUY2, UYVY, RGB, NV12, I420), counts them for
// IQualProp and draws nothing; IVMRFilterConfig keeps what it is told.
#include "standins.h"

#include <vfwmsgs.h>
#include <strmif.h>

#include <new>

#include "ostrel_sdk/missing_declarations.h"

// mingw declares the interface without an IID for __uuidof.
__CRT_UUID_DECL(IVMRFilterConfig, 0x9E5530C5, 0x7034, 0x48B4, 0xBB, 0x46, 0x0B, 0x8A, 0x6E, 0xFC, 0x8E, 0x36)

namespace standins {

namespace {

using namespace ostrel::dshow;

// Ends a graph without showing a picture. The pin checks the video subtype on connection, and each
// sample the base class accepts raises one counter, which is read back as the number of frames
// drawn. The other quality figures are fixed at 0. The configuration setters store their values
// and the getters return them, but nothing in the frame path reads them.
const GUID kI420 = ostrel_sdk::FourccSubtype(ostrel_sdk::MakeFourcc('I', '4', '2', '0'));

bool Accepted(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY || subtype == MEDIASUBTYPE_RGB32 ||
           subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_NV12 || subtype == kI420;
}

class CMixingRenderer;

class CMixingPin final : public CBaseInputPin {
public:
    CMixingPin(CMixingRenderer* filter, CCritSec* lock);
    HRESULT CheckMediaType(const MediaType* mt) override {
        // The video header is required as well as a known subtype, so a type with a matching
        // subtype but another format block is refused.
        return mt->majortype == MEDIATYPE_Video && Accepted(mt->subtype) && mt->VideoInfo() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override;

private:
    // A plain pointer is enough, as the pin is a member of the renderer and cannot outlive it.
    CMixingRenderer* m_renderer;
};

class CMixingRenderer final : public ostrel::WithInterfaces<CBaseFilter, IVMRFilterConfig, IQualProp, IAMFilterMiscFlags> {
public:
    explicit CMixingRenderer(IUnknown* outer)
        : WithInterfaces(L"Video Mixing Renderer", outer, &m_lock, CLSID_VideoMixingRenderer), m_pin(this, &m_lock) {}

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int i) override { return i == 0 ? &m_pin : nullptr; }
    // Tells the filter graph manager to treat this filter as a renderer, the end of a stream.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

    // IVMRFilterConfig
    STDMETHODIMP SetImageCompositor(IVMRImageCompositor*) override { return E_NOTIMPL; }
    // Changes only the number reported back; the filter keeps its single input pin whatever count
    // is set.
    STDMETHODIMP SetNumberOfStreams(DWORD streams) override {
        m_streams = streams;
        return S_OK;
    }
    STDMETHODIMP GetNumberOfStreams(DWORD* streams) override { return Give(streams, m_streams); }
    // Any value is accepted and returned as given, without checking the flags.
    STDMETHODIMP SetRenderingPrefs(DWORD prefs) override {
        m_prefs = prefs;
        return S_OK;
    }
    STDMETHODIMP GetRenderingPrefs(DWORD* prefs) override { return Give(prefs, m_prefs); }
    // Storing the mode does not switch anything. Until it is set, the getter reports windowed
    // mode.
    STDMETHODIMP SetRenderingMode(DWORD mode) override {
        m_mode = mode;
        return S_OK;
    }
    STDMETHODIMP GetRenderingMode(DWORD* mode) override { return Give(mode, m_mode); }

    // IQualProp
    STDMETHODIMP get_FramesDroppedInRenderer(int* frames) override { return Give(frames, 0); }
    // Counts samples received with S_OK, so a caller sees progress although nothing reaches the
    // screen.
    STDMETHODIMP get_FramesDrawn(int* frames) override { return Give(frames, static_cast<int>(m_framesDrawn)); }
    STDMETHODIMP get_AvgFrameRate(int* rate) override { return Give(rate, 0); }
    STDMETHODIMP get_Jitter(int* jitter) override { return Give(jitter, 0); }
    STDMETHODIMP get_AvgSyncOffset(int* offset) override { return Give(offset, 0); }
    STDMETHODIMP get_DevSyncOffset(int* offset) override { return Give(offset, 0); }

    // The increment is interlocked because samples arrive on a streaming thread while the
    // application may read the count from another.
    void Count() { InterlockedIncrement(&m_framesDrawn); }

private:
    // Shared by all the getters: a null pointer gives E_POINTER, otherwise the value is converted
    // to the caller's type, so DWORD members and constant zeros use the same path.
    template <class T, class V>
    static HRESULT Give(T* out, V value) {
        if (!out) return E_POINTER;
        *out = static_cast<T>(value);
        return S_OK;
    }

    // Must stay ahead of m_pin, which is given its address and is destroyed first.
    CCritSec m_lock;
    CMixingPin m_pin;
    DWORD m_streams = 0, m_prefs = 0, m_mode = VMRMode_Windowed;
    volatile LONG m_framesDrawn = 0;
};

CMixingPin::CMixingPin(CMixingRenderer* filter, CCritSec* lock)
    : CBaseInputPin(L"Mixing renderer input", filter, lock, L"VMR Input0"), m_renderer(filter) {}

STDMETHODIMP CMixingPin::Receive(IMediaSample* sample) {
    // The base class decides first whether the sample may be taken. One that arrives during a
    // flush is returned to the caller uncounted.
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    m_renderer->Count();
    return S_OK;
}

}  // namespace

// A failed allocation gives a null pointer instead of an exception, and the HRESULT argument is
// left unused.
CUnknown* CreateMixingRenderer(IUnknown* outer, HRESULT*) { return new (std::nothrow) CMixingRenderer(outer); }

}  // namespace standins
