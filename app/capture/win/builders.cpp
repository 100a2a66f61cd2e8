// The builders' chains carried out on the graph: each role of the chains is the DShowManager
// field of the same meaning.
#include <windows.h>
#include <dshow.h>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture_core/builder_chains.h"
#include "capture_formats.h"
#include "capture_graph.h"
#include "capture_stills.h"
#include "engine_internal.h"
#include "preview_view.h"
#include "ostrel_aux/aux_filters.h"
#include "ostrel_sdk/outside_filters.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using namespace capture;

// The executor's view of the engine's graph.
class GraphPlanRunner final : public GraphOps {
public:
    // The argument filter and pin are borrowed without AddRef. That suffices because the runner
    // lives only for the duration of RunBuilderCall, while the caller still holds them.
    GraphPlanRunner(DShowManager& engine, IBaseFilter* argumentFilter, IPin* argumentPin)
        : m_engine(engine), m_argumentFilter(argumentFilter), m_argumentPin(argumentPin) {}

    // The role must already have a filter, from CreateFilter or from the builder's argument; an
    // empty role or a missing graph gives E_POINTER before anything is added.
    int32_t AddFilter(Node node, const wchar_t* name) override {
        IBaseFilter* filter = Filter(node);
        if (!filter || !m_engine.m_graph->Fg()) return E_POINTER;
        return m_engine.m_graph->Fg()->AddFilter(filter, name);
    }
    // Asks the filter itself which graph it belongs to, so it answers true for membership of any
    // graph, not specifically the engine's. An empty role or a failed query counts as not in a
    // graph.
    bool InGraph(Node node) override {
        IBaseFilter* filter = Filter(node);
        if (!filter) return false;
        FILTER_INFO info = {};
        if (FAILED(filter->QueryFilterInfo(&info))) return false;
        const bool inGraph = info.pGraph != nullptr;
        // QueryFilterInfo returns the graph with a reference added; without this Release each
        // check would keep the graph alive.
        if (info.pGraph) info.pGraph->Release();
        return inGraph;
    }
    // Works only for roles backed by a field: the builder's own argument has no slot and gives
    // E_INVALIDARG. Once both lookups succeed the old reference is dropped, before the new filter
    // is created.
    int32_t CreateFilter(FilterClass filterClass, Node node) override {
        ComPtr<IBaseFilter>* slot = FilterSlot(node);
        const CLSID* clsid = ClassOf(filterClass);
        if (!slot || !clsid) return E_INVALIDARG;
        *slot = nullptr;
        // The qualification is needed because the member of the same name hides the namespace
        // function.
        return capture::CreateFilter(*clsid, slot);
    }
    // Turns the engine's own steps into HRESULTs for the chain: a true result becomes S_OK and
    // false becomes E_FAIL, so the original cause is not passed on.
    int32_t RunEngineStep(EngineStep step) override {
        DShowManager& e = m_engine;
        switch (step) {
            case EngineStep::AlternativeRenderer: return e.AddAlternativeVideoRenderer() ? S_OK : E_FAIL;
            case EngineStep::EVRForRGB: return e.AddEVRForRGB() ? S_OK : E_FAIL;
            case EngineStep::EVRForIR: return e.AddEVRForIR() ? S_OK : E_FAIL;
            case EngineStep::WulfeniteRGBResolution:
                LOG(L"Current Resolution width and height %d %d\r\n", e.m_formats->Width(), e.m_formats->Height());
                return SetResolutionOn(e.m_graph->WulfeniteRGBFilter(), ostrel::aux::IID_RGBModeControlWulfenite,
                                       &e.m_graph->RGBModeControl());
            case EngineStep::WulfeniteIRResolution:
                return SetResolutionOn(e.m_graph->WulfeniteIRFilter(), ostrel::aux::IID_IRModeControlWulfenite,
                                       &e.m_graph->IRModeControl());
            case EngineStep::ClearH264Subtype: e.m_formats->SetH264Subtype(0); return S_OK;
            case EngineStep::SetH264Subtype: e.m_formats->SetH264Subtype(1); return S_OK;
        }
        // Reached only by a value that has no case above, so a new EngineStep needs its own case
        // or its chain gets E_INVALIDARG.
        return E_INVALIDARG;
    }
    // Takes the filter out of the graph but leaves its reference in the role's field, so the
    // object survives and can be added again.
    int32_t RemoveFilter(Node node) override {
        IBaseFilter* filter = Filter(node);
        if (!filter || !m_engine.m_graph->Fg()) return E_POINTER;
        return m_engine.m_graph->Fg()->RemoveFilter(filter);
    }
    int32_t FindPin(Node node, int index, Node slot) override {
        IBaseFilter* filter = Filter(node);
        ComPtr<IPin>* pin = Pin(slot);
        if (!filter || !pin || !m_engine.m_graph->Builder()) return E_POINTER;
        // TRUE limits the search to unconnected pins, and index counts only those. With two
        // outputs of which the first is connected, index 0 finds the second, so the result depends
        // on what has been connected before.
        return m_engine.m_graph->Builder()->FindPin(filter, PINDIR_OUTPUT, nullptr, nullptr, TRUE, index, pin->Put());
    }
    // Connects source to sink, through an intermediate filter if one is named. Node::None means no
    // intermediate, but a named role that is empty is an error; otherwise the connection would
    // quietly be made without it.
    int32_t Render(Node source, Node intermediate, Node sink, bool videoType) override {
        IBaseFilter* through = intermediate == Node::None ? nullptr : Filter(intermediate);
        IBaseFilter* to = Filter(sink);
        if (!to || (intermediate != Node::None && !through) || !m_engine.m_graph->Builder()) return E_POINTER;
        // A filter as the source means its next free output (an Infinite Tee's second branch):
        // the pin is found here, as not every capture graph builder skips connected pins.
        ComPtr<IPin> freeOutput;
        // PinOrNull gives null for a filter role, so from is filled in below for that case.
        IUnknown* from = PinOrNull(source);
        if (!IsPin(source)) {
            IBaseFilter* filter = Filter(source);
            if (!filter) return E_POINTER;
            const HRESULT hr = m_engine.m_graph->Builder()->FindPin(filter, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0,
                                                                    freeOutput.Put());
            if (FAILED(hr)) return hr;
            from = freeOutput.Get();
        }
        // Catches a pin role whose field is still empty, for example when FindPin has not run for
        // it.
        if (!from) return E_POINTER;
        // A null media type lets the builder match any type. freeOutput keeps its reference until
        // this call has returned, so a pin found above stays valid throughout.
        return m_engine.m_graph->Builder()->RenderStream(nullptr, videoType ? &MEDIATYPE_Video : nullptr, from, through,
                                                         to);
    }
    int32_t ReplaceRenderer() override { return m_engine.AddAlternativeVideoRenderer() ? S_OK : E_FAIL; }
    int32_t StartRenderingThread() override {
        if (!m_engine.m_graph->FFMPEGControl()) return E_POINTER;
        m_engine.m_graph->FFMPEGControl()->CreateRenderingThread();
        return S_OK;
    }
    // Assigning null releases the reference held by the field. It does not disconnect the pin, and
    // a role without a field is ignored.
    void ReleasePin(Node slot) override {
        if (ComPtr<IPin>* pin = Pin(slot)) *pin = nullptr;
    }
    // SendMessageW returns only after the window has handled the command, so the chain waits here
    // until then.
    void SendAlert() override { SendMessageW(m_engine.m_view->Window(), WM_COMMAND, kGraphAlertCommand, 0); }
    void Trace(const wchar_t* text) override { LOG(text); }
    // The HRESULT is the step's own result, printed in hex, so E_FAIL reads 0x80004005.
    // GetLastError is the thread's last error and may come from an unrelated earlier call.
    void TraceFailure(const wchar_t* builder, const wchar_t* step, int32_t hr) override {
        LOG(L"%s: %s failed 0x%x %d\r\n", builder, step, static_cast<unsigned>(hr), GetLastError());
    }

    static constexpr WPARAM kGraphAlertCommand = 159;  // ID_DISPLAYGRAPHALERTMSG

private:
    // Queries a Wulfenite filter's resolution interface into the engine's field and hands it
    // the capture size.
    template <class Control>
    int32_t SetResolutionOn(const ComPtr<IBaseFilter>& filter, const IID& iid, ComPtr<Control>* control) {
        *control = nullptr;
        // The field was cleared first, so after a failure it does not keep an interface belonging
        // to an earlier filter. A missing filter gives the same E_NOINTERFACE as one that lacks
        // the interface.
        if (!filter || FAILED(filter->QueryInterface(iid, control->PutVoid()))) return E_NOINTERFACE;
        return (*control)->SetCurrentResolution(m_engine.m_formats->Width(), m_engine.m_formats->Height());
    }
    // Returns null for FilterClass::None or a value without a case, which CreateFilter turns into
    // E_INVALIDARG. A new class must be added here before a chain can create it.
    static const CLSID* ClassOf(FilterClass filterClass) {
        switch (filterClass) {
            case FilterClass::SmartTee: return &CLSID_SmartTee;
            case FilterClass::Mono8: return &ostrel::aux::CLSID_Gray8Filter;
            case FilterClass::Mono12: return &ostrel_sdk::CLSID_Gray12Filter;
            case FilterClass::Gray16Raw10: return &ostrel_sdk::CLSID_Gray16Raw10Filter;
            case FilterClass::IRSplit: return &ostrel::aux::CLSID_IRSplitFilter;
            case FilterClass::GarnetColour: return &ostrel_sdk::CLSID_GarnetColourFilter;
            case FilterClass::Deinterlacer: return &ostrel::aux::CLSID_DeinterlacerFilter;
            case FilterClass::WulfeniteRGB: return &ostrel::aux::CLSID_RGBViewFilter;
            case FilterClass::WulfeniteIR: return &ostrel::aux::CLSID_IRViewFilter;
            case FilterClass::None: break;
        }
        return nullptr;
    }
    // The graph part's field that holds the filter of a role (null for the builder's own argument).
    ComPtr<IBaseFilter>* FilterSlot(Node node) { return m_engine.m_graph->FilterSlot(node); }
    // The argument is checked first because it has no field. Null means either that the role has
    // no field or that its field is empty; callers treat both as missing.
    IBaseFilter* Filter(Node node) {
        if (node == Node::ArgumentFilter) return m_argumentFilter;
        ComPtr<IBaseFilter>* slot = FilterSlot(node);
        return slot ? slot->Get() : nullptr;
    }
    ComPtr<IPin>* Pin(Node node) { return m_engine.m_graph->PinSlot(node); }
    // Null for filter roles as well as for empty pin fields; Render tells the two apart with
    // IsPin.
    IPin* PinOrNull(Node node) {
        if (!IsPin(node)) return nullptr;
        if (node == Node::ArgumentPin) return m_argumentPin;
        ComPtr<IPin>* pin = Pin(node);
        return pin ? pin->Get() : nullptr;
    }

    DShowManager& m_engine;
    IBaseFilter* m_argumentFilter;
    IPin* m_argumentPin;
};

// Gathers the engine's current settings into the arguments and runs the chain against the live
// graph. Settings are read once, before the first step, so a change made by a step, such as
// SetH264Subtype, does not alter args.
int DShowManager::RunBuilderCall(Builder builder, Node filter, const wchar_t* name, int flag, Node pin,
                                 IBaseFilter* ownFilter, IPin* ownPin) {
    BuilderArgs args;
    args.filter = filter;
    args.name = name;
    args.flag = flag;
    args.pin = pin;
    args.stillPinAvailable = m_stills->PinAvailable() != 0;
    args.format = m_formats->VideoFormat();
    args.camera = m_eSelectedCamera;
    args.irWindow = g_bIRDataWindow != 0;
    args.irRgbMode = m_byIRRGBMode;
    GraphPlanRunner runner(*this, ownFilter, ownPin);
    return RunBuilder(builder, args, runner);
}

// The public builders take the filter or pin itself; the chains name it as the argument.
int DShowManager::BuildGraphForTransformFilter(IBaseFilter* filter, const wchar_t* name) {
    // The lambda captures by reference, which is fine because it is run within this call and not
    // kept.
    return Guarded(L"BuildGraphForTransformFilter exception\r\n", 0, [&] {
        return RunBuilderCall(Builder::TransformFilter, Node::None, name, 0, Node::None, filter);
    });
}

int DShowManager::BuildGraphForCustomTransformFilter(const wchar_t* name) {
    return Guarded(L"BuildGraphForCustomTransformFilter exception\r\n", 0, [&] {
        // Names the Transform role instead of passing a filter, so the engine's field for that
        // role must be filled by the time the chain uses it.
        return RunBuilderCall(Builder::CustomTransformFilter, Node::Transform, name, 0, Node::None);
    });
}

int DShowManager::BuildGraphForSorethCamera(IBaseFilter* decoder, const wchar_t* name, int useSmartTee) {
    // The Smart Tee choice travels as the general flag argument, and the decoder as the runner's
    // argument filter. No Guarded here, so a fault goes on to the caller.
    return RunBuilderCall(Builder::SorethCamera, Node::None, name, useSmartTee, Node::None, decoder);
}

int DShowManager::BuildGraphForSodaliteUSB(IPin* pin) {
    // The pin goes to the runner, where the chain reaches it as Node::ArgumentPin; it has no
    // engine field.
    return RunBuilderCall(Builder::SodaliteUSB, Node::None, nullptr, 0, Node::None, nullptr, pin);
}

// The per-camera builders take no arguments. Those whose faults are caught say so in their
// exception line; the others let a fault reach BuildPreviewGraph's own handler.
namespace {
constexpr const wchar_t* kNoCatch = nullptr;
}

// A null exceptionLine skips Guarded altogether, so the same chain call runs with or without its
// own handler.
int DShowManager::RunOwnBuilder(Builder builder, const wchar_t* exceptionLine) {
    if (!exceptionLine) return RunBuilderCall(builder, Node::None, nullptr, 0, Node::None);
    return Guarded(exceptionLine, 0, [&] { return RunBuilderCall(builder, Node::None, nullptr, 0, Node::None); });
}

int DShowManager::BuildGraphForNephriteY16() { return RunOwnBuilder(Builder::NephriteY16, kNoCatch); }
int DShowManager::BuildGraphForQuartzite() {
    return RunOwnBuilder(Builder::Quartzite, L"BuildGraphForQuartzite exception\r\n");
}
int DShowManager::BuildGraphForMagnetite() {
    return RunOwnBuilder(Builder::Magnetite, L"BuildGraphForMagnetite exception\r\n");
}
int DShowManager::BuildGraphForRhodonite() {
    return RunOwnBuilder(Builder::Rhodonite, L"BuildGraphForRhodonite exception\r\n");
}
int DShowManager::BuildGraphForRAW10Devices() {
    return RunOwnBuilder(Builder::RAW10Devices, L"BuildGraphForRAW10Devices exception\r\n");
}
// This builder and the two Wulfenite ones pass kNoCatch, so a fault inside their chains passes
// through RunOwnBuilder.
int DShowManager::BuildGraphForGarnet() { return RunOwnBuilder(Builder::Garnet, kNoCatch); }
int DShowManager::BuildGraphForWulfenite() { return RunOwnBuilder(Builder::Wulfenite, kNoCatch); }
int DShowManager::BuildGraphForWulfenite_RAW10() { return RunOwnBuilder(Builder::Wulfenite_RAW10, kNoCatch); }
int DShowManager::BuildGraphForRutileUSB() {
    return RunOwnBuilder(Builder::RutileUSB, L"BuildGraphForRutileUSB exception\r\n");
}
// Takes no format argument: the current video format reaches the chain through args.format, which
// RunBuilderCall fills from m_formats.
int DShowManager::BuildGraphForNV12_I420() {
    return RunOwnBuilder(Builder::NV12_I420, L"BuildGraphForNV12_I420 exception\r\n");
}
