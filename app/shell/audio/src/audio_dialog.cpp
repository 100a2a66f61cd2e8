// The Audio Capture Properties dialog.
#include "audio/audio_setting.h"

#include "tracelog.h"

namespace AudioSetting {

void CreateAudioPropertyDialog() {
    if (!Exists() || !GetAudioState()) {
        DebugMessage(1, L"AudioCaptureProc::No audio object\r\n");
        return;
    }
}

}  // namespace AudioSetting
