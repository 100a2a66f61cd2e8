// The builders' chains carried out on the graph: each role of the chains is the DShowManager
// field of the same meaning.
#include <windows.h>
#include <dshow.h>

#include "capture/dshow_manager.h"
#include "capture_core/builder_chains.h"
#include "engine_internal.h"
#include "ostrel_aux/aux_filters.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using namespace capture;

// The executor's view of the engine's graph.
class GraphPlanRunner final : public GraphOps {
public:
    GraphPlanRunner(DShowManager& engine, IBaseFilter* argumentFilter, IPin* argumentPin)
        : m_engine(engine), m_argumentFilter(argumentFilter), m_argumentPin(argumentPin) {}

    int32_t AddFilter(Node node, const wchar_t* name) override {
        IBaseFilter* filter = Filter(node);
        if (!filter || !m_engine.m_pFg) return E_POINTER;
        return m_engine.m_pFg->AddFilter(filter, name);
    }
    int32_t RemoveFilter(Node node) override {
        IBaseFilter* filter = Filter(node);
        if (!filter || !m_engine.m_pFg) return E_POINTER;
        return m_engine.m_pFg->RemoveFilter(filter);
    }
    int32_t FindPin(Node node, int index, Node slot) override {
        IBaseFilter* filter = Filter(node);
        ComPtr<IPin>* pin = Pin(slot);
        if (!filter || !pin || !m_engine.m_pBuilder) return E_POINTER;
        return m_engine.m_pBuilder->FindPin(filter, PINDIR_OUTPUT, nullptr, nullptr, TRUE, index, pin->Put());
    }
    int32_t Render(Node source, Node intermediate, Node sink, bool videoType) override {
        IUnknown* from = IsPin(source) ? static_cast<IUnknown*>(PinOrNull(source)) : Filter(source);
        IBaseFilter* through = intermediate == Node::None ? nullptr : Filter(intermediate);
        IBaseFilter* to = Filter(sink);
        if (!from || !to || (intermediate != Node::None && !through) || !m_engine.m_pBuilder) return E_POINTER;
        return m_engine.m_pBuilder->RenderStream(nullptr, videoType ? &MEDIATYPE_Video : nullptr, from, through, to);
    }
    int32_t ReplaceRenderer() override { return m_engine.AddAlternativeVideoRenderer() ? S_OK : E_FAIL; }
    int32_t StartRenderingThread() override {
        if (!m_engine.m_pFFMPEGGrabberControl) return E_POINTER;
        m_engine.m_pFFMPEGGrabberControl->CreateRenderingThread();
        return S_OK;
    }
    void ReleasePin(Node slot) override {
        if (ComPtr<IPin>* pin = Pin(slot)) *pin = nullptr;
    }
    void SendAlert() override { SendMessageW(m_engine.m_hwndVideo, WM_COMMAND, kGraphAlertCommand, 0); }
    void Trace(const wchar_t* text) override { LOG(text); }
    void TraceFailure(const wchar_t* builder, const wchar_t* step, int32_t hr) override {
        LOG(L"%s: %s failed 0x%x %d\r\n", builder, step, static_cast<unsigned>(hr), GetLastError());
    }

    static constexpr WPARAM kGraphAlertCommand = 159;  // ID_DISPLAYGRAPHALERTMSG

private:
    IBaseFilter* Filter(Node node) {
        DShowManager& e = m_engine;
        switch (node) {
            case Node::CaptureFilter: return e.m_pCaptureFilter.Get();
            case Node::Renderer: return e.m_pRenderer.Get();
            case Node::Renderer2: return e.m_pRenderer2.Get();
            case Node::SmartTee: return e.m_pSmartTee.Get();
            case Node::Tee: return e.m_pTeeFilter.Get();
            case Node::Transform: return e.m_pTransformFilter.Get();
            case Node::AviDecompressor: return e.m_pAVIDecompressor.Get();
            case Node::MjpegDecompressor: return e.m_pMJPEGDecompressor.Get();
            case Node::FFDShowDecoder: return e.m_pFFDShowDecoder.Get();
            case Node::Deinterlacer: return e.m_pDeinterlacer.Get();
            case Node::DeinterlacerRGB: return e.m_pDeinterlacerRGB.Get();
            case Node::IRSeparation: return e.m_pIRSeparationFilter.Get();
            case Node::IRFilterGarnet: return e.m_pIRFilterGarnet.Get();
            case Node::RGBFilterGarnet: return e.m_pRGBFilterGarnet.Get();
            case Node::WulfeniteIR: return e.m_pWulfeniteIRFilter.Get();
            case Node::WulfeniteRGB: return e.m_pWulfeniteRGBFilter.Get();
            case Node::FFMPEGGrabber: return e.m_pFFMPEGGrabberFilter.Get();
            case Node::StillGrabber: return e.m_pStillGrabberFilter.Get();
            case Node::PreviewGrabber: return e.m_pPrevGrabberFilter.Get();
            case Node::NullRenderer: return e.m_pNullRenderer.Get();
            case Node::ArgumentFilter: return m_argumentFilter;
            default: return nullptr;
        }
    }
    ComPtr<IPin>* Pin(Node node) {
        DShowManager& e = m_engine;
        switch (node) {
            case Node::CapturePin: return &e.m_pCameraCapturePin;
            case Node::StillPin: return &e.m_pCameraStillPin;
            case Node::GrabberOutputPin: return &e.m_pGrabberOutputPin;
            case Node::SmartTeePin: return &e.m_pSmartTeePin;
            case Node::TransformOutputPin: return &e.m_pTransformFilterOutputPin;
            case Node::DeinterlaceOutputPin: return &e.m_pDeinterlaceOutPutPin;
            case Node::IRFilterOutputPin: return &e.m_pIRFilterOutputPin;
            case Node::TeeOutputPin: return &e.m_pTeeOutputPin;
            case Node::TeeOutputPin2: return &e.m_pTeeOutputPin2;
            case Node::DeinterlaceOutputPinRGB: return &e.m_pDeinterlaceOutPutPinRGB;
            case Node::RGBFilterOutputPin: return &e.m_pRGBFilterOutputPin;
            default: return nullptr;
        }
    }
    IPin* PinOrNull(Node node) {
        if (node == Node::ArgumentPin) return m_argumentPin;
        ComPtr<IPin>* pin = Pin(node);
        return pin ? pin->Get() : nullptr;
    }

    DShowManager& m_engine;
    IBaseFilter* m_argumentFilter;
    IPin* m_argumentPin;
};

int DShowManager::RunBuilderCall(Builder builder, Node filter, const wchar_t* name, int flag, Node pin,
                                 IBaseFilter* ownFilter, IPin* ownPin) {
    BuilderArgs args;
    args.filter = filter;
    args.name = name;
    args.flag = flag;
    args.pin = pin;
    args.stillPinAvailable = m_bStillPinAvailable != 0;
    args.format = m_eVideoFormat;
    GraphPlanRunner runner(*this, ownFilter, ownPin);
    return RunBuilder(builder, args, runner);
}

// The public builders take the filter or pin itself; the chains name it as the argument.
int DShowManager::BuildGraphForTransformFilter(IBaseFilter* filter, const wchar_t* name) {
    return Guarded(L"BuildGraphForTransformFilter exception\r\n", 0, [&] {
        return RunBuilderCall(Builder::TransformFilter, Node::None, name, 0, Node::None, filter);
    });
}

int DShowManager::BuildGraphForCustomTransformFilter(const wchar_t* name) {
    return Guarded(L"BuildGraphForCustomTransformFilter exception\r\n", 0, [&] {
        return RunBuilderCall(Builder::CustomTransformFilter, Node::Transform, name, 0, Node::None);
    });
}

int DShowManager::BuildGraphForSorethCamera(IBaseFilter* decoder, const wchar_t* name, int useSmartTee) {
    return RunBuilderCall(Builder::SorethCamera, Node::None, name, useSmartTee, Node::None, decoder);
}

int DShowManager::BuildGraphForSodaliteUSB(IPin* pin) {
    return RunBuilderCall(Builder::SodaliteUSB, Node::None, nullptr, 0, Node::None, nullptr, pin);
}

// Builders whose chains come with the per-camera graphs: they fail, with a trace, until then.
int DShowManager::BuildGraphForNephriteY16() { return RunBuilderCall(Builder::NephriteY16, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForQuartzite() { return RunBuilderCall(Builder::Quartzite, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForMagnetite() { return RunBuilderCall(Builder::Magnetite, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForRhodonite() { return RunBuilderCall(Builder::Rhodonite, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForRAW10Devices() {
    return RunBuilderCall(Builder::RAW10Devices, Node::None, nullptr, 0, Node::None);
}
int DShowManager::BuildGraphForGarnet() { return RunBuilderCall(Builder::Garnet, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForWulfenite() { return RunBuilderCall(Builder::Wulfenite, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForWulfenite_RAW10() {
    return RunBuilderCall(Builder::Wulfenite_RAW10, Node::None, nullptr, 0, Node::None);
}
int DShowManager::BuildGraphForRutileUSB() { return RunBuilderCall(Builder::RutileUSB, Node::None, nullptr, 0, Node::None); }
int DShowManager::BuildGraphForNV12_I420() { return RunBuilderCall(Builder::NV12_I420, Node::None, nullptr, 0, Node::None); }
