// Binding the camera-control library to the selected camera, and reading its region-of-interest
// modes, which decide what a click on the preview does.
#include <cstdint>
#include <cwchar>

#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"
#include "xuctl.h"
#include "xudialogs/helpers.h"
#include "xudialogs/model_dialogs.h"

using shell::Engine;

namespace {

// The extension-unit families: each binds xuctl's unit of its kind when the selected path names it.
struct ExtensionUnitFamily {
    int (*selected)();
    int (*init)(wchar_t* devicePath);
    const wchar_t* successLine;  // null: success is not logged
};

int IsPrehniteSelected() { return shell::SelectedPathIs(CameraPrehnite) ? 1 : 0; }

const ExtensionUnitFamily kFamilies[] = {
    {IsDovranSelected, InitSorethExtensionUnit, nullptr},
    {IsRutileSelected, InitExtensionUnitRutile, nullptr},
    {IsMarcasiteSelected, InitExtensionUnitMarcasite, L"InitExtensionUnitMarcasite succeded"},
    {IsPrehniteSelected, InitExtensionUnitPrehnite, L"InitExtensionUnitPrehnite succeded"},
    {IsCinnabarSelected, InitExtensionUnitCinnabar, L"InitExtensionUnitCinnabar succeded"},
};

using RoiReadFn = int (*)(unsigned char* mode, unsigned char* x, unsigned char* y, unsigned char* windowSize);

enum class RoiKind { Focus, Exposure };

struct RoiRead {
    RoiReadFn read;
    RoiKind kind;
    bool zeroClears;  // mode 0 clears the flag too
};

struct RoiReads {
    int cameraType;
    const wchar_t* model;
    RoiRead reads[2];
    int count;
};

// The region-of-interest reads of each camera type, in order.
const RoiReads kRoiReads[] = {
    {CameraAgate, L"Agate", {{GetExpRoiModeAgate, RoiKind::Exposure, false}}, 1},
    {CameraXenotime, L"Xenotime", {{GetAFRoiModeXenotime, RoiKind::Focus, false}, {GetExpRoiModeXenotime, RoiKind::Exposure, false}}, 2},
    {CameraKyanite, L"Kyanite", {{GetExpRoiModeKyanite, RoiKind::Exposure, false}}, 1},
    {CameraBeryl, L"Beryl", {{GetExpRoiModeBeryl, RoiKind::Exposure, false}}, 1},
    {CameraJasper, L"Jasper", {{GetAFRoiModeJasper, RoiKind::Focus, false}, {GetExpRoiModeJasper, RoiKind::Exposure, false}}, 2},
    {CameraIolite, L"Iolite", {{GetExpRoiModeIolite, RoiKind::Exposure, false}}, 1},
    {CameraTourmaline, L"Tourmaline", {{GetExpRoiModeTourmalineUSB, RoiKind::Exposure, false}}, 1},
    {CameraQuartzite, L"Quartzite", {{GetExpRoiModeQuartzite, RoiKind::Exposure, true}}, 1},
    {CameraMagnetite, L"Magnetite", {{GetExpRoiModeMagnetite, RoiKind::Exposure, false}}, 1},
    {CameraLazurite, L"Lazurite", {{GetExpRoiModeLazurite, RoiKind::Exposure, false}}, 1},
    {CameraZircon, L"Zircon", {{GetAFRoiModeZircon, RoiKind::Focus, false}, {GetExpRoiModeZircon, RoiKind::Exposure, false}}, 2},
    {CameraJadeite, L"Jadeite", {{GetExpRoiModeJadeite, RoiKind::Exposure, false}}, 1},
    {CameraEpidote, L"Epidote", {{GetExpRoiModeEpidote, RoiKind::Exposure, false}}, 1},
    {CameraBasalt, L"Basalt", {{GetAFRoiModeBasalt, RoiKind::Focus, false}, {GetExpRoiModeBasalt, RoiKind::Exposure, false}}, 2},
    {CameraDiopside, L"Diopside", {{GetExpRoiMode_Diopside, RoiKind::Exposure, false}}, 1},
    {CameraOrpiment, L"Orpiment", {{GetAFRoiModeOrpiment, RoiKind::Focus, false}, {GetExpRoiModeOrpiment, RoiKind::Exposure, false}}, 2},
    {CameraEnstatite, L"Enstatite", {{GetAFRoiMode_Enstatite, RoiKind::Focus, false}, {GetExpRoiMode_Enstatite, RoiKind::Exposure, false}}, 2},
    {CameraAndesite, L"Andesite", {{GetExpRoiModeAndesite, RoiKind::Exposure, false}}, 1},
};

// One read: a successful one sets the flag of its kind by the mode and keeps the window size and
// the position for the model's dialog (its manual ROI is sent there); a failed one changes nothing.
void ReadRoi(int cameraType, const RoiRead& read) {
    unsigned char mode = 0, x = 0, y = 0, size = 0;
    if (!read.read(&mode, &x, &y, &size)) return;
    int& flag = read.kind == RoiKind::Focus ? g_bAFRoiManual : g_bAERoiManual;
    flag = shell::RoiFlagAfterRead(mode, flag, read.zeroClears);
    (read.kind == RoiKind::Focus ? g_uAFWindowSize : g_uAEWindowSize) = size;
    xudialogs::SetRoiPosition(cameraType, x, y);
    DebugMessage(1, L"ROI mode %d x %d y %d size %d\r\n", mode, x, y, size);
}

}  // namespace

void BindCameraControl() {
    DeinitExtensionUnit();
    g_bHIDBound = 0;
    Engine().SetHIDControlled(0);

    DevicesClass* devices = DevicesClass::GetInstance();
    if (!devices || !devices->GetSelectedCamHIDSupport()) return;

    for (const ExtensionUnitFamily& family : kFamilies) {
        if (!family.selected()) continue;
        DeinitExtUnit();
        if (family.init(g_szBindDevicePath) && family.successLine) DebugMessage(1, family.successLine);
    }

    if (InitExtensionUnit(g_szBindDevicePath)) {
        g_bHIDBound = 1;
        Engine().SetHIDControlled(1);
        if (Engine().EnumerateImageDevice()) {
            g_szCameraSerial[0] = L'\0';
            shell::CopyBounded(g_szCameraSerial, _countof(g_szCameraSerial), g_szImagingSerial);
        }
    }

    if (Engine().SelectedCamera() == CameraMagnetite && SetStreamModeMagnetite(1))
        capture::SetMagnetiteStreamMode(1);

    if (IsRhyoliteSelected()) {
        DeinitExtUnit();
        // The library upper-cases the path it is given, and the selected path is the device
        // list's: it gets a copy (the predicate above has upper-cased the path already).
        wchar_t path[kMaxDevicePath];
        shell::CopyBounded(path, _countof(path), g_SelectddevicePath);
        if (InitExtensionUnitRhyolite(path)) DebugMessage(1, L"InitExtensionUnitRhyolite succeded");
    }
}

void GetROIStateForSelectedDevice() {
    const int type = g_eSelectedCamera;
    switch (type) {
    case CameraNephrite:
        Engine().SetStillFormatFileExtension(L"RGB data(24bit BMP)");
        DebugMessage(1, L"GetROIStateForSelectedDevice Nephrite\r\n");
        return;
    case CameraMirel:
        // A new stereo camera starts from BMP stills, whatever the last one was set to save.
        g_iStereoSaveFormat = 0;
        Engine().SetStillFormatFileExtension(L".bmp format");
        DebugMessage(1, L"GetROIStateForSelectedDevice Mirel\r\n");
        return;
    case CameraGarnet:
    case CameraSpinel:
        Engine().SetStillFormatFileExtension(L"BMP");
        DebugMessage(1, L"GetROIStateForSelectedDevice %s\r\n", type == CameraGarnet ? L"Garnet" : L"Spinel");
        return;
    default:
        break;
    }
    for (const RoiReads& entry : kRoiReads) {
        if (entry.cameraType != type) continue;
        for (int i = 0; i < entry.count; ++i) ReadRoi(type, entry.reads[i]);
        DebugMessage(1, L"GetROIStateForSelectedDevice %s\r\n", entry.model);
        return;
    }
}
