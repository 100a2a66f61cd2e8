// camgrabds' filter: one input and one output pin, every sample handed to the host's callback on
// the streaming thread and then passed on downstream as it came (the same sample object).
#pragma once

#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "camgrabds/camera_grabber.h"
#include "ostrel_dshow/transform_filter.h"

namespace ostrel::camgrab {

class CCameraGrabber final : public WithInterfaces<dshow::CTransformFilter, ICameraGrabber> {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit CCameraGrabber(IUnknown* outer);
    ~CCameraGrabber() override;

    // ICameraGrabber
    STDMETHODIMP SetAcceptedMediaType(const AM_MEDIA_TYPE* type) override;
    STDMETHODIMP GetConnectedMediaType(AM_MEDIA_TYPE* type) override;
    STDMETHODIMP SetCallback(CameraGrabberCallback callback, int mode) override;

    // The pass-through: the output offers and takes only the input's own type.
    HRESULT CheckInputType(const dshow::MediaType* mt) override;
    HRESULT CheckTransform(const dshow::MediaType* in, const dshow::MediaType* out) override;
    HRESULT GetMediaType(int position, dshow::MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT Receive(IMediaSample* sample) override;

private:
    // The restriction SetAcceptedMediaType set; invalid (GUID_NULL major type) when none.
    dshow::MediaType m_accepted;
    bool m_restricted = false;
    std::atomic<CameraGrabberCallback> m_callback{nullptr};
};

}  // namespace ostrel::camgrab
