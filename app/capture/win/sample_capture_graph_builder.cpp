/*
 * Creates a wrapper around the system's capture graph builder and passes each building call on to
 * it with the arguments and result unchanged. Create must come first, on a thread where COM is
 * initialised, and SetFiltergraph must name the graph before streams are rendered into it.
 */
#include "sample_capture_graph_builder.h"

#include <new>

HRESULT ISampleCaptureGraphBuilder::Create(ISampleCaptureGraphBuilder** builder) {
    if (!builder) return E_POINTER;
    *builder = nullptr;
    ostrel::ComPtr<ICaptureGraphBuilder2> system;
    HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                                  system.PutVoid());
    if (FAILED(hr)) return hr;
    // The wrapper has no reference count, so the caller owns the returned pointer. The
    // non-throwing new turns lack of memory into an HRESULT.
    auto* wrapper = new (std::nothrow) ISampleCaptureGraphBuilder();
    if (!wrapper) return E_OUTOFMEMORY;
    wrapper->m_builder = system;
    *builder = wrapper;
    return S_OK;
}

HRESULT ISampleCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
    // E_UNEXPECTED marks a wrapper that holds no system builder; the other forwarding methods
    // answer the same way.
    return m_builder ? m_builder->SetFiltergraph(graph) : E_UNEXPECTED;
}

HRESULT ISampleCaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                                  REFIID riid, void** out) {
    return m_builder ? m_builder->FindInterface(category, type, filter, riid, out) : E_UNEXPECTED;
}

HRESULT ISampleCaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                                            const GUID* type, BOOL unconnected, int index, IPin** pin) {
    return m_builder ? m_builder->FindPin(source, direction, category, type, unconnected, index, pin) : E_UNEXPECTED;
}

HRESULT ISampleCaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                                 IBaseFilter* intermediate, IBaseFilter* sink) {
    return m_builder ? m_builder->RenderStream(category, type, source, intermediate, sink) : E_UNEXPECTED;
}

void ISampleCaptureGraphBuilder::ReleaseFilters() {
    // The system's builder holds the graph it was given; a new builder is made with each graph.
}
