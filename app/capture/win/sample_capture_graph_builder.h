// ISampleCaptureGraphBuilder: the thin wrapper over the system's capture graph builder through
// which the engine builds every graph (set the graph, find an interface or a pin, render a
// stream). It keeps nothing of its own beyond the system's builder.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "ostrel/com_ptr.h"

class ISampleCaptureGraphBuilder {
public:
    // Creates the wrapper over a new system capture graph builder.
    static HRESULT Create(ISampleCaptureGraphBuilder** builder);

    HRESULT SetFiltergraph(IGraphBuilder* graph);
    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid, void** out);
    // The index-th pin of the direction, category and type; unconnected only when asked.
    HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                    BOOL unconnected, int index, IPin** pin);
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                         IBaseFilter* sink);
    // Drops what it caches between builds (the system's builder caches nothing the engine
    // must release; the wrapper goes with the graph in FreeCapFilters).
    void ReleaseFilters();

private:
    ostrel::ComPtr<ICaptureGraphBuilder2> m_builder;
};
