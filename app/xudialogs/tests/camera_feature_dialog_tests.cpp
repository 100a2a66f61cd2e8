// The camera-feature dialog family (Agate 153, Beryl 170, Jasper 169, Quartzite 176, Variscite 1938,
// Wulfenite 219), in-process on the program's templates
// with the fakes of hidctl's exports. Each member's action table is written from its control and
// export tables, not from the data file that drives the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "model_dialog_fixture.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/engine.h"
#include "xudialogs/tooltips.h"

namespace {

using namespace xudialogs;
using namespace dialog_test;

// Replaces the whole text of the edit, so nothing left by an earlier case is mixed in, then sends
// the button's click as a bare command. Whether the value is sent or the camera is read again
// depends on the range the dialog accepts.
void Set(HWND d, int edit, int button, const wchar_t* text) {
    SetDlgItemTextW(d, edit, text);
    Command(d, button, BN_CLICKED);
}

// Agate (type 10); the cases run in this order on one opening, boxes unchecked before each.
const ActionCase kAgate[] = {
    {"scene Normal", [](HWND d) { Click(d, 1381); }, {"SetSceneModeAgate(1)"}},
    {"scene Document", [](HWND d) { Click(d, 1399); }, {"SetSceneModeAgate(12)"}},
    {"effect Normal", [](HWND d) { Click(d, 1893); }, {"SetSpecialEffectsAgate(1)"}},
    {"Black and White", [](HWND d) { Click(d, 1894); }, {"SetSpecialEffectsAgate(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 1035); }, {"SetSpecialEffectsAgate(7)"}},
    {"Negative", [](HWND d) { Click(d, 1895); }, {"SetSpecialEffectsAgate(8)"}},
    {"Sketch", [](HWND d) { Click(d, 1896); }, {"SetSpecialEffectsAgate(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {1, 9}; Drag(d, 1787, p, 2); }, {"SetDenoiseValueAgate(9)"}},
    {"Q-factor", [](HWND d) { const int p[] = {10}; Drag(d, 1790, p, 1); }, {"SetQFactorAgate(10)"}},
    {"frame rate", [](HWND d) { const int p[] = {120}; Drag(d, 1803, p, 1); }, {"SetFrameRateValueAgate(120)"}},
    {"ROI Full", [](HWND d) { Click(d, 1782); }, {"SetExpRoiModeAgate(1,0,0,0)"}},
    {"ROI Manual", [](HWND d) { Click(d, 1783); }, {"SetExpRoiModeAgate(2,0,0,1)"}},
    {"window size 6", [](HWND d) { Choose(d, 1785, 5); }, {"SetExpRoiModeAgate(2,0,0,6)"}},
    {"burst 5", [](HWND d) { Choose(d, 1809, 4); }, {"SetBurstLengthAgate(5)"}},
    {"flip H", [](HWND d) { Click(d, 1800); }, {"SetFlipModeAgate(1)"}},
    {"flip V", [](HWND d) { Click(d, 1801); }, {"SetFlipModeAgate(2)"}},
    {"face Enable", [](HWND d) { Click(d, 1795); }, {"SetFaceDetectionRectAgate(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, 1796); }, {"SetFaceDetectionRectAgate(0,0,0)"}},
    {"face overlay", [](HWND d) { Click(d, 1798); }, {"SetFaceDetectionRectAgate(1,0,1)"}},
    {"smile Enable", [](HWND d) { Click(d, 1811); }, {"SetSmileDetectionStateAgate(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, 1812); }, {"SetSmileDetectionStateAgate(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, 1816); }, {"SetSmileDetectionStateAgate(1,1)"}},
    {"exposure 8000", [](HWND d) { Set(d, 1821, 1823, L"8000"); }, {"SetExposureCompensationAgate(8000)"}},
    {"AFM Off", [](HWND d) { Click(d, 2155); }, {"SetAntiFlickerModeAgate(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2156); }, {"SetAntiFlickerModeAgate(0)"}},
    {"AFM Manual first sends 50 Hz", [](HWND d) { Click(d, 2157); }, {"SetAntiFlickerModeAgate(1)"}},
    {"AFM 60 Hz", [](HWND d) { Choose(d, 2159, 1); }, {"SetAntiFlickerModeAgate(2)"}},
    {"firmware", [](HWND d) { Command(d, 1219, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

// Beryl (type 13).
const ActionCase kBeryl[] = {
    {"scene Normal", [](HWND d) { Click(d, 1717); }, {"SetSceneModeBeryl(1)"}},
    {"scene Document", [](HWND d) { Click(d, 1718); }, {"SetSceneModeBeryl(12)"}},
    {"effect Normal", [](HWND d) { Click(d, 1719); }, {"SetSpecialEffectsBeryl(1)"}},
    {"Black and White", [](HWND d) { Click(d, 1720); }, {"SetSpecialEffectsBeryl(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 1721); }, {"SetSpecialEffectsBeryl(7)"}},
    {"Negative", [](HWND d) { Click(d, 1722); }, {"SetSpecialEffectsBeryl(8)"}},
    {"Sketch", [](HWND d) { Click(d, 1723); }, {"SetSpecialEffectsBeryl(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {15}; Drag(d, 1642, p, 1); }, {"SetDenoiseValueBeryl(15)"}},
    {"Q-factor", [](HWND d) { const int p[] = {40}; Drag(d, 1643, p, 1); }, {"SetQFactorBeryl(40)"}},
    {"frame rate", [](HWND d) { const int p[] = {7}; Drag(d, 1691, p, 1); }, {"SetFrameRateValueBeryl(7)"}},
    {"ROI Full sends the window size", [](HWND d) { Click(d, 1639); }, {"SetExpRoiModeBeryl(1,0,0,1)"}},
    {"ROI Manual", [](HWND d) { Click(d, 1640); }, {"SetExpRoiModeBeryl(2,0,0,1)"}},
    {"window size 3", [](HWND d) { Choose(d, 1641, 2); }, {"SetExpRoiModeBeryl(2,0,0,3)"}},
    {"ROI Full after size 3", [](HWND d) { Click(d, 1639); }, {"SetExpRoiModeBeryl(1,0,0,3)"}},
    {"burst 2", [](HWND d) { Choose(d, 1653, 1); }, {"SetBurstLengthBeryl(2)"}},
    {"HDR Off before any read sends 0", [](HWND d) { Click(d, 1649); }, {"SetHDRModeBeryl(1,0)"}},
    {"HDR Auto", [](HWND d) { Click(d, 1650); }, {"SetHDRModeBeryl(2,0)"}},
    {"HDR Manual", [](HWND d) { Click(d, 1651); }, {"SetHDRModeBeryl(3,1)"}},
    {"HDR value 8", [](HWND d) { Choose(d, 1652, 3); }, {"SetHDRModeBeryl(3,8)"}},
    {"HDR Off after 8", [](HWND d) { Click(d, 1649); }, {"SetHDRModeBeryl(1,8)"}},
    {"flip both", [](HWND d) { CheckDlgButton(d, 1654, BST_CHECKED); Click(d, 1655); }, {"SetFlipModeBeryl(3)"}},
    {"Master", [](HWND d) { Click(d, 1679); }, {"SetStreamModeBeryl(0)"}},
    {"Trigger", [](HWND d) { Click(d, 1680); }, {"SetStreamModeBeryl(1)"}},
    {"face Enable", [](HWND d) { Click(d, 1682); }, {"SetFaceDetectionRectBeryl(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, 1683); }, {"SetFaceDetectionRectBeryl(0,0,0)"}},
    {"face embed", [](HWND d) { Click(d, 1700); }, {"SetFaceDetectionRectBeryl(1,1,0)"}},
    {"smile Enable", [](HWND d) { Click(d, 1685); }, {"SetSmileDetectionStateBeryl(1,0)"}},
    {"smile embed", [](HWND d) { Click(d, 1699); }, {"SetSmileDetectionStateBeryl(1,1)"}},
    {"exposure 1000000", [](HWND d) { Set(d, 1695, 1697, L"1000000"); }, {"SetExposureCompensationBeryl(1000000)"}},
    {"exposure 7999", [](HWND d) { Set(d, 1695, 1697, L"7999"); }, {"GetExposureCompensationBeryl()"}},
    {"AFM Off", [](HWND d) { Click(d, 2046); }, {"SetAntiFlickerModeBeryl(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2047); }, {"SetAntiFlickerModeBeryl(0)"}},
    {"AFM Manual", [](HWND d) { Click(d, 2048); }, {"SetAntiFlickerModeBeryl(1)"}},
    {"firmware", [](HWND d) { Command(d, 1657, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

// Jasper (type 14): orientation export for the flip, two ROIs that send the last preview click.
const ActionCase kJasper[] = {
    {"scene Normal", [](HWND d) { Click(d, 1834); }, {"SetSceneModeJasper(1)"}},
    {"scene Document", [](HWND d) { Click(d, 1835); }, {"SetSceneModeJasper(12)"}},
    {"effect Normal", [](HWND d) { Click(d, 1837); }, {"SetEffectsModeJasper(1)"}},
    {"Black and White", [](HWND d) { Click(d, 1838); }, {"SetEffectsModeJasper(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 1839); }, {"SetEffectsModeJasper(7)"}},
    {"Negative", [](HWND d) { Click(d, 1840); }, {"SetEffectsModeJasper(8)"}},
    {"Sketch", [](HWND d) { Click(d, 1841); }, {"SetEffectsModeJasper(16)"}},
    {"flash OFF", [](HWND d) { Click(d, 1387); }, {"SetFlashJasper(0)"}},
    {"flash Torch", [](HWND d) { Click(d, 1399); }, {"SetFlashJasper(1)"}},
    {"flash Strobe", [](HWND d) { Click(d, 1952); }, {"SetFlashJasper(2)"}},
    {"focus Continuous", [](HWND d) { Click(d, 1035); }, {"SetAFModeJasper(1)"}},
    {"focus One - Shot", [](HWND d) { Click(d, 1579); }, {"SetAFModeJasper(2)"}},
    {"focus Trigger", [](HWND d) { Command(d, 1615, BN_CLICKED); }, {"SetAFModeJasper(2)"}},
    {"marker Enable", [](HWND d) { Click(d, 1601); }, {"SetAFMarkerJasper(1)"}},
    {"marker Disable", [](HWND d) { Click(d, 1602); }, {"SetAFMarkerJasper(0)"}},
    {"focus Centered sends the focus size", [](HWND d) { Click(d, 1584); }, {"SetAFRoiModeJasper(1,0,0,1)"}},
    {"focus Manual sends the click", [](HWND d) { g_uRoiClickX = 9; g_uRoiClickY = 250; Click(d, 1585); },
     {"SetAFRoiModeJasper(2,9,250,1)"}},
    {"focus window size 4", [](HWND d) { Choose(d, 1610, 3); }, {"SetAFRoiModeJasper(2,9,250,4)"}},
    {"focus Centered after size 4", [](HWND d) { Click(d, 1584); }, {"SetAFRoiModeJasper(1,0,0,4)"}},
    {"exposure Full", [](HWND d) { Click(d, 1589); }, {"SetExpRoiModeJasper(1,0,0,0)"}},
    {"exposure Manual sends the click", [](HWND d) { g_uRoiClickX = 20; g_uRoiClickY = 30; Click(d, 1590); },
     {"SetExpRoiModeJasper(2,20,30,1)"}},
    {"exposure window size 6", [](HWND d) { Choose(d, 1593, 5); }, {"SetExpRoiModeJasper(2,20,30,6)"}},
    {"de-noise", [](HWND d) { const int p[] = {3, 12}; Drag(d, 1599, p, 2); }, {"SetDenoiseValueJasper(12)"}},
    {"Q-factor", [](HWND d) { const int p[] = {96}; Drag(d, 1595, p, 1); }, {"SetQFactorJasper(96)"}},
    {"frame rate", [](HWND d) { const int p[] = {25}; Drag(d, 1887, p, 1); }, {"SetFrameRateControlValJasper(25)"}},
    {"burst 3", [](HWND d) { Choose(d, 1605, 2); }, {"SetBurstLengthJasper(3)"}},
    {"orientation H", [](HWND d) { Click(d, 1880); }, {"SetOrientationModeJasper(1)"}},
    {"orientation V", [](HWND d) { Click(d, 1617); }, {"SetOrientationModeJasper(2)"}},
    {"face Enable", [](HWND d) { Click(d, 1875); }, {"SetFaceDetectionRectJasper(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, 1876); }, {"SetFaceDetectionRectJasper(0,0,0)"}},
    {"face embed", [](HWND d) { Click(d, 1877); }, {"SetFaceDetectionRectJasper(1,1,0)"}},
    {"face overlay", [](HWND d) { Click(d, 1878); }, {"SetFaceDetectionRectJasper(1,0,1)"}},
    {"smile Enable", [](HWND d) { Click(d, 1867); }, {"SetSmileDetectionStateJasper(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, 1868); }, {"SetSmileDetectionStateJasper(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, 1872); }, {"SetSmileDetectionStateJasper(1,1)"}},
    {"exposure 8000", [](HWND d) { Set(d, 1883, 1885, L"8000"); }, {"SetExposureCompensationJasper(8000)"}},
    {"exposure 7999", [](HWND d) { Set(d, 1883, 1885, L"7999"); }, {"GetExposureCompensationJasper()"}},
    {"firmware", [](HWND d) { Command(d, 1411, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

// Quartzite (type 20): manual ROIs send the last preview click.
const ActionCase kQuartzite[] = {
    {"effect Normal", [](HWND d) { Click(d, 1945); }, {"SetSpecialEffectsQuartzite(1)"}},
    {"Black and White", [](HWND d) { Click(d, 1946); }, {"SetSpecialEffectsQuartzite(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 1948); }, {"SetSpecialEffectsQuartzite(7)"}},
    {"Negative", [](HWND d) { Click(d, 1949); }, {"SetSpecialEffectsQuartzite(8)"}},
    {"Sketch", [](HWND d) { Click(d, 1950); }, {"SetSpecialEffectsQuartzite(16)"}},
    {"flash OFF", [](HWND d) { Click(d, 1984); }, {"SetFlashQuartzite(0)"}},
    {"flash Torch", [](HWND d) { Click(d, 1983); }, {"SetFlashQuartzite(1)"}},
    {"flash Strobe", [](HWND d) { Click(d, 1982); }, {"SetFlashQuartzite(2)"}},
    {"de-noise", [](HWND d) { const int p[] = {0}; Drag(d, 2001, p, 1); }, {"SetDenoiseValueQuartzite(0)"}},
    {"Q-factor", [](HWND d) { const int p[] = {84}; Drag(d, 1978, p, 1); }, {"SetQFactorQuartzite(84)"}},
    {"frame rate", [](HWND d) { const int p[] = {60}; Drag(d, 1989, p, 1); }, {"SetFrameRateValueQuartzite(60)"}},
    {"ROI Full", [](HWND d) { Click(d, 1953); }, {"SetExpRoiModeQuartzite(1,0,0,0)"}},
    {"ROI Manual sends the click", [](HWND d) { g_uRoiClickX = 9; g_uRoiClickY = 250; Click(d, 1954); },
     {"SetExpRoiModeQuartzite(2,9,250,1)"}},
    {"window size 2", [](HWND d) { Choose(d, 1957, 1); }, {"SetExpRoiModeQuartzite(2,9,250,2)"}},
    {"burst 1", [](HWND d) { Choose(d, 1965, 0); }, {"SetBurstLengthQuartzite(1)"}},
    {"flip V", [](HWND d) { Click(d, 1987); }, {"SetFlipModeQuartzite(2)"}},
    {"face Enable", [](HWND d) { Click(d, 1959); }, {"SetFaceDetectionRectQuartzite(1,0,0)"}},
    {"face Disable", [](HWND d) { Click(d, 1960); }, {"SetFaceDetectionRectQuartzite(0,0,0)"}},
    {"face embed", [](HWND d) { Click(d, 1961); }, {"SetFaceDetectionRectQuartzite(1,1,0)"}},
    {"face overlay", [](HWND d) { Click(d, 1962); }, {"SetFaceDetectionRectQuartzite(1,0,1)"}},
    {"smile Enable", [](HWND d) { Click(d, 1967); }, {"SetSmileDetectionStateQuartzite(1,0)"}},
    {"smile Disable", [](HWND d) { Click(d, 1968); }, {"SetSmileDetectionStateQuartzite(0,0)"}},
    {"smile embed", [](HWND d) { Click(d, 1972); }, {"SetSmileDetectionStateQuartzite(1,1)"}},
    {"exposure", [](HWND d) { Set(d, 1996, 1994, L"500000"); }, {"SetExposureCompensationQuartzite(500000)"}},
    {"AFM Off", [](HWND d) { Click(d, 2060); }, {"SetAntiFlickerModeQuartzite(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2061); }, {"SetAntiFlickerModeQuartzite(0)"}},
    {"AFM Manual", [](HWND d) { Click(d, 2062); }, {"SetAntiFlickerModeQuartzite(1)"}},
    {"AFM 60 Hz", [](HWND d) { Choose(d, 2064, 1); }, {"SetAntiFlickerModeQuartzite(2)"}},
    {"firmware", [](HWND d) { Command(d, 1993, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

// Variscite (type 34): no ROI position of its own, x and y 0.
const ActionCase kVariscite[] = {
    {"effect Normal", [](HWND d) { Click(d, 2228); }, {"SetSpecialEffectsVariscite(1)"}},
    {"Black and White", [](HWND d) { Click(d, 2229); }, {"SetSpecialEffectsVariscite(4)"}},
    {"GrayScale", [](HWND d) { Click(d, 2230); }, {"SetSpecialEffectsVariscite(7)"}},
    {"Negative", [](HWND d) { Click(d, 2231); }, {"SetSpecialEffectsVariscite(8)"}},
    {"Sketch", [](HWND d) { Click(d, 2232); }, {"SetSpecialEffectsVariscite(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {15}; Drag(d, 2262, p, 1); }, {"SetDenoiseValueVariscite(15)"}},
    {"Q-factor", [](HWND d) { const int p[] = {20}; Drag(d, 2252, p, 1); }, {"SetQFactorVariscite(20)"}},
    {"frame rate stops at 60", [](HWND d) { const int p[] = {90}; Drag(d, 2265, p, 1); }, {"SetFrameRateValueVariscite(60)"}},
    {"frame rate stops at 3", [](HWND d) { const int p[] = {1}; Drag(d, 2265, p, 1); }, {"SetFrameRateValueVariscite(3)"}},
    {"ROI Full sends the size", [](HWND d) { Click(d, 2234); }, {"SetExpRoiModeVariscite(1,0,0,1)"}},
    {"ROI Manual at 0, 0", [](HWND d) { g_uRoiClickX = 40; Click(d, 2235); }, {"SetExpRoiModeVariscite(2,0,0,1)"}},
    {"window size 7", [](HWND d) { Choose(d, 2237, 6); }, {"SetExpRoiModeVariscite(2,0,0,7)"}},
    {"burst 3", [](HWND d) { Choose(d, 2250, 2); }, {"SetBurstLengthVariscite(3)"}},
    {"flip H", [](HWND d) { Click(d, 2246); }, {"SetFlipModeVariscite(1)"}},
    {"Day HDR", [](HWND d) { Click(d, 2224); }, {"SetCAMModeVariscite(0)", "GetExpRoiModeVariscite()"}},
    {"Night HDR", [](HWND d) { Click(d, 2225); }, {"SetCAMModeVariscite(1)", "GetExpRoiModeVariscite()"}},
    {"Linear", [](HWND d) { Click(d, 2226); },
     {"SetCAMModeVariscite(2)", "GetExpRoiModeVariscite()", "GetAntiFlickerModeVariscite()",
      "GetExposureCompensationVariscite()"}},
    {"exposure", [](HWND d) { Set(d, 2258, 2260, L"8000"); }, {"SetExposureCompensationVariscite(8000)"}},
    {"AFM Off", [](HWND d) { Click(d, 2240); }, {"SetAntiFlickerModeVariscite(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2241); }, {"SetAntiFlickerModeVariscite(0)"}},
    {"AFM Manual", [](HWND d) { Click(d, 2242); }, {"SetAntiFlickerModeVariscite(1)"}},
    {"firmware", [](HWND d) { Command(d, 2270, BN_CLICKED); }, {"ReadFirmwareVersion()"}},
};

// Wulfenite (type 49): orientation export for the flip, no ROI position of its own.
const ActionCase kWulfenite[] = {
    {"effect Normal", [](HWND d) { Click(d, 1952); }, {"SetSpecialEffectsWulfenite(1)"}},
    {"Black and White", [](HWND d) { Click(d, 1399); }, {"SetSpecialEffectsWulfenite(4)"}},
    {"GreyScale", [](HWND d) { Click(d, 2372); }, {"SetSpecialEffectsWulfenite(7)"}},
    {"Negative", [](HWND d) { Click(d, 1035); }, {"SetSpecialEffectsWulfenite(8)"}},
    {"Sketch", [](HWND d) { Click(d, 2699); }, {"SetSpecialEffectsWulfenite(16)"}},
    {"de-noise", [](HWND d) { const int p[] = {6}; Drag(d, 2661, p, 1); }, {"SetDenoiseValueWulfenite(6)"}},
    {"frame rate", [](HWND d) { const int p[] = {30}; Drag(d, 2663, p, 1); }, {"SetFrameRateValueWulfenite(30)"}},
    {"ROI Full sends the size", [](HWND d) { Click(d, 2678); }, {"SetExpRoiModeWulfenite(1,0,0,1)"}},
    {"ROI Manual at 0, 0", [](HWND d) { g_uRoiClickX = 40; Click(d, 2679); }, {"SetExpRoiModeWulfenite(2,0,0,1)"}},
    {"window size 8", [](HWND d) { Choose(d, 2681, 7); }, {"SetExpRoiModeWulfenite(2,0,0,8)"}},
    {"burst 5", [](HWND d) { Choose(d, 2657, 4); }, {"SetBurstLengthWulfenite(5)"}},
    {"orientation both", [](HWND d) { CheckDlgButton(d, 2653, BST_CHECKED); Click(d, 2654); }, {"SetOrientation_Wulfenite(3)"}},
    {"Wake On Motion ON", [](HWND d) { Click(d, 1381); }, {"SetWakeOnMotionWulfenite(1)"}},
    {"Wake On Motion OFF", [](HWND d) { Click(d, 1387); }, {"SetWakeOnMotionWulfenite(0)"}},
    {"exposure 50", [](HWND d) { Set(d, 2690, 2691, L"50"); }, {"SetExposureCompensationWulfenite(50)"}},
    {"exposure 49", [](HWND d) { Set(d, 2690, 2691, L"49"); }, {"GetExposureCompensationWulfenite()"}},
    {"AFM Off", [](HWND d) { Click(d, 2683); }, {"SetAntiFlickerModeWulfenite(3)"}},
    {"AFM Auto", [](HWND d) { Click(d, 2684); }, {"SetAntiFlickerModeWulfenite(0)"}},
    {"AFM Manual", [](HWND d) { Click(d, 2685); }, {"SetAntiFlickerModeWulfenite(1)"}},
    {"60 Hz sends only the code", [](HWND d) { Choose(d, 2687, 1); }, {"SetAntiFlickerModeWulfenite(2)"}},
    {"firmware", [](HWND d) { Command(d, 2693, BN_CLICKED); }, {"GetCameraUniqueID_Garnet(\"\")", "ReadFirmwareVersion()"}},
};

// Ties a camera type to its action table, so that one test body can serve the whole family. The
// name is also the ending of the member's exports and is used to build the restore export, such as
// "RestoreDefaultAgate".
struct Member {
    int type;
    const char* name;
    const ActionCase* cases;
    // Has to travel with the pointer, since the array's length is lost once the table is passed as
    // one; std::size supplies it in each row.
    size_t count;
    std::vector<int> boxes;  // check boxes, unchecked before each case
    int tips;  // the length of the camera type's tip list the dialog was given
};
// The tests pick members by position: 0 Agate, 1 Beryl, 2 Quartzite, 3 Variscite, 4 Wulfenite, 5
// Jasper. Inserting or moving a row would silently point them at another dialog, so a new member
// belongs at the end.
const Member kMembers[] = {
    {10, "Agate", kAgate, std::size(kAgate), {1800, 1801, 1797, 1798, 1816}, 31},
    {13, "Beryl", kBeryl, std::size(kBeryl), {1654, 1655, 1700, 1701, 1699}, 36},
    {20, "Quartzite", kQuartzite, std::size(kQuartzite), {1986, 1987, 1961, 1962, 1972}, 31},
    {34, "Variscite", kVariscite, std::size(kVariscite), {2246, 2247}, 27},
    {49, "Wulfenite", kWulfenite, std::size(kWulfenite), {2653, 2654}, 23},
    {14, "Jasper", kJasper, std::size(kJasper), {1880, 1617, 1877, 1878, 1872}, 40},
};

// Adds opening by table row to the base fixture, from which the tests also take the prompts, the
// host and the current dialog.
class CameraFeatureDialogs : public ModelDialogTest {
protected:
    // The member's dialog, every Set of its table accepted.
    HWND OpenMember(const Member& m) {
        // The exports to accept are taken from the expected calls: "SetSceneModeAgate(1)" is cut
        // at the parenthesis and served with result 1. Reads are skipped and keep the answer a
        // test gave them, so those can be served before this call. A refusal of a Set from the
        // table has to be served afterwards, or this loop overwrites it.
        for (size_t i = 0; i < m.count; ++i)
            for (const std::string& call : m.cases[i].calls)
                if (call.rfind("Set", 0) == 0) ostrel_fakes::Serve(call.substr(0, call.find('(')), 1);
        // No action table contains the restore, so the loop above does not reach it.
        ostrel_fakes::Serve(std::string("RestoreDefault") + m.name, 1);
        return OpenType(m.type);
    }
};

// Each table runs from top to bottom on one opening, and some rows build on earlier ones. Beryl's
// "HDR Off after 8" expects (1,8) because the row before chose 8, and Jasper's "focus window size
// 4" sends 9, 250 from the click set one row earlier. Moving or removing a row can therefore
// change what later rows have to expect.
TEST_F(CameraFeatureDialogs, EachControlSendsItsExportAndCodes) {
    for (const Member& m : kMembers) {
        HWND d = OpenMember(m);
        ASSERT_TRUE(d) << m.name;
        // The tool tip control is one shared instance, so a matching count in each round also
        // shows that the tips of the member before are not added to this one's.
        EXPECT_EQ(ToolTipControl::GetInstance()->ControlCount(), m.tips) << m.name;
        for (size_t i = 0; i < m.count; ++i) {
            // The boxes of a group are sent together, so one left checked would alter the next
            // code: flip H sends 1 and flip V sends 2, but V with H still checked sends 3.
            // CheckDlgButton only sets the state and sends no click, so the dialog does not react
            // to it.
            for (int box : m.boxes) CheckDlgButton(d, box, BST_UNCHECKED);
            // Drops the reads made at opening and the calls of the previous case, leaving only
            // what the action causes.
            ostrel_fakes::ClearLog();
            m.cases[i].act(d);
            // The complete log has to match, in order. This covers calls that follow from a choice
            // as well, such as Variscite's Linear, where the Set is followed by three reads, and
            // it fails on any extra call.
            EXPECT_EQ(ostrel_fakes::Log(), m.cases[i].calls) << m.name << ": " << m.cases[i].what;
        }
    }
}

// The camera reports 0 for both settings. The dialog shows 8000 and 1 instead, and SET pressed
// without typing sends the 8000 that is shown, not the 0 that was read.
TEST_F(CameraFeatureDialogs, AgateShowsZeroExposureAsMinimumAndZeroFrameRateAsOne) {
    ostrel_fakes::Serve("GetExposureCompensationAgate", 1, {0});
    ostrel_fakes::Serve("GetFrameRateValueAgate", 1, {0});
    ostrel_fakes::Serve("SetExposureCompensationAgate", 1);
    HWND d = OpenMember(kMembers[0]);
    EXPECT_EQ(Text(d, 1821), L"8000");
    EXPECT_EQ(Text(d, 1804), L"1");
    // The trackbar has to agree with its label, so the replacement value is checked in both
    // places.
    EXPECT_EQ(SendDlgItemMessageW(d, 1803, TBM_GETPOS, 0, 0), 1);
    ostrel_fakes::ClearLog();
    Command(d, 1823, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExposureCompensationAgate(8000)"});
    EXPECT_EQ(Text(d, 1822), L"Success");
}

TEST_F(CameraFeatureDialogs, ReadersFillTheFamilysGroups) {
    // Agate: reader order and the family's codes.
    ostrel_fakes::Serve("GetSceneModeAgate", 1, {12});
    ostrel_fakes::Serve("GetSpecialEffectsAgate", 1, {7});
    // The four values are mode, x, y and window size. Mode 3 is neither Full (1) nor Manual (2):
    // it disables the region group together with exposure compensation, yet the size 6 is still
    // taken over for later use.
    ostrel_fakes::Serve("GetExpRoiModeAgate", 1, {3, 0, 0, 6});
    ostrel_fakes::Serve("GetFlipModeAgate", 1, {1});
    // Detection is off while both box flags are set. The dialog checks Disable and still shows the
    // reported flag in box 1797, but disabled.
    ostrel_fakes::Serve("GetFaceDetectionRectAgate", 1, {0, 1, 1});
    // Code 2 stands for the Manual radio and the 60 Hz entry at once; in the action table 3 is
    // Off, 0 is Auto and 1 is 50 Hz.
    ostrel_fakes::Serve("GetAntiFlickerModeAgate", 1, {2});
    HWND d = OpenMember(kMembers[0]);
    // Reads that were not served fail but are logged all the same, so the full order of the twelve
    // requests can be checked with only six answers.
    EXPECT_EQ(ostrel_fakes::Log(),
              (Log{"GetSceneModeAgate()", "GetSpecialEffectsAgate()", "GetDenoiseValueAgate()", "GetExpRoiModeAgate()",
                   "GetBurstLengthAgate()", "GetQFactorAgate()", "GetFlipModeAgate()", "GetFaceDetectionRectAgate()",
                   "GetSmileDetectionStateAgate()", "GetExposureCompensationAgate()", "GetFrameRateValueAgate()",
                   "GetAntiFlickerModeAgate()"}));
    EXPECT_TRUE(Checked(d, 1399));
    EXPECT_TRUE(Checked(d, 1035));
    for (int id : {1782, 1783, 1784, 1785, 1820, 1821, 1823}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(g_uAEWindowSize, 6);
    // Only mode 2 counts as manual, so mode 3 leaves the flag at 0 even though a size was
    // reported.
    EXPECT_EQ(g_bAERoiManual, 0);
    EXPECT_TRUE(Checked(d, 1800));
    EXPECT_FALSE(Checked(d, 1801));
    EXPECT_TRUE(Checked(d, 1796));
    EXPECT_TRUE(Checked(d, 1797));
    EXPECT_FALSE(Enabled(d, 1797));
    EXPECT_TRUE(Checked(d, 2157));
    EXPECT_EQ(ListText(d, 2159), L"60 Hz");
    EXPECT_TRUE(Enabled(d, 2159));

    // Beryl: a manual iHDR value of 6 selects "4"; a reported Off keeps its value for Off and Auto.
    ostrel_fakes::Serve("GetHDRModeBeryl", 1, {3, 6});
    ostrel_fakes::Serve("GetStreamModeBeryl", 1, {1});
    d = OpenMember(kMembers[1]);
    EXPECT_TRUE(Checked(d, 1651));
    EXPECT_EQ(ListText(d, 1652), L"4");
    EXPECT_TRUE(Checked(d, 1680));
    // A new answer needs a new opening, because the first dialog has already read its value. This
    // time the mode is Off and the value 2.
    ostrel_fakes::Serve("GetHDRModeBeryl", 1, {1, 2});
    d = OpenMember(kMembers[1]);
    EXPECT_TRUE(Checked(d, 1649));
    EXPECT_FALSE(Enabled(d, 1652));
    ostrel_fakes::ClearLog();
    // The 2 sent here comes from the read. In the action table, where no read succeeded, the same
    // button sends SetHDRModeBeryl(2,0).
    Click(d, 1650);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetHDRModeBeryl(2,2)"});
}

TEST_F(CameraFeatureDialogs, StatusLabelIsKeptOrClearedAsEachMemberSays) {
    // The member is an index into kMembers and the status is the id of that member's own label. A
    // row with clears false expects the text to survive the click.
    const struct {
        int member, status, control;
        bool clears;
    } cases[] = {
        {0, 1822, 1381, false}, {0, 1822, 1893, false}, {0, 1822, 2155, false}, {0, 1822, 1219, false},
        {0, 1822, 1782, true},  {0, 1822, 1800, true},  {0, 1822, 1795, true},
        {1, 1702, 1717, true},  {1, 1702, 1719, true},  {1, 1702, 2046, false}, {1, 1702, 1657, false},
        {1, 1702, 1679, true},
    };
    for (const auto& c : cases) {
        // The open dialog is used again as long as the rows stay with one member, and a new one is
        // opened when the member changes. Keeping the rows grouped by member avoids needless
        // openings.
        HWND d = m_dialog && m_host.camera == kMembers[c.member].type ? m_dialog : OpenMember(kMembers[c.member]);
        // Written for each row, so an earlier row that emptied the label cannot influence this
        // one.
        SetDlgItemTextW(d, c.status, L"Success");
        Click(d, c.control);
        EXPECT_EQ(Text(d, c.status), c.clears ? L"" : L"Success") << c.control;
    }
}

TEST_F(CameraFeatureDialogs, NoticesAndRestore) {
    HWND d = OpenMember(kMembers[1]);
    // Trigger, face embed and smile embed each show one notice once the camera has accepted the
    // setting. The boxes are checked below in the order of these clicks.
    Click(d, 1680);
    Click(d, 1700);
    Click(d, 1699);
    ASSERT_EQ(m_prompts.messages.size(), 3u);
    EXPECT_EQ(m_prompts.messages[0].text, L"Frames will be out only when external hardware pulses are given to PIN 10 of "
                                          L"CN2. Refer the document Vantor_Beryl_Trigger_Mode for more information");
    EXPECT_EQ(m_prompts.messages[1].text, L"The last part of the frame will be replaced by face data.\r\n Refer document "
                                          L"Vantor_Beryl_Face_and_Smile_Detection for more information.");
    EXPECT_EQ(m_prompts.messages[2].text, L"The last part of the frame will be replaced by smile data.\r\n Refer document "
                                          L"Vantor_Beryl_Face_and_Smile_Detection for more information.");
    // A refused trigger shows nothing and leaves Trigger checked.
    ostrel_fakes::Serve("SetStreamModeBeryl", 0);
    Click(d, 1680);
    // Still three: the notice depends on the camera's acceptance, not on the click.
    EXPECT_EQ(m_prompts.messages.size(), 3u);
    EXPECT_TRUE(Checked(d, 1680));

    // Beryl's restore returns its three lists to their first entry after reading again.
    Choose(d, 1641, 4);
    // The three lists are moved off their first entry beforehand, as otherwise their return to it
    // could not be seen.
    Choose(d, 1652, 2);
    Choose(d, 2050, 1);
    ostrel_fakes::ClearLog();
    Command(d, 1656, BN_CLICKED);
    EXPECT_EQ(ostrel_fakes::Log().front(), "RestoreDefaultBeryl()");
    // The restore and one read for each of the fourteen settings in kBeryl, which leaves no room
    // for a Set caused by moving the lists back.
    EXPECT_EQ(ostrel_fakes::Log().size(), 15u);
    EXPECT_EQ(ListText(d, 1641), L"1");
    EXPECT_EQ(ListText(d, 1652), L"1");
    EXPECT_EQ(ListText(d, 2050), L"50 Hz");

    // Agate's restore resets only the window size; the frequency shows what the reader set.
    ostrel_fakes::Serve("GetAntiFlickerModeAgate", 1, {2});
    d = OpenMember(kMembers[0]);
    Choose(d, 1785, 4);
    Command(d, 1824, BN_CLICKED);
    EXPECT_EQ(ListText(d, 1785), L"1");
    // The first entry of this list is 50 Hz, so 60 Hz shows that the value read from the camera
    // was not reset afterwards.
    EXPECT_EQ(ListText(d, 2159), L"60 Hz");
}

// In this dialog the camera mode governs two other groups: with Day HDR (0) or Night HDR (1)
// anti-flicker and exposure compensation are disabled, with Linear (2) they are usable. The test
// opens in Night HDR, goes to Linear and then to Day HDR.
TEST_F(CameraFeatureDialogs, VarisciteCameraModeDecidesAntiFlickerAndExposure) {
    const int antiFlicker[] = {2240, 2241, 2242, 2243, 2244};
    const int exposure[] = {2257, 2258, 2260};
    ostrel_fakes::Serve("GetCAMModeVariscite", 1, {1});
    HWND d = OpenMember(kMembers[3]);
    EXPECT_TRUE(Checked(d, 2225));
    for (int id : antiFlicker) EXPECT_FALSE(Enabled(d, id)) << id;
    for (int id : exposure) EXPECT_FALSE(Enabled(d, id)) << id;

    // Linear: enabled again and filled from the camera; the ROI follows the camera's mode with the
    // window size the dialog kept.
    ostrel_fakes::Serve("GetAntiFlickerModeVariscite", 1, {1});
    ostrel_fakes::Serve("GetExposureCompensationVariscite", 1, {12345});
    // Served only now, after the opening, so that the checks below can be met only by the reads
    // that the click on Linear causes.
    ostrel_fakes::Serve("GetExpRoiModeVariscite", 1, {2, 7, 7, 5});
    Click(d, 2226);
    for (int id : antiFlicker) EXPECT_TRUE(Enabled(d, id)) << id;
    for (int id : exposure) EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_TRUE(Checked(d, 2242));
    EXPECT_EQ(ListText(d, 2244), L"50 Hz");
    EXPECT_EQ(Text(d, 2258), L"12345");
    EXPECT_FALSE(Checked(d, 2225));
    EXPECT_TRUE(Checked(d, 2235));
    // The camera reported size 5, but the list stays at 1: of this answer only the mode is taken
    // over.
    EXPECT_EQ(ListText(d, 2237), L"1");
    EXPECT_EQ(g_bAERoiManual, 1);

    // Day HDR: off again, even when the camera refuses the mode.
    ostrel_fakes::Serve("SetCAMModeVariscite", 0);
    // Mode 0 is neither Full nor Manual. The Manual radio set in the Linear step therefore has to
    // be cleared and the manual flag has to fall back to 0, while the size list stays enabled.
    ostrel_fakes::Serve("GetExpRoiModeVariscite", 1, {0, 0, 0, 3});
    Click(d, 2224);
    for (int id : antiFlicker) EXPECT_FALSE(Enabled(d, id)) << id;
    for (int id : exposure) EXPECT_FALSE(Enabled(d, id)) << id;
    // The Set was refused, yet the radios follow the click and Linear is no longer checked.
    EXPECT_FALSE(Checked(d, 2226));
    EXPECT_TRUE(Enabled(d, 2237));
    EXPECT_FALSE(Checked(d, 2235));
    EXPECT_EQ(g_bAERoiManual, 0);
}

TEST_F(CameraFeatureDialogs, WulfeniteOffersWakeOnMotionOnlyOnAUyvyPreview) {
    // The camera reports 1 for both openings, so the difference between them comes from the host's
    // preview format alone.
    ostrel_fakes::Serve("GetWakeOnMotionWulfenite", 1, {1});
    HWND d = OpenMember(kMembers[4]);
    EXPECT_FALSE(Enabled(d, 1381));
    EXPECT_FALSE(Enabled(d, 1387));
    // Without a UYVY preview the radios are not only disabled but also left empty, although the
    // camera has an answer ready.
    EXPECT_FALSE(Checked(d, 1381));
    // Has to be in place before the second opening, which is where the dialog decides about these
    // radios.
    m_host.uyvy = 1;
    d = OpenMember(kMembers[4]);
    EXPECT_TRUE(Enabled(d, 1381));
    EXPECT_TRUE(Checked(d, 1381));
    EXPECT_FALSE(Checked(d, 1387));
}

TEST_F(CameraFeatureDialogs, WulfeniteFirmwareBoxShowsTheUniqueId) {
    ostrel_fakes::Serve("ReadFirmwareVersion", 1, {2, 0, 1, 7});
    HWND d = OpenMember(kMembers[4]);
    // The unique id has no answer yet, so the first box combines the firmware version with the
    // text about the missing serial number. A failed id does not stop the version from being
    // shown.
    Command(d, 2693, BN_CLICKED);
    // The last argument is the string that the export hands back, here the id for the second
    // click.
    ostrel_fakes::Serve("GetCameraUniqueID_Garnet", 1, {}, L"5A7F10C2");
    Command(d, 2693, BN_CLICKED);
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    EXPECT_EQ(m_prompts.messages[0].text, L"\t\tFirmware Version = 2.0.1.7\n  'Serial number not available, please "
                                          L"upgrade your firmware to the latest version'\r\n");
    EXPECT_EQ(m_prompts.messages[1].text, L"   Firmware Version = 2.0.1.7\n      Serial Number = 5A7F10C2");
    // The id is not only displayed: the dialog also hands it to the host as the camera's serial.
    EXPECT_EQ(m_host.serial, L"5A7F10C2");
}

TEST_F(CameraFeatureDialogs, QuartziteKeepsItsStatusForFlashAndAntiFlicker) {
    HWND d = OpenMember(kMembers[2]);
    // In order: flash OFF, anti-flicker Off, effect Normal and the firmware button. The first two
    // keep the label's text and the other two empty it.
    for (int control : {1984, 2060, 1945, 1993}) {
        SetDlgItemTextW(d, 1998, L"Success");
        Click(d, control);
        EXPECT_EQ(Text(d, 1998), control == 1984 || control == 2060 ? L"Success" : L"") << control;
    }
}

// WM_INITDIALOG lets the system set the focus only where the member's procedure returns TRUE.
TEST_F(CameraFeatureDialogs, InitDialogResultIsEachMembersOwn) {
    // The expected result by position in kMembers: TRUE for Beryl and Quartzite, FALSE for the
    // other four.
    const struct {
        int member;
        INT_PTR result;
    } cases[] = {{0, FALSE}, {1, TRUE}, {2, TRUE}, {3, FALSE}, {4, FALSE}, {5, FALSE}};
    for (const auto& c : cases) {
        const Member& m = kMembers[c.member];
        HWND d = OpenMember(m);
        ASSERT_TRUE(d) << m.name;
        // The message is sent a second time, straight to the procedure, because the result of the
        // first went to the system while the dialog was being created and cannot be read from
        // here.
        EXPECT_EQ(FindDialogProcedure(m.type)->procedure(d, WM_INITDIALOG, 0, 0), c.result) << m.name;
    }
}

// The selection range each frame-rate trackbar is given at WM_INITDIALOG, seen as the messages the
// trackbars receive: Variscite and Wulfenite show 1 to 20 on their 3-to-60 trackbars.
std::vector<std::pair<int, LPARAM>> g_selections;
// Sees messages sent to windows of this thread and notes the control id and the range of each
// TBM_SETSEL. A hook procedure receives no pointer of the caller's own, so the results go into a
// global.
LRESULT CALLBACK RecordSelection(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The range stays packed as it was sent, with the first position in the low word and the
        // last in the high word; the test takes it apart.
        if (m->message == TBM_SETSEL) g_selections.emplace_back(GetDlgCtrlID(m->hwnd), m->lParam);
    }
    // Passed on in each case so that other hooks in the chain still get the message.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(CameraFeatureDialogs, FrameRateTrackbarsShowTheirSelectionRange) {
    // Four rows are frame-rate trackbars; the last, 2262, is Variscite's de-noise trackbar, whose
    // selection runs from 0 to 15.
    const struct {
        int member, trackbar, first, last;
    } cases[] = {{3, 2265, 1, 20}, {4, 2663, 1, 20}, {0, 1803, 1, 120}, {5, 1887, 1, 120}, {3, 2262, 0, 15}};
    // Installed before the first opening, since the selections are set while a dialog initialises
    // and would otherwise be missed. The hook is limited to the current thread, on which the test
    // opens the dialogs.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordSelection, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    for (const auto& c : cases) {
        // Empties the record so that it holds the messages of this opening only, as member 3 is
        // opened twice.
        g_selections.clear();
        OpenMember(kMembers[c.member]);
        int found = 0;
        for (const auto& [id, range] : g_selections) {
            // The dialog has several trackbars and the hook records them all, so the others are
            // passed over here.
            if (id != c.trackbar) continue;
            ++found;
            EXPECT_EQ(LOWORD(range), c.first) << c.trackbar;
            EXPECT_EQ(HIWORD(range), c.last) << c.trackbar;
        }
        // Exactly one is required: with none, the two comparisons in the loop would never have run
        // and the case would pass without checking anything.
        EXPECT_EQ(found, 1) << c.trackbar;
    }
    UnhookWindowsHookEx(hook);
    // m_dialog is now the dialog of the last row, Variscite again, so this compares the de-noise
    // selection of 0 to 15 with the trackbar's real upper end.
    EXPECT_EQ(SendDlgItemMessageW(m_dialog, 2262, TBM_GETRANGEMAX, 0, 0), 15);
}

// Jasper has groups of its own: flash, focus mode, focus region, focus marker and orientation. The
// answers are chosen so that focus and exposure regions differ in mode and size, and a mix-up
// between the two would show.
TEST_F(CameraFeatureDialogs, JasperReaderFillsItsOwnGroups) {
    ostrel_fakes::Serve("GetFlashJasper", 1, {2});
    ostrel_fakes::Serve("GetAFModeJasper", 1, {3});
    // Mode 2 is Manual, at 40, 50 with window size 5.
    ostrel_fakes::Serve("GetAFRoiModeJasper", 1, {2, 40, 50, 5});
    ostrel_fakes::Serve("GetExpRoiModeJasper", 1, {3, 0, 0, 7});
    ostrel_fakes::Serve("GetAFMarkerJasper", 1, {1});
    // 3 is horizontal (1) plus vertical (2), so both orientation boxes have to be checked.
    ostrel_fakes::Serve("GetOrientationModeJasper", 1, {3});
    HWND d = OpenMember(kMembers[5]);
    // Fifteen reads, in this order. Those without a served answer fail and still do not hold up
    // the ones after them.
    EXPECT_EQ(ostrel_fakes::Log(),
              (Log{"GetSceneModeJasper()", "GetEffectsModeJasper()", "GetFlashJasper()", "GetAFModeJasper()",
                   "GetAFRoiModeJasper()", "GetExpRoiModeJasper()", "GetDenoiseValueJasper()", "GetQFactorJasper()",
                   "GetBurstLengthJasper()", "GetAFMarkerJasper()", "GetOrientationModeJasper()",
                   "GetFaceDetectionRectJasper()", "GetSmileDetectionStateJasper()", "GetExposureCompensationJasper()",
                   "GetFrameRateControlValJasper()"}));
    EXPECT_TRUE(Checked(d, 1952));
    EXPECT_FALSE(Checked(d, 1387));
    EXPECT_FALSE(Checked(d, 1399));
    // Auto-focus mode 3: no focus control at all.
    for (int id : {1035, 1579, 1615}) EXPECT_FALSE(Enabled(d, id)) << id;
    // Focus ROI manual with size 5; exposure ROI mode 3 takes its group and exposure compensation.
    EXPECT_TRUE(Checked(d, 1585));
    EXPECT_EQ(ListText(d, 1610), L"5");
    // Focus and exposure regions keep separate globals, so the focus size 5 here and the exposure
    // size 7 below stand side by side.
    EXPECT_EQ(g_bAFRoiManual, 1);
    EXPECT_EQ(g_uAFWindowSize, 5);
    for (int id : {1589, 1590, 1592, 1593, 1882, 1883, 1885}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(g_bAERoiManual, 0);
    // The size is kept even though mode 3 disables the whole exposure group.
    EXPECT_EQ(g_uAEWindowSize, 7);
    EXPECT_TRUE(Checked(d, 1601));
    EXPECT_TRUE(Checked(d, 1880));
    EXPECT_TRUE(Checked(d, 1617));
}

// After an unplug of the camera, the first manual choice of each ROI restores the camera's defaults
// once, then sends the ROI at 0, 0 with the size from before; the lists and the marker start over.
TEST_F(CameraFeatureDialogs, JasperRestoresDefaultsAtTheFirstManualRoiAfterAnUnplug) {
    // Must be set before the dialog opens, since the flag is taken over at opening.
    g_bJasperRemoved = 1;
    HWND d = OpenMember(kMembers[5]);
    // Opening clears the flag, yet the restores below still happen: the dialog remembers on its
    // own that they are due, separately for each region.
    EXPECT_EQ(g_bJasperRemoved, 0);
    // List entries start at index 0, so this chooses exposure size 4 and the next line focus size
    // 3.
    Choose(d, 1593, 3);
    Choose(d, 1610, 2);
    Click(d, 1601);
    // A preview click is in place and still the first manual choice sends 0, 0. The click is not
    // lost, as the second choice sends 70, 80.
    g_uRoiClickX = 70;
    g_uRoiClickY = 80;
    ostrel_fakes::ClearLog();
    Click(d, 1590);
    // The size 4 chosen before is still sent, although the restore has already put the list back
    // to 1. From the next click on, size 1 is used.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefaultJasper()", "SetExpRoiModeJasper(2,0,0,4)"}));
    EXPECT_EQ(ListText(d, 1593), L"1");
    EXPECT_EQ(ListText(d, 1610), L"1");
    EXPECT_EQ(g_uAEWindowSize, 1);  // the size the list shows from now on
    EXPECT_TRUE(Checked(d, 1601));  // only the focus ROI's restore shows the marker off
    ostrel_fakes::ClearLog();
    Click(d, 1590);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetExpRoiModeJasper(2,70,80,1)"});

    ostrel_fakes::ClearLog();
    // The exposure region's restore does not use up this one. The size sent is still 3, chosen
    // before the first restore, even though the focus list has been showing 1 since then.
    Click(d, 1585);
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefaultJasper()", "SetAFRoiModeJasper(2,0,0,3)"}));
    EXPECT_TRUE(Checked(d, 1602));
    EXPECT_FALSE(Checked(d, 1601));
    EXPECT_EQ(g_bAFRoiManual, 1);
    // As with the exposure region, the kept size joins the list's 1 only after the old size has
    // been sent.
    EXPECT_EQ(g_uAFWindowSize, 1);
    ostrel_fakes::ClearLog();
    Click(d, 1585);
    EXPECT_EQ(ostrel_fakes::Log(), Log{"SetAFRoiModeJasper(2,70,80,1)"});

    // Without an unplug, no restore; a failed restore is only logged and the ROI still goes.
    g_bJasperRemoved = 1;
    ostrel_fakes::Serve("RestoreDefaultJasper", 0);
    // OpenType is used instead of OpenMember, which would serve the restore with result 1 again
    // and undo the refusal above. The Set answers from the first opening still hold.
    d = OpenType(14);
    ostrel_fakes::ClearLog();
    Click(d, 1590);
    // Unlike after a successful restore, the region goes out with the last click, 70, 80, and not
    // with 0, 0.
    EXPECT_EQ(ostrel_fakes::Log(), (Log{"RestoreDefaultJasper()", "SetExpRoiModeJasper(2,70,80,1)"}));
}

// Jasper's status label shows the Set result in the default colour; only scene mode, the face and
// smile controls and the frame-rate slider empty it.
TEST_F(CameraFeatureDialogs, JasperStatusLabelIsUncolouredAndMostlyKept) {
    HWND d = OpenMember(kMembers[5]);
    // 9000 lies within the accepted range (7999 is refused in the action table), so the value is
    // sent and the label gets its "Success".
    Set(d, 1883, 1885, L"9000");
    EXPECT_EQ(Text(d, 1884), L"Success");
    HDC dc = GetDC(d);
    const DLGPROC jasper = FindDialogProcedure(14)->procedure;
    // A marker colour: if the procedure set a colour of its own, the comparison after the call
    // would find a different one.
    SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_EQ(jasper(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(d, 1884))), 0);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    ReleaseDC(d, dc);
    // Effect, flash, focus mode, focus marker, both regions and orientation, followed by two
    // controls that are sent as bare commands. None of them touches the label.
    for (int id : {1837, 1387, 1035, 1601, 1584, 1589, 1880, 1891, 1411}) {
        SetDlgItemTextW(d, 1884, L"Success");
        if (id == 1891 || id == 1411) Command(d, id, BN_CLICKED);
        else Click(d, id);
        EXPECT_EQ(Text(d, 1884), L"Success") << id;
    }
    // The de-noise and Q-factor trackbars keep the text, unlike the frame-rate trackbar further
    // down.
    const int bars[] = {1599, 1595};
    for (int bar : bars) {
        SetDlgItemTextW(d, 1884, L"Success");
        const int p[] = {12};
        Drag(d, bar, p, 1);
        EXPECT_EQ(Text(d, 1884), L"Success") << bar;
    }
    // Scene Normal, face Enable, smile Enable and face embed, taken from the groups that empty the
    // label.
    for (int id : {1834, 1875, 1867, 1877}) {
        SetDlgItemTextW(d, 1884, L"Success");
        Click(d, id);
        EXPECT_EQ(Text(d, 1884), L"") << id;
    }
    SetDlgItemTextW(d, 1884, L"Success");
    const int p[] = {30};
    Drag(d, 1887, p, 1);
    EXPECT_EQ(Text(d, 1884), L"");
    // Agate's status label keeps its colours.
    d = OpenMember(kMembers[0]);
    dc = GetDC(d);
    // The counterpart to Jasper's 0: Agate's procedure returns a brush of its own and sets the
    // text colour itself.
    EXPECT_NE(FindDialogProcedure(10)->procedure(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(GetDlgItem(d, 1822))), 0);
    EXPECT_EQ(GetTextColor(dc), kStatusRed);
    ReleaseDC(d, dc);
}

// Each setting's radios as the user clicks them: a choice of one setting leaves another setting's
// choice checked, and the second choice of a setting clears its first. Beryl: scene and exposure
// region, effect and iHDR; Jasper: scene and focus region; Wulfenite: Wake On Motion; Fluorite:
// stream mode and flash.
TEST_F(CameraFeatureDialogs, ClickingAChoiceClearsOnlyItsOwnSetting) {
    // The last member is false only for Wake On Motion, where both radios belong to one setting.
    // In the other rows the two radios belong to different settings, so both have to end up
    // checked.
    const struct {
        int type;
        const char* what;
        int first, second;
        bool firstStaysChecked;
    } cases[] = {
        {13, "Beryl: scene Normal, then exposure ROI Full", 1717, 1639, true},
        {13, "Beryl: effect Normal, then iHDR Off", 1719, 1649, true},
        {14, "Jasper: scene Normal, then focus ROI Centered", 1834, 1584, true},
        {45, "Fluorite: stream Master, then flash OFF", 1381, 1952, true},
        {49, "Wulfenite: Wake On Motion ON, then OFF", 1381, 1387, false},
    };
    for (const auto& c : cases) {
        // Drops all read answers as well, so the dialogs open without a radio checked by the
        // reader and the states below come from the clicks alone.
        ostrel_fakes::Reset();
        // Covers both clicks of all five rows at once; answers for models other than the one open
        // are simply not used.
        for (const char* set : {"SetSceneModeBeryl", "SetExpRoiModeBeryl", "SetSpecialEffectsBeryl", "SetHDRModeBeryl",
                                "SetSceneModeJasper", "SetAFRoiModeJasper", "SetStreamMode_Fluorite",
                                "SetFlash_Fluorite", "SetWakeOnMotionWulfenite"})
            ostrel_fakes::Serve(set, 1);
        HWND d = OpenType(c.type);
        ASSERT_TRUE(d) << c.what;
        Click(d, c.first);
        // Without this, a first radio that never became checked would satisfy the Wake On Motion
        // row, which expects it to be off at the end.
        ASSERT_TRUE(Checked(d, c.first)) << c.what;
        Click(d, c.second);
        EXPECT_TRUE(Checked(d, c.second)) << c.what;
        EXPECT_EQ(Checked(d, c.first), c.firstStaysChecked) << c.what;
    }
}

// A reported exposure-region mode 0 clears both radios where the camera's export defines mode 0
// (Beryl); where it does not (Kyanite), mode 0 matches no choice and the radios stay as they were.
TEST_F(CameraFeatureDialogs, RegionModeZeroClearsOnlyWhereItIsDefined) {
    // Full, manual and restore are the control ids of the model's two region radios and its
    // restore button; cleared tells whether mode 0 has to take the check away.
    const struct {
        int type;
        std::string model;
        int full, manual, restore;
        bool cleared;
    } cases[] = {{13, "Beryl", 1639, 1640, 1656, true}, {12, "Kyanite", 1729, 1730, 1774, false}};
    for (const auto& c : cases) {
        ostrel_fakes::Reset();
        // Starts with mode 1, Full, so that there is a check for mode 0 to clear or to leave.
        ostrel_fakes::Serve("GetExpRoiMode" + c.model, 1, {1, 0, 0, 1});
        ostrel_fakes::Serve("RestoreDefault" + c.model, 1);
        HWND d = OpenType(c.type);
        ASSERT_TRUE(d) << c.model;
        ASSERT_TRUE(Checked(d, c.full)) << c.model;
        ostrel_fakes::Serve("GetExpRoiMode" + c.model, 1, {0, 0, 0, 1});
        // The restore makes the open dialog read the camera again. A new opening could not tell
        // the two behaviours apart, since its radios would start unchecked either way.
        Command(d, c.restore, BN_CLICKED);
        // Confirms that the button really triggered the restore; otherwise Kyanite's unchanged
        // radio would pass although nothing had been read.
        ASSERT_EQ(ostrel_fakes::Calls("RestoreDefault" + c.model).size(), 1u) << c.model;
        // After the second read Beryl's Full radio has to be empty and Kyanite's still checked,
        // although both cameras gave the same answer.
        EXPECT_EQ(Checked(d, c.full), !c.cleared) << c.model;
        EXPECT_FALSE(Checked(d, c.manual)) << c.model;
    }
}

}  // namespace
