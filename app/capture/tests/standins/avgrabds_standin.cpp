// A test-only stand-in for avgrabds (registered in the engine tests' own prefix only, under its
// CLSID) until the real filter lands: the engine creates the filter for every graph and asks it
// for its control interface. It has no pins, so no graph here connects it; the control's calls
// are counted for the tests (exported function AvgrabdsStandinCalls).
#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <new>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_dshow/base_filter.h"
#include "ostrel_dshow/class_factory.h"

namespace {

using namespace ostrel::dshow;

std::atomic<long> g_callbacksSet{0};
std::atomic<long> g_threadsStarted{0};
std::atomic<long> g_threadsStopped{0};

class CGrabberStandin final : public CBaseFilter, public FFMPEGGrabberControl {
public:
    explicit CGrabberStandin(IUnknown* outer)
        : CBaseFilter(L"FFMPEG Grabber stand-in", outer, &m_lock, ostrel::aux::CLSID_FFMPEGGrabberFilter) {}
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT*) { return new (std::nothrow) CGrabberStandin(outer); }

    OSTREL_DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == ostrel::aux::IID_FFMPEGGrabberControl) return GetInterface(static_cast<FFMPEGGrabberControl*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return nullptr; }

    STDMETHODIMP GetCurrentBuffer(int*, BYTE*) override { return E_NOTIMPL; }
    STDMETHODIMP SetCallBack(FFMPEGGrabberCallBack callback) override {
        if (!callback) return E_FAIL;
        ++g_callbacksSet;
        return S_OK;
    }
    STDMETHODIMP InitializePreviewForavgrabds(HWND, GUID, int, int) override { return S_OK; }
    void STDMETHODCALLTYPE CreateRenderingThread() override { ++g_threadsStarted; }
    void STDMETHODCALLTYPE StopRenderingThread() override { ++g_threadsStopped; }

private:
    CCritSec m_lock;
};

const REGPINTYPES kAnyVideo[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const PinSetup kPins[] = {{L"Input", false, false, false, false, kAnyVideo, 1},
                          {L"Output", false, true, false, false, kAnyVideo, 1}};
const FilterSetup kSetup = {&ostrel::aux::CLSID_FFMPEGGrabberFilter, L"FFMPEG Grabber Filter", MERIT_DO_NOT_USE, kPins, 2};

}  // namespace

const FactoryTemplate g_Templates[] = {
    {L"FFMPEG Grabber Filter", &ostrel::aux::CLSID_FFMPEGGrabberFilter, CGrabberStandin::CreateInstance, nullptr, &kSetup},
};
const int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

// Calls of the control interface so far: which 0 callbacks set, 1 threads started, 2 stopped.
extern "C" __declspec(dllexport) long AvgrabdsStandinCalls(int which) {
    return which == 0 ? g_callbacksSet.load() : which == 1 ? g_threadsStarted.load() : g_threadsStopped.load();
}
