#include "grabber_filter.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <new>

namespace ostrel::camgrab {

using dshow::CAutoLock;
using dshow::MediaType;

dshow::CUnknown* CCameraGrabber::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CCameraGrabber(outer);
}

CCameraGrabber::CCameraGrabber(IUnknown* outer) : WithInterfaces(L"Camera Grabber", outer, CLSID_CameraGrabber) {}

CCameraGrabber::~CCameraGrabber() = default;

STDMETHODIMP CCameraGrabber::SetAcceptedMediaType(const AM_MEDIA_TYPE* type) {
    CAutoLock lock(&m_csFilter);
    if (!type) {
        m_accepted.Clear();
        m_restricted = false;
        return S_OK;
    }
    // Only the GUIDs take part in the test; the format block is not needed.
    m_accepted.Clear();
    m_accepted.majortype = type->majortype;
    m_accepted.subtype = type->subtype;
    m_accepted.formattype = type->formattype;
    m_restricted = true;
    return S_OK;
}

STDMETHODIMP CCameraGrabber::GetConnectedMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    if (!m_pInput->IsConnected()) return VFW_E_NOT_CONNECTED;
    return dshow::CopyMediaTypeContents(type, m_pInput->CurrentMediaType());
}

STDMETHODIMP CCameraGrabber::SetCallback(CameraGrabberCallback callback, int) {
    // The hosts pass mode 1 only; every mode hands the callback the sample itself.
    m_callback.store(callback);
    return S_OK;
}

HRESULT CCameraGrabber::CheckInputType(const MediaType* mt) {
    CAutoLock lock(&m_csFilter);
    if (!m_restricted) return mt->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    if (mt->majortype != m_accepted.majortype) return VFW_E_TYPE_NOT_ACCEPTED;
    if (m_accepted.subtype != GUID_NULL && mt->subtype != m_accepted.subtype) return VFW_E_TYPE_NOT_ACCEPTED;
    if (m_accepted.formattype != GUID_NULL && mt->formattype != m_accepted.formattype) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CCameraGrabber::CheckTransform(const MediaType* in, const MediaType* out) {
    // Samples go on unchanged, so downstream must take exactly what comes in.
    return *in == *out ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CCameraGrabber::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    return mt->Set(m_pInput->CurrentMediaType());
}

HRESULT CCameraGrabber::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    // The upstream samples themselves go downstream; this allocator only has to exist with
    // buffers of the connection's size, for a downstream pin that checks them.
    const MediaType& in = m_pInput->CurrentMediaType();
    LONG size = static_cast<LONG>(in.lSampleSize);
    if (const VIDEOINFOHEADER* vih = dshow::VideoInfoOf(&in)) size = std::max(size, static_cast<LONG>(vih->bmiHeader.biSizeImage));
    props->cBuffers = std::max(props->cBuffers, 1L);
    props->cbBuffer = std::max({props->cbBuffer, size, 1L});
    ALLOCATOR_PROPERTIES actual = {};
    const HRESULT hr = allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    return actual.cBuffers >= 1 && actual.cbBuffer >= props->cbBuffer ? S_OK : E_FAIL;
}

HRESULT CCameraGrabber::Receive(IMediaSample* sample) {
    // The callback's answer is the host's own business: the sample goes on whatever it says.
    if (CameraGrabberCallback callback = m_callback.load()) callback(sample);
    return m_pOutput->Deliver(sample);
}

}  // namespace ostrel::camgrab
