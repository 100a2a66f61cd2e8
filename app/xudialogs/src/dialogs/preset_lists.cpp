// The firmware box of the preset-style cameras: the camera's unique ID stands in for the serial
// text. A failed read leaves the serial text as it was.
#include <windows.h>

#include "hidctl.h"
#include "tracelog.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"

namespace xudialogs {

void ShowFirmwareWithUniqueId(HWND) {
    wchar_t id[260] = {};
    if (GetCameraUniqueID(id)) Host().SetSerialText(id);
    else DebugMessage(1, L"GetCameraUniqueID failed\r\n");
    ShowFirmwareVersion();
}

}  // namespace xudialogs
