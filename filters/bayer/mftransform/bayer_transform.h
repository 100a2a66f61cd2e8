// The Media Foundation Bayer transform shared by mosaic8mf and mosaic10mf: one input and one
// output stream, synchronous, one sample in and one out into the caller's sample. The two
// libraries differ in their core, the input types they take and a few contract details, which
// the derived class and its Rules give.
#pragma once

#include <cstdint>
#include <mutex>
#include <new>

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mftransform.h>

#include "bayer_filters/bayer_filters.h"
#include "ostrel/com_object.h"
#include "ostrel/trace.h"

namespace ostrel::bayer {

struct TransformRules {
    const GUID* offeredInputSubtypes;  // partial input types offered before an output type is set
    UINT offeredInputCount;
    bool outputTypeOfferedAtEveryIndex;  // once an output type is set, offered as input at any index
    bool nullCountPointerFails;          // GetStreamLimits/GetStreamCount: E_POINTER for a null one
    bool contiguousBuffers;              // the samples' contiguous buffers, else their first buffers
    bool keepsSampleAfterFailure;        // a failed ProcessOutput keeps the input pending
    bool tracesStride;
};

// The object's first virtual function is the deleting destructor (BayerLibraryObject), so a
// transform made outside COM can be deleted by its caller; it is one of the module's objects.
class CBayerTransformBase : public BayerLibraryObject, public ComObject<IMFTransform> {
public:
    // lock: the lock of this object's state, alive as long as the object. The object starts
    // without references (outside COM).
    CBayerTransformBase(const TransformRules& rules, std::mutex* lock);
    ~CBayerTransformBase() override;

    // ---- IMFTransform ----
    STDMETHODIMP GetStreamLimits(DWORD* inMin, DWORD* inMax, DWORD* outMin, DWORD* outMax) override;
    STDMETHODIMP GetStreamCount(DWORD* inputs, DWORD* outputs) override;
    STDMETHODIMP GetStreamIDs(DWORD, DWORD*, DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInputStreamInfo(DWORD stream, MFT_INPUT_STREAM_INFO* info) override;
    STDMETHODIMP GetOutputStreamInfo(DWORD stream, MFT_OUTPUT_STREAM_INFO* info) override;
    STDMETHODIMP GetAttributes(IMFAttributes**) override { return E_NOTIMPL; }
    STDMETHODIMP GetInputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
    STDMETHODIMP GetOutputStreamAttributes(DWORD, IMFAttributes**) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteInputStream(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP AddInputStreams(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetInputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) override;
    STDMETHODIMP GetOutputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) override;
    STDMETHODIMP SetInputType(DWORD stream, IMFMediaType* type, DWORD flags) override;
    STDMETHODIMP SetOutputType(DWORD stream, IMFMediaType* type, DWORD flags) override;
    STDMETHODIMP GetInputCurrentType(DWORD stream, IMFMediaType** type) override;
    STDMETHODIMP GetOutputCurrentType(DWORD stream, IMFMediaType** type) override;
    STDMETHODIMP GetInputStatus(DWORD stream, DWORD* flags) override;
    STDMETHODIMP GetOutputStatus(DWORD* flags) override;
    STDMETHODIMP SetOutputBounds(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
    STDMETHODIMP ProcessEvent(DWORD, IMFMediaEvent*) override { return E_NOTIMPL; }
    STDMETHODIMP ProcessMessage(MFT_MESSAGE_TYPE message, ULONG_PTR param) override;
    STDMETHODIMP ProcessInput(DWORD stream, IMFSample* sample, DWORD flags) override;
    STDMETHODIMP ProcessOutput(DWORD flags, DWORD count, MFT_OUTPUT_DATA_BUFFER* buffers, DWORD* status) override;

    UINT32 FrameWidth() const { return m_width; }
    UINT32 FrameHeight() const { return m_height; }

protected:
    // Step 2 of SetInputType for a non-null type (the state lock is held).
    virtual HRESULT CheckInputType(IMFMediaType* type) = 0;
    // A new input type was stored (width, height and frame bytes are current).
    virtual void OnInputTypeSet() {}
    // Converts one frame: mosaic rows of FrameWidth samples from `input`, YUY2 rows at `pitch`.
    virtual HRESULT Convert(const BYTE* input, BYTE* output, LONG pitch) = 0;
    virtual UINT32 InputBytesPerSample() const = 0;

    ComPtr<IMFMediaType> m_pInputType;
    ComPtr<IMFMediaType> m_pOutputType;

private:
    HRESULT GetDefaultStride(LONG* stride);
    HRESULT OnProcessOutput(IMFMediaBuffer* input, IMFMediaBuffer* output);
    HRESULT SampleBuffer(IMFSample* sample, IMFMediaBuffer** buffer) const;

    const TransformRules& m_rules;
    std::mutex* m_lock;
    ComPtr<IMFSample> m_pSample;  // the pending input
    UINT32 m_width = 0;
    UINT32 m_height = 0;
    UINT32 m_frameBytes = 0;
    UINT32 m_rateNumerator = 0;
    UINT32 m_rateDenominator = 0;
};

// The MF CreateInstance of a transform class: refuses aggregation, hands out riid. The
// transform goes again with the creator's reference when the query fails.
template <class Transform>
HRESULT CreateTransform(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    const ComPtr<Transform> transform(new (std::nothrow) Transform());
    return transform ? transform->QueryInterface(riid, ppv) : E_OUTOFMEMORY;
}

// DllRegisterServer of a transform library: the COM server key, then the transform in the
// video-effect category. The first failure is returned.
HRESULT RegisterTransform(REFCLSID clsid, const wchar_t* friendlyName);
HRESULT UnregisterTransform(REFCLSID clsid);

}  // namespace ostrel::bayer
