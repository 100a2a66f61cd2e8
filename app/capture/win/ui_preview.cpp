// The preview module: how the main window starts and stops the DirectShow preview, and what it
// keeps for it (windows, the selected device path, the still folder).
#include "capture/ui_preview.h"

#include <cwchar>

#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture_core/formats.h"
#include "devices/camera_types.h"
#include "devices/selection.h"
#include "devices/still_folder.h"
#include "ostrel/camera_ids.h"
#include "engine_internal.h"
#include "mfgrab.h"
#include "ui_preview_internal.h"

using namespace capture;

namespace {

struct PreviewState {
    HWND mainWindow = nullptr;
    HWND statusBar = nullptr;
    HWND irWindow = nullptr;
    HWND irStatusBar = nullptr;
    wchar_t devicePath[kMaxDevicePath] = {};  // the module copies at most 129 characters into it
    wchar_t vid[5] = {};
    wchar_t pid[5] = {};
};
PreviewState g_preview;

DShowManager* Engine() {
    static DShowManager* engine = DShowManager::GetInstance();
    return engine;
}

void CopyBounded(wchar_t* out, size_t capacity, const wchar_t* text) {
    std::wmemset(out, L'\0', capacity);
    if (text) wcsncpy(out, text, capacity - 1);
}

bool PreviewPathPasses(ostrel::devices::ModelTest test) {
    return ostrel::devices::PathPassesModelTest(test, g_preview.devicePath);
}

}  // namespace

namespace capture {
HWND PreviewMainWindow() { return g_preview.mainWindow; }
HWND PreviewStatusBar() { return g_preview.statusBar; }
HWND PreviewIRWindow() { return g_preview.irWindow; }
HWND PreviewIRStatusBar() { return g_preview.irStatusBar; }

// The split keeps the ID texts lower case; the tables hold them upper case.
bool PreviewIdsAre(const wchar_t* vendor, const wchar_t* product) {
    return _wcsicmp(g_preview.vid, vendor) == 0 && _wcsicmp(g_preview.pid, product) == 0;
}
bool PreviewIsDovran() { return PreviewIdsAre(CameraVIDTable[1], CameraPIDTable[CameraDovran]); }
bool PreviewIsHematite() { return PreviewIdsAre(ostrel::kMakerVendorId, CameraPIDTable[CameraHematite]); }
}  // namespace capture

namespace UIPreview {

void SetPreviewWindows(HWND mainWindow, HWND statusBar) {
    g_preview.mainWindow = mainWindow;
    g_preview.statusBar = statusBar;
}

void SetIRWindow(HWND irDataWindow) { g_preview.irWindow = irDataWindow; }
void SetIRStatusBar(HWND irStatusBar) { g_preview.irStatusBar = irStatusBar; }

void SetSelectedDevicePathForPreview(const wchar_t* devicePath) {
    GuardedVoid(L"UIPreview::SetSelectedDevicePathForPreview Exception\r\n", [&] {
        CopyBounded(g_preview.devicePath, 130, devicePath);
        GetVidPidFromDevicePath(g_preview.devicePath, g_preview.vid, g_preview.pid);
    });
}

const wchar_t* GetSelectedDevicePath() { return g_preview.devicePath; }

int StartDShowPreview(IMoniker* moniker) {
    LOG(L"Initialize preview");
    DShowManager* engine = Engine();
    engine->SetSourceReaderPreview(0);
    engine->SetH264Subtype(0);
    engine->SetVideoWindowHandle(g_preview.mainWindow);
    engine->SetStatusBar(g_preview.statusBar);
    if (!engine->InitDShow(moniker)) {
        LOG(L"UIPreview::Start preview failed\r\n");
        engine->ResetCurrentFormat();
        engine->DeInitDShow();
        return 0;
    }
    engine->RegisterBayerPropPageNotify(0);
    return StartPreview();
}

int StartPreview() {
    LOG(L"Start preview");
    DShowManager* engine = Engine();
    if (!engine->StartPreview()) return 0;
    // The window fits the picture only in its normal state: a maximised or minimised window keeps
    // the size and state the user gave it (a preview restarted after a recording included).
    HWND window = g_preview.mainWindow;
    if (!window || (!IsZoomed(window) && !IsIconic(window))) engine->ReSizeWindowToCurRes();
    engine->ResizePreview();
    engine->SetPreviewRunning(1);
    return 1;
}

int StopPreview() {
    LOG(L"Stop preview\r\n");
    DShowManager* engine = Engine();
    engine->DeInitDShow();
    engine->ResetPreviewRetryCount();
    engine->SetPreviewRunning(0);
    return 1;
}

int IsPreviewRunning() {
    DShowManager* engine = Engine();
    if (engine->IsSourceReaderPreview()) return GetSourceReaderState() == SOURCEREADER_PREVIEW_STARTED ? 1 : 0;
    return engine->IsPreviewRunning();
}

int IsRutileSelected() { return PreviewPathPasses(ostrel::devices::ModelTest::RutileSelected) ? 1 : 0; }

}  // namespace UIPreview

namespace Preview {

void SetCurrentMFTechnique(int technique) {
    GuardedVoid(L"Preview::SetCurrentMFTechnique Exception\r\n", [&] {
        DShowManager* engine = Engine();
        const bool rutileOnWindows81 = RutileOnWindows81(engine->GetDevicePath());
        engine->SetMFTechnique(
            TechniqueForRequest(technique, engine->GetMFTechnique(), ToPortable(engine->GetCaptureSubtype()), rutileOnWindows81));
    });
}

int GetCurrentMFTechnique() { return Engine()->GetMFTechnique(); }

}  // namespace Preview

void ResizeChildWindowToCurRes() { Engine()->ResizeChildWindowToCurRes(); }

void GetHIDClassInformation() {
    GuardedVoid(L"GetHIDClassInformation Exception GetLastError = %d\r\n", [] {
        // The identified type goes to the selection's owner, whose one notification hands it to
        // the engine (DShowManager::SetSelectedDeviceEnum).
        const int camera = CurrentDeviceList().IdentifySelectedCamera(g_preview.devicePath);
        Engine();  // created if need be, so that it hears the selection
        ostrel::devices::Select(ostrel::devices::CurrentSelection().WithCamera(camera));
    });
}

void SetStillFormatFileExtension(const wchar_t* text) { Engine()->SetStillFormatFileExtension(text); }

void SetStillPath(const wchar_t* folder) {
    ostrel::devices::SetStillFolder(folder);
    Engine()->SetStillPath(ostrel::devices::StillFolder());
}

const wchar_t* GetStillPath() { return ostrel::devices::StillFolder(); }

int IsStorvikSelected() {
    LOG(L"IsStorvikSelected Invoked\r\n");
    return PreviewPathPasses(ostrel::devices::ModelTest::FrameStorage) ? 1 : 0;
}

int IsMorvaneHDMISelected() {
    LOG(L"IsMorvaneHDMISelected Invoked\r\n");
    return PreviewPathPasses(ostrel::devices::ModelTest::MorvaneHdmi) ? 1 : 0;
}

int Is_Rhyolite_USBDevice() {
    LOG(L"Is_Rhyolite_USBDevice Selected\r\n");
    return PreviewPathPasses(ostrel::devices::ModelTest::Rhyolite) ? 1 : 0;
}
