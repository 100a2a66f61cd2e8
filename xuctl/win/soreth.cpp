// Soreth camera (Dovran module): one-byte controls, the auto-focus window and firmware records,
// and the walk that restores every control's default.
#include <cstring>

#include "internal.h"
#include "layout.h"
#include "xuctl.h"

namespace xuctl {
namespace {

// This control is a whole record rather than one byte, so it has no row in the setter table and
// needs its own branch in the restore walk.
constexpr ULONG kAfWindowSelector = 3;
constexpr ULONG kFirmwareSelector = 16;

// Sends the low byte of the value: 256 goes out as 0 and -1 as 255. There is no range check here;
// a caller can get the limits from GetVideoControlRange.
bool SetOneByte(const wchar_t* name, ULONG selector, int value) {
    const uint8_t cell = static_cast<uint8_t>(value & 0xFF);
    return SetControl(name, Unit::Soreth, selector, &cell, 1);
}

// The name is that of the calling export, so a failure is traced under the function the
// application called.
bool ReadAfWindow(const wchar_t* name, AfWindowRecord* record) {
    return GetControl(name, Unit::Soreth, kAfWindowSelector, record->data(), kAfWindowRecordSize);
}

bool WriteAfWindow(const wchar_t* name, const AfWindowRecord& record) {
    return SetControl(name, Unit::Soreth, kAfWindowSelector, record.data(), kAfWindowRecordSize);
}

// Reads the record, changes it and writes it back. Starting from the camera's own record keeps the
// fields that centring does not touch; a failed read therefore prevents the write.
bool CentreAfWindow(const wchar_t* name) {
    AfWindowRecord record{};
    if (!ReadAfWindow(name, &record)) return false;
    WriteCentredAfWindow(&record);
    return WriteAfWindow(name, record);
}

// The controls the restore walk visits, in the camera's order.
struct DefaultControl {
    ULONG selector;
    // Used in trace lines only; the selector alone decides what is restored.
    const wchar_t* name;
};
// The walk follows the order of this table, so moving a row changes the sequence the camera sees.
// It holds the eleven one-byte setter controls and the auto-focus window, selector 3.
const DefaultControl kRestoreOrder[] = {
    {15, L"CX3_UVC_XU_VC_LED_CONTROL"},
    {5, L"CX3_UVC_XU_VC_AE_LOCK_CONTROL"},
    {13, L"CX3_UVC_XU_VC_AWB_PRESET_CONTROL"},
    {11, L"CX3_UVC_XU_VC_FOCUS_LENS_POSITION_CONTROL"},
    {9, L"CX3_UVC_XU_VC_AWB_LOCK_CONTROL"},
    {7, L"CX3_UVC_XU_VC_FLICKER_CONTROL"},
    {6, L"CX3_UVC_XU_VC_JPEG_Q_CONTROL"},
    {12, L"CX3_UVC_XU_VC_AF_SINGLE_CONTROL"},
    {10, L"CX3_UVC_XU_VC_CAF_SCAN_RANGE_CONTROL"},
    {3, L"CX3_UVC_XU_VC_AF_ROI_CONTROL"},
    {8, L"CX3_UVC_XU_VC_AE_METERING_MODE_CONTROL"},
    {14, L"CX3_UVC_XU_VC_CAF_LOCK_CONTROL"},
};

}  // namespace
}  // namespace xuctl

using namespace xuctl;

// One-byte setters: the value's low byte as a one-byte SET on the control's selector.
#define XUCTL_SORETH_SETTERS(X)       \
    X(SetLedFlashValue, 15)           \
    X(SetAutoExpLock, 5)              \
    X(SetJPEGQValue, 6)               \
    X(SetFlickerMode, 7)              \
    X(SetAEMeteringMode, 8)           \
    X(SetAWBLock, 9)                  \
    X(SetCAFScanRange, 10)            \
    X(SetManualFocusPosition, 11)     \
    X(SetAutoFocusMode, 12)           \
    X(SetAWBPresetMode, 13)           \
    X(SetAFROICAFLockMode, 14)

// The name parameter serves twice, as the exported function and as the wide text in its trace
// lines, so the two cannot drift apart.
#define XUCTL_DEFINE_SORETH_SETTER(name, selector)                   \
    extern "C" int __cdecl name(int value) {                          \
        try {                                                         \
            return SetOneByte(XUCTL_WNAME(name), selector, value) ? 1 : 0;    \
        } catch (...) {                                               \
            return 0;                                                 \
        }                                                             \
    }
// The row for selector 15, for example, gives SetLedFlashValue, where a value of 1 sends the
// single byte 1 on that selector.
XUCTL_SORETH_SETTERS(XUCTL_DEFINE_SORETH_SETTER)
#undef XUCTL_DEFINE_SORETH_SETTER

extern "C" int __cdecl GetFirmwareVersion(BYTE record[41]) {
    try {
        if (record == nullptr) return 0;
        // The record is read into a local first, so a failed request leaves the caller's buffer as
        // it was. On success kSorethFirmwareRecordSize bytes are copied, and the caller must have
        // room for them.
        uint8_t local[kSorethFirmwareRecordSize] = {};
        if (!GetControl(L"GetFirmwareVersion", Unit::Soreth, kFirmwareSelector, local, sizeof(local))) return 0;
        memcpy(record, local, sizeof(local));
        return 1;
    } catch (...) {
        return 0;
    }
}

// The mode is one byte of the auto-focus window record, so the full record is read to get it.
extern "C" int __cdecl GetAutoFocusROIMode(BYTE* mode) {
    try {
        if (mode == nullptr) return 0;
        AfWindowRecord record{};
        if (!ReadAfWindow(L"GetAutoFocusROIMode", &record)) return 0;
        *mode = record[kAfWindowModeIndex];
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl SetAFROICenteredMode(void) {
    try {
        return CentreAfWindow(L"SetAFROICenteredMode") ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Sets a custom auto-focus window by reading the record, checking the window against the limits in
// that same record, then changing and writing it. A window outside the limits is refused before
// anything is sent.
extern "C" int __cdecl SetAFROICustomMode(WORD xmin, WORD xmax, WORD ymin, WORD ymax) {
    try {
        const wchar_t* name = L"SetAFROICustomMode";
        TraceMessageAlways(L"**************************click mode********************");
        TraceMessageAlways(L"xmin = %d xmax = %d ymin = %d Ymax = %d \r\n\n", xmin, xmax, ymin, ymax);
        AfWindowRecord record{};
        // This read supplies both the limits for the check and the base for the write, so it has
        // to come first.
        if (!ReadAfWindow(name, &record)) return 0;
        const AfWindowLimits limits = ReadAfWindowLimits(record);
        if (!AfWindowInside(limits, xmin, xmax, ymin, ymax)) {
            // The camera would not take it: say so instead of claiming the window was set.
            TraceMessageAlways(L"SetAFROICustomMode :: window outside the limits %d %d %d %d\n",
                               limits.lowestHorizontal, limits.highestHorizontal, limits.lowestVertical,
                               limits.highestVertical);
            return 0;
        }
        // Only the record in memory changes here; the camera sees the window with the write that
        // follows.
        WriteCustomAfWindow(&record, xmin, xmax, ymin, ymax);
        if (!WriteAfWindow(name, record)) return 0;
        AfWindowRecord readBack{};
        // The read-back is for the trace only. Its failure does not change the answer, which is 1
        // once the write succeeded, and the mode in the trace counts only when the first number is
        // 1.
        const bool readBackOk = ReadAfWindow(name, &readBack);
        TraceMessageAlways(L"SetAFROICustomMode :: read back %d mode %d\n", readBackOk ? 1 : 0,
                           readBack[kAfWindowModeIndex]);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Visits each control of kRestoreOrder, asks the camera for its default and writes that back. One
// failure does not stop the walk: the remaining controls are still tried, and the answer is 1 only
// if none failed.
extern "C" int __cdecl RestoreDefaultValueDovran(void) {
    bool allRestored = true;
    for (const DefaultControl& control : kRestoreOrder) {
        // The try block sits inside the loop so that an exception costs one control and not the
        // rest of the walk.
        try {
            BYTE value = 0;
            if (GetVideoControlDefault(static_cast<int>(control.selector), &value) == 0) {
                TraceMessageAlways(L"RestoreDefaultValueDovran :: GetVideoControlDefault for %s Failed\n", control.name);
                allRestored = false;
                // Without a default there is nothing to write, so this control keeps its current
                // setting.
                continue;
            }
            TraceMessageAlways(L"RestoreDefaultValueDovran :: GetVideoControlDefault for %s Succeeded value = %d\n",
                               control.name, value);
            bool restored = true;
            // For the window control the default is a mode, not a value to store, so it is applied
            // through the record functions instead of a one-byte SET.
            if (control.selector == kAfWindowSelector) {
                if (value == kAfWindowCentred) {
                    restored = CentreAfWindow(L"RestoreDefaultValueDovran");
                } else if (value == kAfWindowCustom) {
                    // The custom branch passes a window of four zeros, which goes through the same
                    // limit check as a caller's window; a refusal there counts as a failed
                    // restore.
                    restored = SetAFROICustomMode(0, 0, 0, 0) == 1;
                }
            } else {
                // The other controls take the default byte as it is: a default of 3 for selector 7
                // is sent as the single byte 3 on selector 7.
                restored = SetOneByte(L"RestoreDefaultValueDovran", control.selector, value);
            }
            if (!restored) {
                TraceMessageAlways(L"RestoreDefaultValueDovran :: Setting the default of %s Failed\n", control.name);
                allRestored = false;
            }
        } catch (...) {
            allRestored = false;
        }
    }
    // A 0 does not mean that nothing changed: controls that succeeded before or after the failed
    // one keep their restored defaults. The trace lines name the controls whose requests failed.
    return allRestored ? 1 : 0;
}
