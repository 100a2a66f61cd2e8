// The capture settings dialogs' calls: the engine's through its door, mfgrab's and the folder browser.
#include <string>  // before the DirectShow headers, whose strsafe.h renames the C library
#include <shlobj.h>

#include "devices/devices.h"
#include "mfgrab.h"
#include "shell/app_globals.h"
#include "shell/capture_settings.h"
#include "shell/engine.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

namespace shell {

int g_nSourceReaderStillWidth = 3840;
int g_nSourceReaderStillHeight = 2160;
// Empty until a name is written; six wide characters hold a five-character name and its
// terminator, the same size GetCurrentStillFormat takes below.
wchar_t g_szSourceReaderStillFormat[6] = {};

namespace {

// The format bytes are read up to the first zero or the fifth byte, so a full five-byte name needs
// no terminator. The step through unsigned char keeps a byte such as 0xE9 at 0x00E9, where a
// signed char would widen to 0xFFE9.
StreamFormat ToStreamFormat(const CameraProperty& p) {
    StreamFormat f;
    for (int i = 0; i < 5 && p.szFormat[i]; ++i) f.name += static_cast<wchar_t>(static_cast<unsigned char>(p.szFormat[i]));
    f.width = p.uWidth;
    f.height = p.uHeight;
    f.frameRate = p.uFrameRate;
    return f;
}

class RealCaptureSettingsEngine final : public CaptureSettingsEngine {
public:
    void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) override {
        Engine().GetCurrentStillFormat(name, width, height);
    }
    std::vector<StillEntry> GetStillProperties() override {
        std::vector<StillEntry> out;
        for (const capture::StillOffer& offer : Engine().GetStillProperties()) {
            StillEntry e = {};
            CopyBounded(e.name, 6, offer.name);
            e.width = offer.width;
            e.height = offer.height;
            out.push_back(e);
        }
        return out;
    }
    void SetStillFormat(int width, int height, const wchar_t* name) override {
        Engine().SetStillFormat(width, height, name);
    }
    void SetStillFormatFileExtension(const wchar_t* text) override { Engine().SetStillFormatFileExtension(text); }
    void GetStillResolution(int* width, int* height) override { Engine().GetStillResolution(width, height); }
    void StopAndTearDownGraph() override { Engine().StopAndTearDownGraph(); }
    bool RebuildAndStartGraph() override { return Engine().RebuildAndStartGraph(); }
    bool SourceReaderPreview() override { return Engine().SourceReaderPreview(); }
    std::vector<StreamFormat> GetCameraProperties() override {
        std::vector<StreamFormat> out;
        // The null call asks for the number of records and the second call fills them. A zero or
        // negative count must return here, since a negative one cast to size_t would ask the
        // vector for a huge size.
        const INT32 count = WMFGetCameraProperties(nullptr);
        if (count <= 0) return out;
        std::vector<CameraProperty> records(static_cast<size_t>(count));
        WMFGetCameraProperties(records.data());
        for (const CameraProperty& p : records) out.push_back(ToStreamFormat(p));
        return out;
    }
    // On failure the caller's record is left untouched, so it may be read only after true.
    bool GetCurrentCameraProperties(StreamFormat* current) override {
        CameraProperty p = {};
        if (FAILED(WMFGetCurrentCameraProperties(&p))) return false;
        *current = ToStreamFormat(p);
        return true;
    }
    // The device path is not a parameter: the change goes to whichever camera g_SelectddevicePath
    // names at the time of the call.
    void ChangeResolution(uint32_t width, uint32_t height, uint32_t frameRate, uint32_t formatIndex) override {
        Engine().ChangeSourceReaderResolution(width, height, frameRate, formatIndex, g_SelectddevicePath);
    }
    bool BrowseForFolder(HWND owner, wchar_t (&folder)[MAX_PATH]) override {
        BROWSEINFOW info = {};
        info.hwndOwner = owner;
        info.lpszTitle = L"Select Folder to Place Driver Folder";
        PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
        // Null means the user cancelled. Otherwise the ID list belongs to this function and is
        // freed after the conversion, even when that fails, as it does for a virtual folder
        // without a file system path.
        if (!list) return false;
        const bool ok = SHGetPathFromIDListW(list, folder) != FALSE;
        CoTaskMemFree(list);
        return ok;
    }
    void SetStillPath(const wchar_t* folder) override { Engine().SetStillPath(folder); }
};

}  // namespace

// The engine is built on the first call and lives until the process ends, so the reference stays
// valid for callers that keep it.
CaptureSettingsEngine& SystemCaptureSettingsEngine() {
    static RealCaptureSettingsEngine engine;
    return engine;
}

ostrel::Seam<CaptureSettingsEngine> g_captureSettingsEngineSeam{&SystemCaptureSettingsEngine};

}  // namespace shell
