// Prehnite and Rhyolite cameras: firmware versions, reset commands and the Rhyolite state.
#include <array>

#include "internal.h"
#include "layout.h"
#include "xuctl.h"

using namespace xuctl;

namespace {

// The selectors are numbered per unit, so 1 and 3 here have nothing to do with the same numbers on
// other units; each must be used with its own Unit value.
constexpr ULONG kPrehniteFirmwareSelector = 1;
constexpr ULONG kPrehniteResetSelector = 3;
constexpr ULONG kRhyoliteFirmwareSelector = 19;
constexpr ULONG kRhyoliteResetSelector = 20;
constexpr ULONG kRhyoliteStateSelector = 21;
constexpr uint32_t kPrehniteResetSettleMs = 5000;  // the camera re-enumerates after a reset

}  // namespace

// Reads a 4-byte record in one GET and splits it into three outputs. All three pointers are
// required, and none is written unless the read succeeded.
extern "C" int __cdecl GetFirmwareVersionPrehnite(BYTE* major, BYTE* minor, WORD* build) {
    try {
        if (major == nullptr || minor == nullptr || build == nullptr) return 0;
        // The array's size is also the request length, so resizing the record changes what is
        // asked of the camera.
        std::array<uint8_t, 4> record{};
        if (!GetControl(L"GetFirmwareVersionPrehnite", Unit::Prehnite, kPrehniteFirmwareSelector, record.data(),
                        static_cast<ULONG>(record.size()))) {
            return 0;
        }
        const FirmwareVersion version = DecodePrehniteFirmware(record);
        *major = version.major;
        *minor = version.minor;
        *build = version.build;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Sends a one-byte reset command and then blocks the calling thread for 5000 ms, so it should not
// be called from a thread that must stay responsive.
extern "C" int __cdecl ResetDevicePrehnite(void) {
    try {
        const uint8_t command = 1;
        if (!SetControl(L"ResetDevicePrehnite", Unit::Prehnite, kPrehniteResetSelector, &command, 1)) return 0;
        // Reached only when the command was accepted; a failed reset returns at once. The wait
        // runs on CurrentClock, so a test can replace it with SetClock.
        CurrentClock().SleepMs(kPrehniteResetSettleMs);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Same pattern as the Prehnite version, but with an 8-byte record and a fourth output that
// DecodeRhyoliteFirmware fills from it.
extern "C" int __cdecl GetFirmwareVersionRhyolite(BYTE* major, BYTE* minor, WORD* build, DWORD* extra) {
    try {
        if (major == nullptr || minor == nullptr || build == nullptr || extra == nullptr) return 0;
        std::array<uint8_t, 8> record{};
        if (!GetControl(L"GetFirmwareVersionRhyolite", Unit::Rhyolite, kRhyoliteFirmwareSelector, record.data(),
                        static_cast<ULONG>(record.size()))) {
            return 0;
        }
        const FirmwareVersion version = DecodeRhyoliteFirmware(record);
        *major = version.major;
        *minor = version.minor;
        *build = version.build;
        *extra = version.extra;
        return 1;
    } catch (...) {
        return 0;
    }
}

// The state is the first byte of an 8-byte record. The whole record is requested, and the other
// seven bytes are dropped.
extern "C" int __cdecl GetRhyoliteDeviceState(BYTE* state) {
    try {
        if (state == nullptr) return 0;
        std::array<uint8_t, 8> record{};
        if (!GetControl(L"GetRhyoliteDeviceState", Unit::Rhyolite, kRhyoliteStateSelector, record.data(),
                        static_cast<ULONG>(record.size()))) {
            return 0;
        }
        *state = record[0];
        return 1;
    } catch (...) {
        return 0;
    }
}

// Sends a two-byte reset command and returns without waiting, unlike ResetDevicePrehnite; a caller
// that goes on using the camera has to allow for the restart itself.
extern "C" int __cdecl ResetDeviceRhyolite(void) {
    try {
        TraceMessageAlways(L"ResetRhyolite_USB... \n");
        const uint8_t command[2] = {0x04, 0x32};
        // The answer only tells whether the request succeeded, not whether the reset has finished.
        return SetControl(L"ResetRhyolite_USB", Unit::Rhyolite, kRhyoliteResetSelector, command, 2) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
