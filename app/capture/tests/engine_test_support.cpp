/*
 * Sets up the process for the engine's tests and turns what the engine produced into plain data to
 * compare. Filter registration and window creation each run once, behind function-local statics,
 * so tests may call them repeatedly. ReadGraph flattens a filter graph into strings, which
 * HasConnection then searches, so both depend on the same " -> " separator. CaptureClient copies a
 * window's pixels into a vector that outlives the GDI objects. COM must be initialised on the
 * calling thread before filters are registered.
 */
#include "engine_test_support.h"

#include <commctrl.h>

#include <cwchar>

#include "bayer_filters/bayer_filters.h"
#include "camgrabds/camera_grabber.h"
#include "ostrel/camera_ids.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_aux/aux_filters.h"

using ostrel::ComPtr;

namespace enginetest {

namespace {

// Wine's enhanced video renderer takes RGB but not YUY2, so intelligent connect looks for a
// converter between the Smart Tee and the renderer. On Windows the renderer takes the camera's
// formats itself; here the suite's filters (which the engine only ever adds by CLSID) are kept
// out of that search, so the colour-converter stand-in is the one it finds.
void KeepOutOfIntelligentConnect(const CLSID& clsid, const wchar_t* name) {
    ComPtr<IFilterMapper2> mapper;
    // Without a filter mapper the function gives up silently, and the filter keeps the merit it
    // had.
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                mapper.PutVoid()))) {
        return;
    }
    // The zeroed structure lists no pins, and version 1 says which layout of its union applies.
    // MERIT_DO_NOT_USE hides the filter from intelligent connect only; creating it by CLSID still
    // works.
    REGFILTER2 rf = {};
    rf.dwVersion = 1;
    rf.dwMerit = MERIT_DO_NOT_USE;
    mapper->RegisterFilter(clsid, name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf);
}

}  // namespace

void RegisterFilters() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a registration that fails is not tried again by a later call.
    done = true;
    for (const wchar_t* dll : {L"camgrabds.dll", L"weaveds.dll", L"mono8ds.dll", L"mono16ds.dll", L"dualds.dll",
                               L"mosaic8ds.dll", L"mosaic10ds.dll", L"standins.dll", L"avgrabds.dll", L"irsplitds.dll",
                               L"rgbviewds.dll", L"irviewds.dll"}) {
        ostrel::testing::CallServerEntry(dll, "DllRegisterServer");
    }
    const struct {
        CLSID clsid;
        const wchar_t* name;
    } suite[] = {
        {ostrel::aux::CLSID_DeinterlacerFilter, L"Zelkor Deinterlacer Filter"},
        {ostrel::aux::CLSID_Gray8Filter, L"8Bit Gray Scale Transform Filter"},
        {ostrel::aux::CLSID_Gray16Filter, L"16Bit Gray Scale Transform Filter"},
        {ostrel::aux::CLSID_StereoFilter, L"dualds"},
        {ostrel::bayer::CLSID_BayerFilter, L"Bayer Filter"},
        {ostrel::bayer::CLSID_10BitBayerFilter, L"10 Bit Bayer Filter"},
        {CLSID_CameraGrabber, L"Camera Grabber"},
        {ostrel::aux::CLSID_IRSplitFilter, L"IRandRGBTransformFilter"},
        {ostrel::aux::CLSID_RGBViewFilter, L" RGBDataFilter"},
        {ostrel::aux::CLSID_IRViewFilter, L"IRandRGBTransformFilter"},
    };
    // Runs after the DLLs' own registration so that this merit is the one written last. The CLSID
    // identifies each entry; two of them share a display name.
    for (const auto& filter : suite) KeepOutOfIntelligentConnect(filter.clsid, filter.name);
}

const TestWindows& Windows() {
    // The windows belong to the thread that makes the first call, so that thread must also pump
    // their messages.
    static TestWindows windows = [] {
        // The status bar's window class has to be registered before CreateWindowExW can use
        // STATUSCLASSNAMEW below.
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"OstrelEngineTestWindow";
        RegisterClassW(&wc);
        TestWindows w;
        RECT rc = {0, 0, 800, 600};
        // Grows the 800 x 600 client area to the outer window size. The left and top edges turn
        // negative, hence the differences passed as width and height.
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        w.main = CreateWindowW(L"OstrelEngineTestWindow", L"Ostrel engine test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               0, 0, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, wc.hInstance, nullptr);
        // The zero size is enough because a status bar sizes itself to its parent. For a child
        // window the menu argument carries the control ID, here 1000.
        w.statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, w.main,
                                      reinterpret_cast<HMENU>(1000), wc.hInstance, nullptr);
        ShowWindow(w.main, SW_SHOW);
        UpdateWindow(w.main);
        return w;
    }();
    return windows;
}

// Empties the queue before it looks at the clock, so even 0 milliseconds dispatches what is
// already waiting, and a slow handler can make the call run longer than asked.
void PumpMessages(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const DWORD now = GetTickCount();
        // The signed difference survives the tick counter's wrap: with end at 0x10 and now at
        // 0xFFFFFFF8, end - now is 24, so the loop goes on.
        if (static_cast<int>(end - now) <= 0) break;
        // Sleeps until new input arrives or the remaining time is over, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

ostrel::testing::VirtualCameraSpec CameraOfType(int camera, const std::wstring& name,
                                                std::vector<ostrel::testing::VirtualCameraFormat> formats) {
    ostrel::testing::VirtualCameraSpec spec;
    spec.friendlyName = name;
    spec.vid = static_cast<uint16_t>(wcstoul(ostrel::kMakerVendorId, nullptr, 16));
    // The ID tables hold hexadecimal text. A negative camera gets the product ID 0x1234; any other
    // value indexes the table directly and must lie within it.
    spec.pid = static_cast<uint16_t>(camera >= 0 ? wcstoul(ostrel::kCameraPidTable[camera], nullptr, 16) : 0x1234);
    spec.formats = std::move(formats);
    return spec;
}

ComPtr<IMoniker> MonikerOf(const std::wstring& friendlyName) {
    ComPtr<IMoniker> moniker;
    moniker.Attach(ostrel::testing::VirtualCameraMoniker(friendlyName));
    return moniker;
}

namespace {
// Builds "filter.pin", with "?" for a part that can't be queried. QueryPinInfo and QueryFilterInfo
// hand out counted references to the filter and the graph; without the releases here, reading a
// graph would keep it alive.
std::wstring NameOf(IPin* pin) {
    PIN_INFO info = {};
    if (FAILED(pin->QueryPinInfo(&info))) return L"?";
    std::wstring filter = L"?";
    if (info.pFilter) {
        FILTER_INFO fi = {};
        if (SUCCEEDED(info.pFilter->QueryFilterInfo(&fi))) {
            filter = fi.achName;
            if (fi.pGraph) fi.pGraph->Release();
        }
        info.pFilter->Release();
    }
    return filter + L"." + info.achName;
}
}  // namespace

GraphShape ReadGraph(IGraphBuilder* graph) {
    GraphShape shape;
    if (!graph) return shape;
    ComPtr<IEnumFilters> filters;
    if (FAILED(graph->EnumFilters(filters.Put()))) return shape;
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.Put(), nullptr) == S_OK) {
        FILTER_INFO fi = {};
        filter->QueryFilterInfo(&fi);
        if (fi.pGraph) fi.pGraph->Release();
        shape.filters.push_back(fi.achName);
        ComPtr<IEnumPins> pins;
        filter->EnumPins(pins.Put());
        ComPtr<IPin> pin;
        while (pins && pins->Next(1, pin.Put(), nullptr) == S_OK) {
            PIN_DIRECTION dir;
            pin->QueryDirection(&dir);
            ComPtr<IPin> to;
            // Only output pins are followed, so each connection is listed once and in the
            // direction of the data. ConnectedTo fails on an unconnected pin, which is skipped.
            if (dir == PINDIR_OUTPUT && SUCCEEDED(pin->ConnectedTo(to.Put())) && to) {
                shape.connections.push_back(NameOf(pin.Get()) + L" -> " + NameOf(to.Get()));
            }
        }
    }
    return shape;
}

bool HasConnection(const GraphShape& shape, const std::wstring& from, const std::wstring& to) {
    for (const std::wstring& c : shape.connections) {
        const size_t arrow = c.find(L" -> ");
        // Both names match as prefixes, so a filter name alone fits any of its pins. In "A.Out ->
        // B.In" the arrow is at 5 and the target starts at 9, past the four separator characters.
        if (c.compare(0, from.size(), from) == 0 && c.compare(arrow + 4, to.size(), to) == 0) return true;
    }
    return false;
}

Capture CaptureClient(HWND window) {
    Capture capture;
    RECT rc = {};
    GetClientRect(window, &rc);
    capture.width = rc.right;
    capture.height = rc.bottom;
    // The window's own pixels: the display is shared with other test prefixes, whose windows may
    // lie over this one on the screen.
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = capture.width;
    // A negative height makes the bitmap top-down, so row 0 is the top row, as Capture::At
    // expects. At 32 bits per pixel the rows have no padding and can be copied as one block.
    info.bmiHeader.biHeight = -capture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, capture.width, capture.height, screen, 0, 0, SRCCOPY);
    // Copied while the bitmap exists, since DeleteObject frees the memory behind bits.
    capture.pixels.assign(static_cast<const uint32_t*>(bits),
                          static_cast<const uint32_t*>(bits) + static_cast<size_t>(capture.width) * capture.height);
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return capture;
}

}  // namespace enginetest
