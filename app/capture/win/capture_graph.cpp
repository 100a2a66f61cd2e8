// The graph part: the graph core's creation, the capture pins, taking filters out of the graph and
// releasing what the graph holds.
#include "capture_graph.h"

#include <vector>

#include <evr.h>
#include <d3d9.h>
#include <vmr9.h>

#include "camgrabds/camera_grabber.h"
#include "engine_internal.h"
#include "ostrel_aux/aux_filters.h"
#include "sample_capture_graph_builder.h"

using ostrel::ComPtr;
using namespace capture;

// Owns the capture graph's COM objects in one slot each and creates, searches, takes apart and
// releases them. MakeBuilder and MakeGraph come first, since the pin search needs the builder and
// adding or removing filters needs the graph. Tear-down is split over several methods, each
// emptying its own group of slots, so a full release needs them all. FilterSlot and PinSlot let
// other code reach a slot by its role.
CaptureGraph::CaptureGraph() = default;
CaptureGraph::~CaptureGraph() = default;

int CaptureGraph::MakeBuilder() {
    return Guarded(L"ISampleCaptureGraphBuilder gets Failed....\r\n", 0, [&]() -> int {
        ISampleCaptureGraphBuilder* builder = nullptr;
        if (FAILED(ISampleCaptureGraphBuilder::Create(&builder))) return 0;
        // The old builder is destroyed only once a new one exists; if Create fails, the earlier
        // one stays in place.
        m_pBuilder.reset(builder);
        return 1;
    });
}

int CaptureGraph::MakeGraph() {
    return Guarded(L"Exception MakeGraph....\r\n", 0, [&]() -> int {
        HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder, m_pFg.PutVoid());
        if (FAILED(hr)) {
            LOG(L"CoCreateInstance failed for Filter Graph 0x%x %d\n", hr, GetLastError());
            return 0;
        }
        return 1;
    });
}

int CaptureGraph::GetOutputPins(IBaseFilter* filter) {
    // A missing builder or filter counts as no pins, and FindPin relies on that.
    if (!m_pBuilder || !filter) return 0;
    int count = 0;
    // Asks for index 0, 1, 2 and so on until the builder finds no more. With two free capture
    // pins, 0 and 1 succeed, 2 fails and the count is 2. TRUE limits the search to unconnected
    // pins, so the count drops and indexes can shift once a pin is connected.
    for (;; ++count) {
        ComPtr<IPin> pin;
        if (FAILED(m_pBuilder->FindPin(filter, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, TRUE, count, pin.Put())))
            break;
    }
    return count;
}

int CaptureGraph::FindPin(int index, IBaseFilter* filter, IPin** pin) {
    // The range check also covers the builder: without one, GetOutputPins gives 0, no index passes
    // and m_pBuilder is not dereferenced below. On success the caller owns the reference in `pin`.
    if (!pin || index < 0 || index >= GetOutputPins(filter)) return 0;
    if (FAILED(m_pBuilder->FindPin(filter, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, TRUE, index, pin))) return 0;
    LOG(L"FindPin Success for Camera Capture Pin  \n");
    return 1;
}

int CaptureGraph::ReInitilizeSmartTeeFilter() {
    return Guarded(L"ReInitilizeSmartTeeFilter exception..\r\n", 1, [&]() -> int {
        m_pSmartTee = nullptr;
        if (FAILED(CreateFilter(CLSID_SmartTee, &m_pSmartTee))) {
            LOG(L"Error creating  SmartTee....\r\n");
            return 0;
        }
        // Needs the graph from MakeGraph; a filter has to be in the graph before its pins can be
        // connected.
        if (FAILED(m_pFg->AddFilter(m_pSmartTee.Get(), L"SmartTee"))) {
            LOG(L"Error AddFilter  SmartTee....\r\n");
            return 0;
        }
        return 1;
    });
}

// Works depth first from the far end. In a chain of source, tee and renderer, a call with the
// source removes the renderer, then the tee; the source itself stays in the graph.
void CaptureGraph::NukeDownstream(IBaseFilter* filter) {
    GuardedVoid(L"Exception NukeDownstream...\r\n", [&] {
        LOG(L"NukeDownstream++ \r\n");
        if (!filter || !m_pFg) return;
        ComPtr<IEnumPins> pins;
        if (FAILED(filter->EnumPins(pins.Put())) || !pins) return;
        pins->Reset();
        // Collected first: a tee removes its output pins as they are disconnected.
        std::vector<ComPtr<IPin>> list;
        ComPtr<IPin> pin;
        while (pins->Next(1, pin.Put(), nullptr) == S_OK) list.push_back(pin);
        for (const ComPtr<IPin>& p : list) {
            ComPtr<IPin> to;
            // A pin without a connection has nothing behind it and is skipped.
            if (FAILED(p->ConnectedTo(to.Put())) || !to) continue;
            PIN_INFO info = {};
            if (FAILED(to->QueryPinInfo(&info))) continue;
            ComPtr<IBaseFilter> downstream;
            // QueryPinInfo returns the filter with a reference already added. Attach takes that
            // reference over without adding another, so it is released at the end of each pass.
            downstream.Attach(info.pFilter);
            // A peer that is an input pin lies downstream. Without this test the walk would follow
            // the filter's own input pins back up and remove the source side too.
            if (info.dir != PINDIR_INPUT) continue;
            LOG(L"pininfo.pFilter released\r\n");
            // Everything behind this filter goes first, while its output connections can still be
            // followed.
            NukeDownstream(downstream.Get());
            // Disconnect breaks only the side of the pin it is given, so both ends of the
            // connection need a call.
            m_pFg->Disconnect(to.Get());
            m_pFg->Disconnect(p.Get());
            m_pFg->RemoveFilter(downstream.Get());
        }
        LOG(L"NukeDownstream-- \r\n");
    });
}

void CaptureGraph::ReleaseBaseFilters() {
    m_pRenderer2 = nullptr;
    struct Named {
        ComPtr<IPin>* pin;
        const wchar_t* line;
    };
    if (m_pSmartTee) {
        LOG(L"FreeCapFiltersIPin:: m_pSmartTee++ \r\n");
        m_pSmartTee = nullptr;
    }
    // The table holds the addresses of the slots, so clearing through it empties the members
    // themselves. An entry with a null line is released without a log entry.
    const Named pins[] = {
        {&m_pCameraStillPin, L"FreeCapFiltersIPin:: m_pCameraStillPin++ \r\n"},
        {&m_pSmartTeePin, L"FreeCapFiltersIPin:: m_pSmartTeePin++ \r\n"},
        {&m_pGrabberOutputPin, L"FreeCapFiltersIPin:: m_pGrabberOutputPin++ \r\n"},
        {&m_pCameraCapturePin, L"FreeCapFiltersIPin:: m_pCameraCapturePin++ \r\n"},
        {&m_pTransformFilterOutputPin, nullptr},
        {&m_pTeeOutputPin, nullptr},
        {&m_pIRFilterOutputPin, nullptr},
        // Pins of the per-camera builders: released with the others so no removed filter stays.
        {&m_pDeinterlaceOutPutPin, nullptr},
        {&m_pTeeOutputPin2, nullptr},
        {&m_pDeinterlaceOutPutPinRGB, nullptr},
        {&m_pRGBFilterOutputPin, nullptr},
    };
    for (const Named& named : pins) {
        if (!*named.pin) continue;
        if (named.line) LOG(named.line);
        *named.pin = nullptr;
    }
}

// Drops the graph core that InitCapFilters builds. These are only this object's references: a COM
// object lives on while another holder, such as a slot cleared by ReleaseGraphFilters, keeps one.
void CaptureGraph::FreeCapFilters() {
    GuardedVoid(L"Exception FreeCapFilters...\r\n", [&] {
        LOG(L"FreeGraphManager++ \r\n");
        m_pCaptureFilter = nullptr;
        m_pStreamConfig = nullptr;
        // The pin of the stream configuration is the capture filter's too.
        m_pStreamConfigPin = nullptr;
        m_pFg = nullptr;
        m_pBuilder.reset();
        LOG(L"FreeCapFilters-- \r\n");
    });
}

// Leaves the capture filter, graph and builder to FreeCapFilters and the pins to
// ReleaseBaseFilters; the main renderer's slot is not touched here either. Clearing an empty slot
// does nothing, so the call can be repeated.
void CaptureGraph::ReleaseGraphFilters() {
    m_pVideoControl = nullptr;
    m_pSmartTee = nullptr;
    m_pStillGrabberFilter = nullptr;
    m_pPrevGrabberFilter = nullptr;
    m_pStillGrabber = nullptr;
    m_pSGVideo = nullptr;
    m_pNullRenderer = nullptr;
    m_pStillStreamConfig = nullptr;
    m_pTeeFilter = nullptr;
    m_pAVIDecompressor = nullptr;
    m_pFFMPEGGrabberFilter = nullptr;
    m_pFFMPEGGrabberControl = nullptr;
    m_pMJPEGDecompressor = nullptr;
    m_pFFDShowDecoder = nullptr;
    m_pTransformFilter = nullptr;
    m_pIRSeparationFilter = nullptr;
    m_pDeinterlacer = nullptr;
    // Every other interface of the camera and its graph goes too: a pin or a control kept
    // here keeps the capture filter, and with it the camera, open.
    m_pCameraControl = nullptr;
    m_pVideoProcAmp = nullptr;
    m_pDeinterlacerRGB = nullptr;
    m_pIRFilterGarnet = nullptr;
    m_pRGBFilterGarnet = nullptr;
    m_pWulfeniteIRFilter = nullptr;
    m_pWulfeniteRGBFilter = nullptr;
    m_pIRModeControl = nullptr;
    m_pRGBModeControl = nullptr;
    m_pVMRConfig9 = nullptr;
    m_pVMRConfig = nullptr;
}

// One filled slot of this list is enough for true. The renderers, the Smart Tee, the decoders
// other than the AVI one and the connection pins are not looked at, so false does not mean that
// every slot is empty.
bool CaptureGraph::HoldsFilters() const {
    return m_pFg || m_pCaptureFilter || m_pStreamConfigPin || m_pStillStreamConfig || m_pVideoControl ||
           m_pStillGrabberFilter || m_pNullRenderer || m_pTeeFilter || m_pDeinterlacer || m_pFFMPEGGrabberFilter ||
           m_pAVIDecompressor || m_pTransformFilter;
}

// Returns the slot's address, not the filter, so callers can also fill or clear it. A non-null
// result may therefore still point to an empty slot.
ComPtr<IBaseFilter>* CaptureGraph::FilterSlot(Node node) {
    switch (node) {
        case Node::CaptureFilter: return &m_pCaptureFilter;
        case Node::Renderer: return &m_pRenderer;
        case Node::Renderer2: return &m_pRenderer2;
        case Node::SmartTee: return &m_pSmartTee;
        case Node::Tee: return &m_pTeeFilter;
        case Node::Transform: return &m_pTransformFilter;
        case Node::AviDecompressor: return &m_pAVIDecompressor;
        case Node::MjpegDecompressor: return &m_pMJPEGDecompressor;
        case Node::FFDShowDecoder: return &m_pFFDShowDecoder;
        case Node::Deinterlacer: return &m_pDeinterlacer;
        case Node::DeinterlacerRGB: return &m_pDeinterlacerRGB;
        case Node::IRSeparation: return &m_pIRSeparationFilter;
        case Node::IRFilterGarnet: return &m_pIRFilterGarnet;
        case Node::RGBFilterGarnet: return &m_pRGBFilterGarnet;
        case Node::WulfeniteIR: return &m_pWulfeniteIRFilter;
        case Node::WulfeniteRGB: return &m_pWulfeniteRGBFilter;
        case Node::FFMPEGGrabber: return &m_pFFMPEGGrabberFilter;
        case Node::StillGrabber: return &m_pStillGrabberFilter;
        case Node::PreviewGrabber: return &m_pPrevGrabberFilter;
        case Node::NullRenderer: return &m_pNullRenderer;
        // Reached by pin roles as well, which PinSlot answers; no role has a slot in both methods.
        default: return nullptr;
    }
}

// Counterpart of FilterSlot for pins. The stream configuration's pin has no role here and is
// reached only through its accessor.
ComPtr<IPin>* CaptureGraph::PinSlot(Node node) {
    switch (node) {
        case Node::CapturePin: return &m_pCameraCapturePin;
        case Node::StillPin: return &m_pCameraStillPin;
        case Node::GrabberOutputPin: return &m_pGrabberOutputPin;
        case Node::SmartTeePin: return &m_pSmartTeePin;
        case Node::TransformOutputPin: return &m_pTransformFilterOutputPin;
        case Node::DeinterlaceOutputPin: return &m_pDeinterlaceOutPutPin;
        case Node::IRFilterOutputPin: return &m_pIRFilterOutputPin;
        case Node::TeeOutputPin: return &m_pTeeOutputPin;
        case Node::TeeOutputPin2: return &m_pTeeOutputPin2;
        case Node::DeinterlaceOutputPinRGB: return &m_pDeinterlaceOutPutPinRGB;
        case Node::RGBFilterOutputPin: return &m_pRGBFilterOutputPin;
        default: return nullptr;
    }
}
