/*
 * Holds the state, clock, graph and name of a DirectShow filter and drives its pins through the
 * stream states. Stop, Pause and Run walk the connected pins by index and call Inactive, Active or
 * Run on them, so a filter supplies its pins through GetPinCount and GetPin. The methods that
 * change state, clock or graph take the one lock handed to the constructor. JoinFilterGraph must
 * have set a graph before NotifyEvent can pass events on.
 */
#include "ostrel_dshow/base_filter.h"

#include <control.h>
#include <evcode.h>
#include <vfwmsgs.h>

#include <vector>

#include "enumerators.h"

namespace ostrel::dshow {

// The lock is borrowed and must outlive the filter.
CBaseFilter::CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid)
    : AggregatableComObject(outer), m_objectName(name), m_pLock(lock), m_clsid(clsid) {}

CBaseFilter::~CBaseFilter() = default;

HRESULT CBaseFilter::QueryOtherInterface(REFIID riid, void** ppv) {
    // IBaseFilter derives from both interfaces, so one pointer serves them.
    if (riid == IID_IMediaFilter || riid == IID_IPersist) return Hand(static_cast<IBaseFilter*>(this), ppv);
    return AggregatableComObject::QueryOtherInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

// A failing pin doesn't end the walk: the other pins are still made inactive, the first failure is
// returned, and the filter counts as stopped either way.
STDMETHODIMP CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Inactive();
                if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            }
        }
    }
    m_State = State_Stopped;
    return result;
}

// Pins are activated only on the way up from stopped; from running, just the state changes. A
// pin's failure is returned before the state is touched.
STDMETHODIMP CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    if (m_State == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Active();
                if (FAILED(hr)) return hr;
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME start) {
    CAutoLock lock(m_pLock);
    m_tStart = start;
    if (m_State == State_Stopped) {
        // Pause activates the pins, so each is active before its Run. It takes the same lock
        // again, which therefore has to be recursive.
        HRESULT hr = Pause();
        if (FAILED(hr)) return hr;
    }
    // Run on a running filter only stores the new start time.
    if (m_State != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Run(start);
                if (FAILED(hr)) return hr;
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    *state = m_State;
    return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* clock) {
    CAutoLock lock(m_pLock);
    m_pClock = ComPtr<IReferenceClock>(clock);
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** clock) {
    if (!clock) return E_POINTER;
    CAutoLock lock(m_pLock);
    *clock = m_pClock.CopyOut();
    return S_OK;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** pins) {
    if (!pins) return E_POINTER;
    // The pins are gathered under the lock and the enumerator works on this list, so later pin
    // changes don't reach it.
    std::vector<ComPtr<IPin>> list;
    {
        CAutoLock lock(m_pLock);
        for (int i = 0; i < GetPinCount(); ++i) {
            if (CBasePin* pin = GetPin(i)) list.emplace_back(static_cast<IPin*>(pin));
        }
    }
    return CreatePinEnumerator(std::move(list), pins);
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (!pin) return E_POINTER;
    *pin = nullptr;
    if (!id) return E_POINTER;
    CAutoLock lock(m_pLock);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin* p = GetPin(i);
        if (p && lstrcmpW(p->Name(), id) == 0) {
            *pin = p;
            p->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (!info) return E_POINTER;
    lstrcpynW(info->achName, m_name, MAX_FILTER_NAME);
    // The graph in the info carries a reference that the caller releases.
    info->pGraph = m_pGraph;
    if (m_pGraph) m_pGraph->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
    CAutoLock lock(m_pLock);
    // No reference is taken: the graph owns its filters, and a reference back would keep both
    // alive.
    m_pGraph = graph;
    if (graph && name) {
        lstrcpynW(m_name, name, MAX_FILTER_NAME);
    } else {
        m_name[0] = L'\0';
    }
    return S_OK;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR* info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    if (!m_pGraph) return S_FALSE;
    ComPtr<IMediaEventSink> sink;
    if (FAILED(m_pGraph->QueryInterface(IID_IMediaEventSink, sink.PutVoid()))) return S_FALSE;
    // EC_COMPLETE names the filter that finished.
    if (code == EC_COMPLETE && param2 == 0) param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
    return sink->Notify(code, param1, param2);
}

}  // namespace ostrel::dshow
