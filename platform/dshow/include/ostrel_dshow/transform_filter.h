// A transform filter with one input and one output pin. The derived filter decides types,
// buffer sizes and the per-sample work; this class routes the pin calls to it, hands every
// received sample with a fresh output buffer to Transform and delivers the result. A Transform
// that answers S_FALSE drops the sample: nothing goes downstream and Receive still answers S_OK.
#pragma once

#include <memory>

#include "ostrel_dshow/base_filter.h"

namespace ostrel::dshow {

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
public:
    CTransformInputPin(CTransformFilter* filter, const wchar_t* pinName);

    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT SetMediaType(MediaType* mt) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pin) override;

    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin {
public:
    CTransformOutputPin(CTransformFilter* filter, const wchar_t* pinName);

    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT SetMediaType(MediaType* mt) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pin) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;

private:
    CTransformFilter* m_pTransformFilter;
};

class CTransformFilter : public CBaseFilter {
public:
    CTransformFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid);
    ~CTransformFilter() override;

    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int index) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    // ---- what a derived filter provides ----
    // Converts one sample: S_OK delivers out, S_FALSE drops the sample, a failure stops the stream.
    virtual HRESULT Transform(IMediaSample* in, IMediaSample* out);
    virtual HRESULT CheckInputType(const MediaType* mt) = 0;
    virtual HRESULT CheckTransform(const MediaType* in, const MediaType* out) = 0;
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) = 0;
    // Output types in order of preference (only asked while the input is connected).
    virtual HRESULT GetMediaType(int position, MediaType* mt) = 0;
    // A pin took mt as its connection type. For the output pin mt is the very object that is
    // then offered to the downstream pin, so a change made here is what downstream receives.
    virtual HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt);
    virtual HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin);
    virtual HRESULT BreakConnect(PIN_DIRECTION direction);
    virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pin);
    virtual HRESULT StartStreaming();
    virtual HRESULT StopStreaming();

    // ---- streaming, called by the pins ----
    virtual HRESULT Receive(IMediaSample* sample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    // A delivery buffer carrying the input sample's times and flags.
    virtual HRESULT InitializeOutputSample(IMediaSample* in, IMediaSample** out);

    CTransformInputPin* InputPin() const { return m_pInput.get(); }
    CTransformOutputPin* OutputPin() const { return m_pOutput.get(); }
    CCritSec* ReceiveLock() { return &m_csReceive; }

protected:
    CCritSec m_csFilter;
    CCritSec m_csReceive;
    std::unique_ptr<CTransformInputPin> m_pInput;
    std::unique_ptr<CTransformOutputPin> m_pOutput;
    bool m_bSampleSkipped = false;
};

}  // namespace ostrel::dshow
