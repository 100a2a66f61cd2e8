// Marcasite and Cinnabar cameras: the register protocol of their shared extension unit
// (EEPROM, sensor registers, key and output registers) and the features built on it.
#include <cstring>

#include "internal.h"
#include "layout.h"
#include "xuctl.h"

namespace xuctl {
namespace {

// This selector carries several kinds of packet: key status reads and clears, the output register,
// and the first half of SensorModeSelection. The packet's content tells them apart.
constexpr ULONG kKeySelector = 4;
constexpr ULONG kEepromSelector = 5;
// Sensor packets have their own size, kSensorPacketSize, while the selectors above take packets of
// kRegisterPacketSize.
constexpr ULONG kSensorSelector = 16;

constexpr uint16_t kRegSensorIdHigh = 0x300A;
constexpr uint16_t kRegSensorIdLow = 0x300B;
// A write to this register starts a focus command, so whatever the command needs must already be
// in the other registers.
constexpr uint16_t kRegFocusCommand = 0x3022;
// Set to 1 before each focus command and expected to read 0 afterwards; see Acknowledged.
constexpr uint16_t kRegAcknowledge = 0x3023;
// Written as 0 by SetManualFocusPositionOf, because positions are handled as a single byte held in
// kRegPosition.
constexpr uint16_t kRegPositionHigh = 0x3027;
constexpr uint16_t kRegPosition = 0x3028;
constexpr uint16_t kRegFocusStatus = 0x3029;
constexpr uint8_t kCommandApplyPosition = 0x1A;
constexpr uint8_t kCommandFetchPosition = 0x1B;
// ControlGPOOf refuses every other pin number.
constexpr int kOutputPin = 8;

// The two cameras share every body; they differ in names and in a few rules.
struct Camera {
    // Appended to the function name in trace lines, so GetSensorID is logged as
    // GetSensorIDMarcasite or GetSensorIDCinnabar.
    const wchar_t* name;          // "Marcasite" or "Cinnabar"
    uint16_t firmwareFirst;       // first EEPROM byte of the firmware version
    // Must not exceed 6, the size of the local array in GetFirmwareVersionOf, and must match the
    // array length in the camera's export.
    size_t firmwareBytes;
    uint32_t focusRetryPauseMs;   // pause between focus-status readings of 0
    // Checked before the key status is cleared, so such a call leaves the register alone.
    bool zeroKeyStatusFails;      // Marcasite: a key status of 0 answers 0
};
// The firmware version occupies EEPROM bytes 150 to 153.
const Camera kMarcasite = {L"Marcasite", 150, 4, 0, true};
// The firmware version occupies EEPROM bytes 148 to 153, two more in front of the range Marcasite
// uses.
const Camera kCinnabar = {L"Cinnabar", 148, 6, 500, false};

// Reads one EEPROM byte in two steps: a SET names the address, then a GET on the same selector
// collects the reply. Another request on this selector between the two could change what the GET
// returns, so the pair must stay together.
bool RegReadEEPROM(uint16_t address, uint8_t* out) {
    RegisterPacket packet = EepromReadPacket(address);
    if (!SetControl(L"RegReadEEPROM", Unit::Sodalite, kEepromSelector, packet.data(), kRegisterPacketSize)) return false;
    // The reply has a packet of its own, and the output is written only after the GET succeeded.
    RegisterPacket reply{};
    if (!GetControl(L"RegReadEEPROM", Unit::Sodalite, kEepromSelector, reply.data(), kRegisterPacketSize)) return false;
    *out = reply[kRegisterValueIndex];
    return true;
}

// A failed read is reported as such: an acknowledge register that could not be read has not
// acknowledged anything.
bool ReadSensorReg(uint16_t address, uint8_t* value) {
    // A read has the same packet form as a write; the value is unused and sent as 0.
    SensorPacket request = SensorRegisterPacket(kSensorRead, address, 0);
    if (!SetControl(L"ReadSensorReg", Unit::Sodalite, kSensorSelector, request.data(), kSensorPacketSize)) return false;
    SensorPacket reply{};
    // This GET answers the address sent just before it, so the two requests must not be separated
    // or swapped.
    if (!GetControl(L"ReadSensorReg", Unit::Sodalite, kSensorSelector, reply.data(), kSensorPacketSize)) return false;
    *value = reply[kSensorValueIndex];
    return true;
}

// True means that the SET request succeeded. The register is not read back; the focus commands
// check the outcome through the acknowledge register instead.
bool WriteSensorReg(uint16_t address, uint8_t value) {
    SensorPacket request = SensorRegisterPacket(kSensorWrite, address, value);
    return SetControl(L"WriteSensorReg", Unit::Sodalite, kSensorSelector, request.data(), kSensorPacketSize);
}

// Despite its name this sends data: it is a SET of the given bytes. SensorModeSelection uses it
// for both of its packets.
bool GetControlValue(ULONG selector, ULONG length, const uint8_t* data) {
    return SetControl(L"GetControlValue", Unit::Sodalite, selector, data, length);
}

// Reads the key status by SET and GET, like the EEPROM read but on the key selector. Reading does
// not clear the bits here; GetGPIStatusOf does that as a separate step.
bool ReadKeyStatusReg(uint8_t* status) {
    RegisterPacket request = KeyStatusReadPacket();
    if (!SetControl(L"ReadKeyStatusReg", Unit::Sodalite, kKeySelector, request.data(), kRegisterPacketSize)) {
        return false;
    }
    RegisterPacket reply{};
    if (!GetControl(L"ReadKeyStatusReg", Unit::Sodalite, kKeySelector, reply.data(), kRegisterPacketSize)) return false;
    TraceMessageAlways(L"ReadKeyStatusReg :: Returning the third buffer = %x\n", reply[kRegisterValueIndex]);
    *status = reply[kRegisterValueIndex];
    return true;
}

// Clears the given status bits, then performs a complete read whose reply is thrown away. All
// three requests must succeed for true, so false can also mean that the clear went out and only
// the read after it failed.
bool ClearKeyStatusReg(uint8_t bits) {
    RegisterPacket clear = KeyStatusClearPacket(bits);
    if (!SetControl(L"ClearKeyStatusReg", Unit::Sodalite, kKeySelector, clear.data(), kRegisterPacketSize)) return false;
    RegisterPacket read = KeyStatusReadPacket();
    if (!SetControl(L"ClearKeyStatusReg", Unit::Sodalite, kKeySelector, read.data(), kRegisterPacketSize)) return false;
    RegisterPacket discarded{};
    return GetControl(L"ClearKeyStatusReg", Unit::Sodalite, kKeySelector, discarded.data(), kRegisterPacketSize);
}

// Writes the whole output register value in one SET on the key selector, with no read of the
// earlier state.
bool WriteGPOReg(uint8_t value) {
    RegisterPacket packet = OutputRegisterPacket(value);
    return SetControl(L"WriteGPOReg", Unit::Sodalite, kKeySelector, packet.data(), kRegisterPacketSize);
}

// The acknowledge register reads 0 once the camera took the command.
bool Acknowledged() {
    uint8_t acknowledge = 0xFF;
    // The register is read once, without a retry. The callers set it to 1 before the command, so a
    // 0 left from an earlier command cannot pass for a new acknowledgement.
    return ReadSensorReg(kRegAcknowledge, &acknowledge) && acknowledge == 0;
}

// Reads the version one EEPROM byte at a time. Each byte costs a SET and a GET, so Marcasite needs
// 8 requests and Cinnabar 12.
int GetFirmwareVersionOf(const Camera& camera, BYTE* out) {
    if (out == nullptr) return 0;
    uint8_t version[6] = {};
    // For Marcasite i runs from 0 to 3 and reads addresses 150, 151, 152 and 153. One failed byte
    // ends the call with the caller's buffer unchanged.
    for (size_t i = 0; i < camera.firmwareBytes; ++i) {
        if (!RegReadEEPROM(static_cast<uint16_t>(camera.firmwareFirst + i), &version[i])) return 0;
    }
    memcpy(out, version, camera.firmwareBytes);
    return 1;
}

// The ID is split over two sensor registers; both halves must be read before they are combined,
// and the output stays unchanged if either read fails.
int GetSensorIdOf(const Camera& camera, WORD* id) {
    if (id == nullptr) return 0;
    uint8_t high = 0;
    uint8_t low = 0;
    if (!ReadSensorReg(kRegSensorIdHigh, &high) || !ReadSensorReg(kRegSensorIdLow, &low)) {
        TraceMessageAlways(L"GetSensorID%s :: Unable to read the sensor ID\n", camera.name);
        return 0;
    }
    *id = CombineSensorId(high, low);
    TraceMessageAlways(L"GetSensorID%s :: SensorID - %d \n", camera.name, *id);
    return 1;
}

// Translates the mode into a focus command and sends it. It takes no Camera because both cameras
// use the same commands here.
int SetFocusModeOf(int mode) {
    const uint8_t command = FocusModeCommand(mode);
    // A command of 0 marks a mode without a command, so nothing is written to the sensor for it.
    if (command == 0) return 0;
    // The acknowledge register must be set to 1 before the command. In the other order the write
    // could overwrite the camera's 0, and Acknowledged would report a failure.
    if (!WriteSensorReg(kRegAcknowledge, 1) || !WriteSensorReg(kRegFocusCommand, command)) {
        TraceMessageAlways(L"Error in writing the sensor register:%x\n", command);
        return 0;
    }
    return Acknowledged() ? 1 : 0;
}

// The position is not read directly: the fetch command is sent first, and kRegPosition is read
// only once the camera has acknowledged it. Reading earlier could return an old position.
int GetManualFocusPositionOf(const Camera& camera, BYTE* position) {
    if (position == nullptr) return 0;
    if (!WriteSensorReg(kRegAcknowledge, 1)) {
        TraceMessageAlways(L"GetManualFocusPosition%s :: WriteSensorReg 1 Failed \n", camera.name);
        return 0;
    }
    if (!WriteSensorReg(kRegFocusCommand, kCommandFetchPosition)) {
        TraceMessageAlways(L"GetManualFocusPosition%s :: WriteSensorReg 2 Failed \n", camera.name);
        return 0;
    }
    // A command that was sent but not acknowledged answers 0 without a trace line, unlike the
    // failed writes above.
    if (!Acknowledged()) return 0;
    uint8_t value = 0;
    if (!ReadSensorReg(kRegPosition, &value)) return 0;
    *position = value;
    return 1;
}

int SetManualFocusPositionOf(const Camera& camera, int position) {
    // The position registers come first and the apply command last, since the command acts on what
    // they hold. The chain stops at the first failed write, so the command is never sent after an
    // incomplete position. Only the low byte is used: 300 is written as 44.
    const bool written = WriteSensorReg(kRegPositionHigh, 0) &&
                         WriteSensorReg(kRegPosition, static_cast<uint8_t>(position & 0xFF)) &&
                         WriteSensorReg(kRegAcknowledge, 1) && WriteSensorReg(kRegFocusCommand, kCommandApplyPosition);
    if (!written) {
        TraceMessageAlways(L"SetManualFocusPosition%s :: WriteSensorReg Failed \n", camera.name);
        return 0;
    }
    if (!Acknowledged()) return 0;
    TraceMessageAlways(L"SetManualFocusPosition%s Succeded... \n", camera.name);
    return 1;
}

// Polls the focus status register through PollFocusStatus, which gets the register read as a
// callback and the clock from CurrentClock, so a test clock can control the waits. The call can
// block while the polling lasts.
int GetFocusModeOf(const Camera& camera, BYTE* state) {
    if (state == nullptr) return 0;
    uint8_t result = 0;
    const FocusPollResult poll = PollFocusStatus(
        [](uint8_t* value) { return ReadSensorReg(kRegFocusStatus, value); }, CurrentClock(),
        camera.focusRetryPauseMs, &result);
    if (poll == FocusPollResult::ReadFailed) return 0;
    // Reaching the limit is not a failure: it is traced, the status obtained so far is stored, and
    // the call answers 1. A caller must look at the state, not only at the return value.
    if (poll == FocusPollResult::StillRunning) {
        TraceMessageAlways(L"GetFocusMode%s :: focus still running after %u ms\n", camera.name, kFocusPollLimitMs);
    }
    *state = result;
    return 1;
}

// Reads the key status, maps it for the caller and then clears the bits that were seen, so that
// the next call reports new events.
int GetGPIStatusOf(const Camera& camera, BYTE* keys) {
    if (keys == nullptr) return 0;
    uint8_t status = 0;
    if (!ReadKeyStatusReg(&status)) return 0;
    // With Marcasite a status of 0 ends here with keys unchanged; with Cinnabar it continues and
    // is mapped like any other status.
    if (status == 0 && camera.zeroKeyStatusFails) return 0;
    const uint8_t mapped = MapKeyStatus(status);
    // Bit 0 is left out of the clear request: a status of 0x05 clears 0x04. The result is not
    // checked, so the keys already read are still delivered when the clear fails.
    ClearKeyStatusReg(static_cast<uint8_t>(status & 0xFE));
    *keys = mapped;
    return 1;
}

// Only the low byte of level is compared: 1 writes 0x22 and anything else 0x20, two values that
// differ in bit 1 alone.
int ControlGPOOf(const Camera& camera, int pin, int level) {
    if (pin != kOutputPin) return 0;
    if (!WriteGPOReg(static_cast<uint8_t>(level) == 1 ? 0x22 : 0x20)) {
        TraceMessageAlways(L"ControlGPO%s :: WriteGPOReg Failed... ", camera.name);
        return 0;
    }
    return 1;
}

}  // namespace
}  // namespace xuctl

using namespace xuctl;

// Each export wraps its camera's body; a fault inside answers 0.
#define XUCTL_GUARDED(expression) \
    try {                         \
        return (expression);      \
    } catch (...) {               \
        return 0;                 \
    }

// The array length in the signature is not enforced by the language, as the parameter is a plain
// pointer; the caller must supply 4 writable bytes here and 6 for Cinnabar.
extern "C" int __cdecl GetFirmwareVersionMarcasite(BYTE version[4]) { XUCTL_GUARDED(GetFirmwareVersionOf(kMarcasite, version)) }
extern "C" int __cdecl GetFirmwareVersionCinnabar(BYTE version[6]) { XUCTL_GUARDED(GetFirmwareVersionOf(kCinnabar, version)) }
extern "C" int __cdecl GetSensorIDMarcasite(WORD* id) { XUCTL_GUARDED(GetSensorIdOf(kMarcasite, id)) }
extern "C" int __cdecl GetSensorIDCinnabar(WORD* id) { XUCTL_GUARDED(GetSensorIdOf(kCinnabar, id)) }
// Both focus mode exports run the same body with the same commands, so a change to SetFocusModeOf
// affects both cameras.
extern "C" int __cdecl SetFocusModeMarcasite(int mode) { XUCTL_GUARDED(SetFocusModeOf(mode)) }
extern "C" int __cdecl SetFocusModeCinnabar(int mode) { XUCTL_GUARDED(SetFocusModeOf(mode)) }
extern "C" int __cdecl GetManualFocusPositionMarcasite(BYTE* position) { XUCTL_GUARDED(GetManualFocusPositionOf(kMarcasite, position)) }
extern "C" int __cdecl GetManualFocusPositionCinnabar(BYTE* position) { XUCTL_GUARDED(GetManualFocusPositionOf(kCinnabar, position)) }
extern "C" int __cdecl SetManualFocusPositionMarcasite(int position) { XUCTL_GUARDED(SetManualFocusPositionOf(kMarcasite, position)) }
extern "C" int __cdecl SetManualFocusPositionCinnabar(int position) { XUCTL_GUARDED(SetManualFocusPositionOf(kCinnabar, position)) }
extern "C" int __cdecl GetFocusModeMarcasite(BYTE* state) { XUCTL_GUARDED(GetFocusModeOf(kMarcasite, state)) }
extern "C" int __cdecl GetFocusModeCinnabar(BYTE* state) { XUCTL_GUARDED(GetFocusModeOf(kCinnabar, state)) }
extern "C" int __cdecl GetGPIStatusMarcasite(BYTE* keys) { XUCTL_GUARDED(GetGPIStatusOf(kMarcasite, keys)) }
extern "C" int __cdecl GetGPIStatusCinnabar(BYTE* keys) { XUCTL_GUARDED(GetGPIStatusOf(kCinnabar, keys)) }
extern "C" int __cdecl ControlGPOMarcasite(int pin, int level) { XUCTL_GUARDED(ControlGPOOf(kMarcasite, pin, level)) }
extern "C" int __cdecl ControlGPOCinnabar(int pin, int level) { XUCTL_GUARDED(ControlGPOOf(kCinnabar, pin, level)) }

// Switches the sensor mode with two packets on two selectors, in a fixed order. The second is sent
// only if the first succeeded; if the second fails, the answer is 0 although the first has already
// gone out.
extern "C" int __cdecl SensorModeSelection(void) {
    try {
        const RegisterPacket request = SensorModePacket();
        // The length passed must be that of the packet type, because GetControlValue takes a bare
        // pointer and cannot check it.
        if (!GetControlValue(kKeySelector, kRegisterPacketSize, request.data())) {
            TraceMessageAlways(L"SensorModeSelection:: GetControlValue Failed...\n");
            return 0;
        }
        TraceMessageAlways(L"SensorModeSelection:: GetControlValue Succeded...\n");
        // The follow-up travels as a full 9-byte sensor packet, zero-filled past the request.
        const SensorPacket followUp = SensorModeFollowUpPacket();
        if (!GetControlValue(kSensorSelector, kSensorPacketSize, followUp.data())) {
            TraceMessageAlways(L"SensorModeSelection:: GetControlValue Failed...\n");
            return 0;
        }
        TraceMessageAlways(L"SensorModeSelection:: GetControlValue Succeded...\n");
        return 1;
    } catch (...) {
        return 0;
    }
}
