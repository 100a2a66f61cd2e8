// The Wulfenite camera's one-offs: Wake On Motion works only on a UYVY preview, so its radios are
// offered only then; the firmware box shows the camera's unique ID as its serial number.
#include <windows.h>

#include "hidctl.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {

bool ReflectWakeOnMotion(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const bool offered = Host().UyvyFormatSelectedWulfenite() == 1;
    for (int i = 0; i < f.choiceCount; ++i) EnableWindow(GetDlgItem(dialog, f.choices[i].control), offered ? TRUE : FALSE);
    if (!offered || values[0] > 1) return true;
    for (int i = 0; i < f.choiceCount; ++i)
        SetMark(dialog, f.choices[i].control, f.choices[i].code == values[0] ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

}  // namespace

extern const FeatureBehaviour kWulfeniteWakeOnMotion = {nullptr, ReflectWakeOnMotion, nullptr, nullptr};

// The firmware box with the camera's unique ID; a failed read leaves the serial text as it was.
void WulfeniteFirmwareVersion(HWND) {
    wchar_t uniqueId[260] = {};
    if (GetCameraUniqueID_Garnet(uniqueId)) {
        uniqueId[259] = L'\0';
        Host().SetSerialText(uniqueId);
        DebugMessage(1, L"GetCameraUniqueID_Garnet %s\r\n", uniqueId);
    }
    ShowFirmwareVersion();
}

}  // namespace xudialogs
