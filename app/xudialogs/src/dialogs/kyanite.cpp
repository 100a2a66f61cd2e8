// The Kyanite family (Kyanite, Tourmaline, Lazurite) on one template. Their smile detection differs
// per camera: Kyanite's takes (enable, embed); the other two take four bytes (enable, second, embed,
// fourth), where the second and fourth belong to the camera and go back as it last reported them.
// Tourmaline's firmware box also shows the version of the camera's microcontroller.
#include <windows.h>

#include <cwchar>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {

struct SmileTraits {
    bool fourBytes;     // (enable, second, embed, fourth) rather than (enable, embed)
    bool readOnEnable;  // Enable reads the camera's state first and sends only when that succeeds
    bool clearOnSwitch;  // Enable and Disable empty the status label
};
constexpr SmileTraits kKyaniteTraits = {false, true, false};
constexpr SmileTraits kTourmalineTraits = {true, false, true};
constexpr SmileTraits kLazuriteTraits = {true, true, false};

// Controls of the smile group: Enable, Disable, Embed Data.
enum { kEnable = 0, kDisable = 1, kEmbed = 2 };

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Sends (state, embed) with the camera's own bytes from the last read (0 when none was read).
void SendSmile(const DialogSpec& spec, const FeatureSpec& f, const SmileTraits& t, uint32_t state, uint32_t embed,
               const uint32_t* read) {
    uint32_t values[4] = {state, embed, 0, 0};
    if (t.fourBytes) {
        values[1] = read ? read[1] : 0;
        values[2] = embed;
        values[3] = read ? read[3] : 0;
    }
    SendFeature(spec, f, values);
}

bool ReadState(const FeatureSpec& f, uint32_t* values) {
    if (f.get && f.get(values)) return true;
    DebugMessage(1, L"%s failed\r\n", f.getName ? f.getName : L"GetSmileDetectionState");
    return false;
}

bool Reflect(const SmileTraits& t, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const uint32_t state = values[0];
    const uint32_t embed = t.fourBytes ? values[2] : values[1];
    if (state > 1) return true;
    SetMark(dialog, f.controls[kEnable], state == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetMark(dialog, f.controls[kDisable], state == 0 ? BST_CHECKED : BST_UNCHECKED);
    SetMark(dialog, f.controls[kEmbed], embed ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, f.controls[kEmbed]), state == 1 ? TRUE : FALSE);
    return true;
}

bool Command(const SmileTraits& t, const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id) {
    const uint32_t embed = IsChecked(dialog, f.controls[kEmbed]) ? 1 : 0;
    uint32_t read[4] = {};
    if (id == f.controls[kEnable] || id == f.controls[kDisable]) {
        if (!IsChecked(dialog, id)) return true;
        const bool enable = id == f.controls[kEnable];
        if (t.clearOnSwitch) ClearStatusFor(spec, dialog, f);
        EnableWindow(GetDlgItem(dialog, f.controls[kEmbed]), enable ? TRUE : FALSE);
        if (!enable) SendSmile(spec, f, t, 0, embed, nullptr);
        else if (!t.readOnEnable) SendSmile(spec, f, t, 1, embed, nullptr);
        else if (ReadState(f, read)) SendSmile(spec, f, t, 1, embed, read);
    } else if (id == f.controls[kEmbed]) {
        if (!ReadState(f, read)) return true;
        SendSmile(spec, f, t, 1, embed, read);
        if (embed && f.notice) Prompts().ShowMessage(dialog, f.notice, kAppTitle, MB_OK);
    }
    return true;
}

template <const SmileTraits& T>
bool ReflectSmile(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    return Reflect(T, dialog, f, values);
}

template <const SmileTraits& T>
bool OnSmile(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    return Command(T, spec, dialog, f, id);
}

}  // namespace

extern const FeatureBehaviour kKyaniteSmile = {nullptr, ReflectSmile<kKyaniteTraits>, OnSmile<kKyaniteTraits>, nullptr};
extern const FeatureBehaviour kTourmalineSmile = {nullptr, ReflectSmile<kTourmalineTraits>, OnSmile<kTourmalineTraits>,
                                                  nullptr};
extern const FeatureBehaviour kLazuriteSmile = {nullptr, ReflectSmile<kLazuriteTraits>, OnSmile<kLazuriteTraits>, nullptr};

// The firmware box with the microcontroller's version; the serial number alone when that version
// starts with "0", and the upgrade hint when the camera has no serial. Nothing when the read fails.
void TourmalineFirmwareVersion(HWND dialog) {
    uint8_t major = 0, minor = 0;
    uint16_t third = 0, fourth = 0;
    if (!ReadFirmwareVersion(&major, &minor, &third, &fourth)) {
        DebugMessage(1, L"ReadFirmwareVersion failed\r\n");
        return;
    }
    wchar_t mcu[260] = {};
    if (!ReadMCUFirmwareVersion(mcu)) DebugMessage(1, L"ReadMCUFirmwareVersion failed\r\n");
    mcu[259] = L'\0';
    SetDlgItemTextW(dialog, IDC_STATIC_Kyanite_EXPOSURE_COMP_STATUS, L"");
    wchar_t serial[260] = {};
    Host().GetSerialText(serial, 260);
    wchar_t text[1024];
    if (wcscmp(serial, L"00") == 0 || mcu[0] == L'0') {
        FormatFirmwareText(text, 1024, major, minor, third, fourth, serial);
    } else {
        _snwprintf_s(text, 1024, _TRUNCATE,
                     L"   Firmware Version = %d.%d.%d.%d\n  MCU Firmware Version = %s\n       Serial Number = %s", major,
                     minor, third, fourth, mcu, serial);
    }
    Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK);
}

}  // namespace xudialogs
