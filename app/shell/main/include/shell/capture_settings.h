// What the capture settings dialogs ask of the capture engine and of mfgrab's source reader,
// through one seam: the program runs them on the engine's door and mfgrab, the tests answer them.
#pragma once

#include <windows.h>

#include <vector>

#include "ostrel/seam.h"
#include "shell/capture_settings_rules.h"

namespace shell {

class CaptureSettingsEngine {
public:
    virtual ~CaptureSettingsEngine() = default;
    virtual void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) = 0;
    virtual std::vector<StillEntry> GetStillProperties() = 0;
    virtual void SetStillFormat(int width, int height, const wchar_t* name) = 0;
    virtual void SetStillFormatFileExtension(const wchar_t* text) = 0;
    virtual void GetStillResolution(int* width, int* height) = 0;
    // The preview graph stopped and torn down while a still dialog is open.
    virtual void StopAndTearDownGraph() = 0;
    // The graph rebuilt, and when that works started and the window sized to it.
    virtual bool RebuildAndStartGraph() = 0;
    virtual bool SourceReaderPreview() = 0;
    // mfgrab's stream formats of the two-stream camera, and the current one.
    virtual std::vector<StreamFormat> GetCameraProperties() = 0;
    virtual bool GetCurrentCameraProperties(StreamFormat* current) = 0;
    virtual void ChangeResolution(uint32_t width, uint32_t height, uint32_t frameRate, uint32_t formatIndex) = 0;
    // The folder browser; true and the folder when one was chosen.
    virtual bool BrowseForFolder(HWND owner, wchar_t (&folder)[MAX_PATH]) = 0;
    // The still folder into the preview module and the grabber.
    virtual void SetStillPath(const wchar_t* folder) = 0;
};

CaptureSettingsEngine& SystemCaptureSettingsEngine();
extern ostrel::Seam<CaptureSettingsEngine> g_captureSettingsEngineSeam;
inline CaptureSettingsEngine& CurrentCaptureSettingsEngine() { return g_captureSettingsEngineSeam.Current(); }

// The Rhyolite camera's still choice of its H.264 entry (3840 x 2160 until one is applied).
extern int g_nSourceReaderStillWidth;
extern int g_nSourceReaderStillHeight;
extern wchar_t g_szSourceReaderStillFormat[6];

}  // namespace shell
