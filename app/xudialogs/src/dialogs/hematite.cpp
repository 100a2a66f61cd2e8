// The Hematite camera's one-offs: besides the preset lists and lock boxes it shares with Halite,
// its focus-mode radios refresh the AE lock, and "AF OFF" switches between the manual lens list
// and the auto-focus controls, then reads the focus state back.
#include <windows.h>

#include <initializer_list>

#include "hidctl.h"
#include "preset_lists.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

constexpr int kAwbList = IDC_CBO_Vantor_Hematite_AWB_PRESET_MODE;
constexpr int kAeList = IDC_CBO_Vantor_Hematite_AE_MODE;
constexpr int kAeLock = IDC_CHECK_Vantor_Hematite_AE_LOCK;
constexpr int kContinuous = IDC_RDO_Vantor_Hematite_FOCUS_MODE_CONTINUE;
constexpr int kOneShot = IDC_RDO_Vantor_Hematite_FOCUS_MODE_ONE_SHOT;
constexpr int kScanRange = IDC_CBO_Vantor_Hematite_CAF_SCAN_RANGE;
constexpr int kAfLock = IDC_CHECK_Vantor_Hematite_CAF_LOCK;
constexpr int kLensList = IDC_CBO_Vantor_Hematite_MANUAL_FOCUS_POS;
constexpr int kAfOffBox = IDC_CHECK_Vantor_Hematite_MANUAL_FOCUS_POS_AF_OFF;
constexpr int kCloudy = 0;
constexpr int kCentreWeighted = 1;
// Only bit 0 of the reported value counts as the lock: ReflectLock turns 3 into locked (3 & 1 =
// 1), but 2 into unlocked (2 & 1 = 0).
constexpr uint32_t kAfLockBit = 1;

enum FocusMode : uint32_t { kAfOff = 0, kOneShotMode = 1, kContinuousMode = 6 };

void Enable(HWND dialog, int control, bool on) { EnableWindow(GetDlgItem(dialog, control), on ? TRUE : FALSE); }
void Check(HWND dialog, int control, bool on) { SetMark(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }

// A code other than 0, 1 or 6 leaves the controls as they were. Mode 0 marks the Continuous radio
// as well as the AF OFF box, so one radio stays marked while focus is manual. Greying the radios,
// scan range and lock box is left to ShowAutoFocusOff.
void ShowFocusMode(HWND dialog, uint32_t mode) {
    if (mode != kAfOff && mode != kOneShotMode && mode != kContinuousMode) return;
    Check(dialog, kContinuous, mode != kOneShotMode);
    Check(dialog, kOneShot, mode == kOneShotMode);
    Check(dialog, kAfOffBox, mode == kAfOff);
    Enable(dialog, kLensList, mode == kAfOff);
}

// Auto focus off (0): the manual lens list; otherwise the auto-focus controls.
void ShowAutoFocusOff(HWND dialog, uint32_t value) {
    const bool off = value == 0;
    Check(dialog, kAfOffBox, off);
    Enable(dialog, kLensList, off);
    for (int control : {kScanRange, kAfLock, kContinuous, kOneShot}) Enable(dialog, control, !off);
}

bool ReflectFocusMode(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    ShowFocusMode(dialog, values[0]);
    return true;
}

bool OnFocusMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    // A radio that is not checked sends nothing, so a switch of mode sends only the newly chosen
    // one.
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    ClearStatusFor(spec, dialog, f);
    SendFeatureValue(spec, f, id == kOneShot ? kOneShotMode : kContinuousMode);
    // The camera may drop the exposure lock with the focus mode.
    unsigned char lock = 0;
    // When this read fails, the lock box and the metering list keep their present state; the focus
    // mode has already been sent.
    if (!GetAELockStatusHematite(&lock)) {
        DebugMessage(1, L"GetAELockStatusHematite failed\r\n");
        return true;
    }
    Check(dialog, kAeLock, lock != 0);
    // Same rule as in ReflectLock: the list is usable only while exposure is unlocked.
    Enable(dialog, kAeList, lock == 0);
    return true;
}

bool ReflectAutoFocusOff(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    ShowAutoFocusOff(dialog, values[0]);
    return true;
}

bool OnAutoFocusOff(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const bool off = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    ClearStatusFor(spec, dialog, f);
    // Clearing the box sends 6, so auto focus resumes as continuous even if One Shot was marked
    // before.
    SendFeatureValue(spec, f, off ? kAfOff : kContinuousMode);
    // The controls follow the box at once, whatever the send returned; this state remains if both
    // reads below fail.
    Enable(dialog, kLensList, off);
    for (int control : {kScanRange, kAfLock, kContinuous, kOneShot}) Enable(dialog, control, !off);
    unsigned char value = 0;
    // The order of the two reads matters, as both set the AF OFF box and the lens list and the
    // later one wins. With mode 6 and then an auto-focus value of 0, the box is first cleared and
    // the list greyed, then the box is checked and the list enabled.
    if (GetAutoFocusHematite(&value)) ShowFocusMode(dialog, value);
    else DebugMessage(1, L"GetAutoFocusHematite failed\r\n");
    if (GetAutoFocusOFFHematite(&value)) ShowAutoFocusOff(dialog, value);
    else DebugMessage(1, L"GetAutoFocusOFFHematite failed\r\n");
    return true;
}

}  // namespace

extern const FeatureBehaviour kHematiteAwbPreset = {nullptr, preset::ReflectWithFallback<kCloudy>, nullptr, nullptr};
// The fallback is a list position, not a camera code: a code missing from the choices selects
// entry 1.
extern const FeatureBehaviour kHematiteAeMetering = {nullptr, preset::ReflectWithFallback<kCentreWeighted>, nullptr, nullptr};
extern const FeatureBehaviour kHematiteAwbLock = {nullptr, preset::ReflectLock<kAwbList>, preset::OnLock<kAwbList>, nullptr};
extern const FeatureBehaviour kHematiteAeLock = {nullptr, preset::ReflectLock<kAeList>, preset::OnLock<kAeList>, nullptr};
// The mask applies only to what the camera reports; OnLock still sends a plain 1 or 0.
extern const FeatureBehaviour kHematiteAfLock = {nullptr, preset::ReflectLock<kScanRange, kAfLockBit>,
                                                 preset::OnLock<kScanRange>, nullptr};
extern const FeatureBehaviour kHematiteFocusMode = {nullptr, ReflectFocusMode, OnFocusMode, nullptr};
extern const FeatureBehaviour kHematiteAutoFocusOff = {nullptr, ReflectAutoFocusOff, OnAutoFocusOff, nullptr};

void ShowIspFirmwareVersionHematite(HWND) { GetISPFirmwareVersion(); }

}  // namespace xudialogs
