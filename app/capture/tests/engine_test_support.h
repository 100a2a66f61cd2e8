// What the engine's wine64 tests share: the prefix set-up (the suite's filters, the grabber, the
// platform stand-ins and the avgrabds stand-in registered), a main window with a status bar, the
// virtual camera's monikers, a view of the engine's private state, and reading the graph back.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <evr.h>

#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture_graph.h"
#include "preview_view.h"
#include "ostrel/com_ptr.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/virtual_camera.h"

// The engine's private state, as the tests read it.
struct DShowManagerTestAccess {
    static IGraphBuilder* Graph(DShowManager& e) { return e.m_graph->Fg().Get(); }
    static IBaseFilter* CaptureFilter(DShowManager& e) { return e.m_graph->CaptureFilter().Get(); }
    static IBaseFilter* Renderer(DShowManager& e) { return e.m_graph->Renderer().Get(); }
    static IMFVideoDisplayControl* Display(DShowManager& e) { return e.m_view->Display().Get(); }
    static bool Built(DShowManager& e) { return e.m_graph->Built() != 0; }
    static bool Running(DShowManager& e) { return e.m_graph->Running() != 0; }
    static bool PreviewRunning(DShowManager& e) { return e.m_bPreviewRunning != 0; }
    static int RetryCount(DShowManager& e) { return e.m_nStartPreviewRetry; }
    static const ViewGeometry* Geometry(DShowManager& e) { return e.m_view->Geometry(); }
    static int FrameRate(DShowManager& e) { return static_cast<int>(e.GetFrameRate()); }
    static bool HoldsAnything(DShowManager& e) { return e.HoldsGraph(); }
    static void SetCamera(DShowManager& e, int camera) { e.m_eSelectedCamera = camera; }
    static void SetGraphRunning(DShowManager& e, bool running) { e.m_graph->SetRunning(running ? 1 : 0); }
};

namespace enginetest {

// The prefix's filters, registered once per test program.
void RegisterFilters();

// The main window (800 x 600 client, a status bar) the engine draws into; created once.
struct TestWindows {
    HWND main = nullptr;
    HWND statusBar = nullptr;
};
const TestWindows& Windows();
// The engine drawing into the test windows, with the prefix's filters registered.
inline DShowManager* EngineOnTestWindows() {
    RegisterFilters();
    DShowManager* engine = DShowManager::GetInstance();
    engine->SetVideoWindowHandle(Windows().main);
    engine->SetStatusBar(Windows().statusBar);
    return engine;
}
// Selects a camera type at its default format (no resolution or frame rate asked for).
inline void SelectAtDefaultFormat(DShowManager& engine, int camera) {
    engine.SetSelectedDeviceEnum(camera);
    engine.SetResolution(0, 0, GUID_NULL);
    engine.SetFrameRate(0);
}
// Dispatches the thread's messages for the given time (the engine's timers and renderers).
void PumpMessages(DWORD milliseconds);

// A virtual camera posing as a camera type: the maker's vendor ID and the type's product ID.
ostrel::testing::VirtualCameraSpec CameraOfType(int camera, const std::wstring& name,
                                                std::vector<ostrel::testing::VirtualCameraFormat> formats);
// The registered device's moniker, by friendly name (null when not listed).
ostrel::ComPtr<IMoniker> MonikerOf(const std::wstring& friendlyName);

// The graph read back: filter names and connections "from filter.pin -> to filter.pin".
struct GraphShape {
    std::vector<std::wstring> filters;
    std::vector<std::wstring> connections;
};
GraphShape ReadGraph(IGraphBuilder* graph);
bool HasConnection(const GraphShape& shape, const std::wstring& from, const std::wstring& to);

using ostrel::testing::RefCount;

// The window's client area as 32-bit pixels, read from the window (the renderer presents there).
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Capture CaptureClient(HWND window);

}  // namespace enginetest
