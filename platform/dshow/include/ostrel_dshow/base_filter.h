// Base filter and pins: IBaseFilter with the stopped/paused/running states, IPin with type
// negotiation (the connecting pin sets the type on itself before the receiving pin's
// ReceiveConnection, on the same type object), IMemInputPin, and an output pin that agrees on
// an allocator with the downstream input pin.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

class CBasePin;

// Aggregatable: its IUnknown methods go to the controlling unknown. It also answers its base
// interfaces IMediaFilter and IPersist.
class CBaseFilter : public AggregatableComObject<IBaseFilter> {
public:
    // lock: the filter lock, owned by the derived class and alive as long as the filter.
    CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid);
    ~CBaseFilter() override;

    // IPersist
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    // IMediaFilter
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME start) override;
    STDMETHODIMP GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    STDMETHODIMP EnumPins(IEnumPins** pins) override;
    STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR* info) override;

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int index) = 0;

    bool IsStopped() const { return m_State == State_Stopped; }
    bool IsActive() const { return m_State != State_Stopped; }
    FILTER_STATE State() const { return m_State; }
    // The name the filter was made with, for traces.
    const wchar_t* ObjectName() const { return m_objectName; }
    IFilterGraph* Graph() const { return m_pGraph; }
    CCritSec* FilterLock() const { return m_pLock; }
    // Sends an event to the graph's event sink (EC_COMPLETE and the like); S_FALSE without one.
    HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override;

    const wchar_t* m_objectName;
    CCritSec* m_pLock;
    FILTER_STATE m_State = State_Stopped;
    REFERENCE_TIME m_tStart = 0;
    ComPtr<IReferenceClock> m_pClock;
    IFilterGraph* m_pGraph = nullptr;  // not counted: the graph owns the filter
    wchar_t m_name[MAX_FILTER_NAME] = {};
    CLSID m_clsid;
};

// A pin lives inside its filter and shares the filter's reference count; its own IUnknown is
// its IPin.
class CBasePin : public ComPart<IPin> {
public:
    CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName,
             PIN_DIRECTION direction);
    ~CBasePin() override;

    // IPin
    STDMETHODIMP Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;
    STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin** pin) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION* dir) override;
    STDMETHODIMP QueryId(LPWSTR* id) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* mt) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
    STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* count) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // Negotiation hooks.
    virtual HRESULT CheckMediaType(const MediaType* mt) = 0;
    // The preferred types in order: S_OK, VFW_S_NO_MORE_ITEMS past the end, E_INVALIDARG below 0.
    virtual HRESULT GetMediaType(int position, MediaType* mt);
    // Takes mt as the connection type. The very object is then handed to the receiving pin, so
    // a change made here reaches it.
    virtual HRESULT SetMediaType(MediaType* mt);
    virtual HRESULT CheckConnect(IPin* pin);
    virtual HRESULT BreakConnect();
    virtual HRESULT CompleteConnect(IPin* receivePin);
    // Streaming state changes of the filter, for connected pins.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

    bool IsConnected() const { return static_cast<bool>(m_Connected); }
    IPin* GetConnected() const { return m_Connected.Get(); }
    const MediaType& CurrentMediaType() const { return m_mt; }
    const wchar_t* Name() const { return m_pinName; }
    const wchar_t* ObjectName() const { return m_objectName; }
    PIN_DIRECTION Direction() const { return m_dir; }
    bool IsStopped() const { return m_pFilter->IsStopped(); }
    REFERENCE_TIME SegmentStart() const { return m_tSegStart; }

protected:
    HRESULT AgreeMediaType(IPin* receivePin, const MediaType* partial);
    HRESULT TryMediaTypes(IPin* receivePin, const MediaType* partial, IEnumMediaTypes* types);
    HRESULT AttemptConnection(IPin* receivePin, MediaType* mt);

    const wchar_t* m_objectName;
    CBaseFilter* m_pFilter;
    CCritSec* m_pLock;
    wchar_t m_pinName[MAX_PIN_NAME] = {};
    PIN_DIRECTION m_dir;
    ComPtr<IPin> m_Connected;
    MediaType m_mt;
    REFERENCE_TIME m_tSegStart = 0, m_tSegStop = 0;
    double m_dRate = 1.0;
};

class CBaseInputPin : public WithInterfaces<CBasePin, IMemInputPin> {
public:
    CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName);
    ~CBaseInputPin() override;

    // IMemInputPin
    STDMETHODIMP GetAllocator(IMemAllocator** allocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
    STDMETHODIMP ReceiveCanBlock() override;

    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

    HRESULT BreakConnect() override;
    HRESULT Inactive() override;
    // Why a sample cannot be taken now: VFW_E_WRONG_STATE when stopped, S_FALSE while flushing.
    HRESULT CheckStreaming();
    IMemAllocator* Allocator() const { return m_pAllocator.Get(); }
    bool IsFlushing() const { return m_bFlushing; }
    bool IsReadOnly() const { return m_bReadOnly; }

protected:
    ComPtr<IMemAllocator> m_pAllocator;
    bool m_bReadOnly = false;
    volatile bool m_bFlushing = false;
};

class CBaseOutputPin : public CBasePin {
public:
    CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName);
    ~CBaseOutputPin() override;

    // An output pin takes no stream calls from upstream.
    STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
    STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
    STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }

    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // Sizes the buffers on the allocator chosen for the connection.
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) = 0;
    // The downstream pin's allocator when it offers one, else one of our own.
    virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);

    HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags);
    HRESULT Deliver(IMediaSample* sample);
    HRESULT DeliverEndOfStream();
    HRESULT DeliverBeginFlush();
    HRESULT DeliverEndFlush();
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    IMemInputPin* InputPin() const { return m_pInputPin.Get(); }
    IMemAllocator* Allocator() const { return m_pAllocator.Get(); }

protected:
    ComPtr<IMemAllocator> m_pAllocator;
    ComPtr<IMemInputPin> m_pInputPin;
};

}  // namespace ostrel::dshow
