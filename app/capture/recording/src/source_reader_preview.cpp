#include "capture/source_reader_preview.h"

#include <cwchar>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "mfgrab.h"
#include "ostrel/camera_enum.h"
#include "tracelog.h"
#include "xuctl.h"

namespace {

StorvikStreamModeCallback g_streamModeCallback = nullptr;

}  // namespace

int GetDeviceStateRhyolite() {
    BYTE state = 0;
    if (!GetRhyoliteDeviceState(&state)) {
        DebugMessage(1, L"GetDeviceStateRhyolite:: GetRhyoliteDeviceState Failed\r\n");
        return 0;
    }
    const int result = state <= 3 ? state + 1 : 0;
    DebugMessage(1, L"GetDeviceStateRhyolite:: Result %d\r\n", result);
    return result;
}

StorvikStreamModeCallback RegisteredStreamModeCallback() { return g_streamModeCallback; }

void SetStorvikCallbacks() {
    try {
        // The still folder handed on again: the setting itself, which stays whole.
        SetStillPath(GetStillPath());
        DShowManager* manager = DShowManager::GetInstance();
        if (!manager || manager->GetSelectedCamera() != CameraMagnetite || !UIPreview::IsPreviewRunning()) return;
        g_streamModeCallback = StorvikStreamModeCB;
        // The camera stores its frames and sends one only when asked: without the thread that
        // asks, its preview never moves.
        CreateFrameRequestThread();
        wchar_t name[6] = {};
        int width = 0, height = 0;
        manager->GetCurrentStillFormat(name, &width, &height);
    } catch (...) {
        DebugMessage(1, L"SetStorvikCallbacks exception \r\n");
    }
}
