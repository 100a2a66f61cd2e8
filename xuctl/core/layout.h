// Byte layouts of the extension-unit controls: the records, packets and bit maps that the
// exports build and read. Portable (no Windows header) so they are tested natively.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace xuctl {

// --- Property descriptions returned by range and default queries ----------------------------
// Bytes 4-7 hold the size of the whole description; the members start at byte 56.
constexpr size_t kDescriptionProbeSize = 40;       // the fixed header, enough to learn the size
constexpr size_t kDescriptionSizeOffset = 4;
constexpr size_t kDescriptionMembersOffset = 56;
constexpr size_t kDescriptionMaxSize = 64 * 1024;  // larger claims are malformed replies

struct ControlRange {
    uint8_t minimum = 0;
    uint8_t maximum = 0;
    uint8_t step = 0;
};

// The size field of a description, or 0 when fewer than 8 bytes came back.
uint32_t DescriptionSize(const uint8_t* description, size_t returned);

// Bytes a description must hold for its members: step, minimum and maximum of memberSize bytes
// each for a range, one member for a default.
constexpr size_t RangeDescriptionBytes(size_t memberSize) { return kDescriptionMembersOffset + 3 * memberSize; }
constexpr size_t DefaultDescriptionBytes(size_t memberSize) { return kDescriptionMembersOffset + memberSize; }

// Reads step, minimum and maximum (the low byte of each member, little-endian members) when both
// the size the description claims and the bytes that came back cover them.
bool ReadRangeMembers(const uint8_t* description, size_t returned, size_t memberSize, ControlRange* range);
// Reads the default's low byte under the same checks.
bool ReadDefaultMember(const uint8_t* description, size_t returned, size_t memberSize, uint8_t* value);

// --- Soreth auto-focus window record (selector 3) ---------------------------------------------
constexpr size_t kAfWindowRecordSize = 20;
typedef std::array<uint8_t, kAfWindowRecordSize> AfWindowRecord;
constexpr uint8_t kAfWindowCentred = 0;
constexpr uint8_t kAfWindowCustom = 8;
constexpr size_t kAfWindowModeIndex = 8;

struct AfWindowLimits {
    uint16_t lowestVertical;
    uint16_t lowestHorizontal;
    uint16_t highestVertical;
    uint16_t highestHorizontal;
};
AfWindowLimits ReadAfWindowLimits(const AfWindowRecord& record);
bool AfWindowInside(const AfWindowLimits& limits, uint16_t xmin, uint16_t xmax, uint16_t ymin, uint16_t ymax);
// Rows and columns of the window, custom mode; bytes 10-19 stay as the camera sent them.
void WriteCustomAfWindow(AfWindowRecord* record, uint16_t xmin, uint16_t xmax, uint16_t ymin, uint16_t ymax);
void WriteCentredAfWindow(AfWindowRecord* record);

constexpr size_t kSorethFirmwareRecordSize = 41;

// --- Rutile ----------------------------------------------------------------------------------
// Combined flip mode: 0 neither axis, 1 first axis (selector 15), 2 second (16), 3 both.
uint8_t FlipFirstAxisValue(int mode);
uint8_t FlipSecondAxisValue(int mode);
uint8_t CombineFlip(uint8_t firstAxis, uint8_t secondAxis);

// Exposure window position, 4 bytes: the second coordinate then the first, low byte first.
std::array<uint8_t, 4> EncodeExposurePosition(int first, int second);

constexpr size_t kRutileFirmwareSize = 4;

// --- Marcasite and Cinnabar register protocol ----------------------------------------------
constexpr size_t kRegisterPacketSize = 4;     // selectors 4 and 5
constexpr size_t kSensorPacketSize = 9;       // selector 16
typedef std::array<uint8_t, kRegisterPacketSize> RegisterPacket;
typedef std::array<uint8_t, kSensorPacketSize> SensorPacket;

constexpr uint8_t kSensorRead = 0x78;
constexpr uint8_t kSensorWrite = 0x79;
constexpr size_t kSensorValueIndex = 6;
constexpr size_t kRegisterValueIndex = 3;

RegisterPacket EepromReadPacket(uint16_t address);
SensorPacket SensorRegisterPacket(uint8_t operation, uint16_t address, uint8_t value);
RegisterPacket KeyStatusReadPacket();
RegisterPacket KeyStatusClearPacket(uint8_t bits);
RegisterPacket OutputRegisterPacket(uint8_t value);
RegisterPacket SensorModePacket();
// The same request, bytes 0 and 3 cleared, carried in a zero-filled sensor packet.
SensorPacket SensorModeFollowUpPacket();

// Key status bits as the camera reports them -> the caller's key bits.
uint8_t MapKeyStatus(uint8_t status);

uint16_t CombineSensorId(uint8_t high, uint8_t low);

// Focus command codes of register 0x3022 for the focus modes 1, 2 and 3; 0 for any other mode.
uint8_t FocusModeCommand(int mode);

// One reading of the focus status register.
struct FocusStatusOutcome {
    uint8_t state;       // 1 manual, 6 focused, 0 failed, 5 still running
    bool keepPolling;    // the register read 0: read again
    uint32_t pauseMs;    // pause before answering
};
FocusStatusOutcome MapFocusStatus(uint8_t statusRegister);

// --- Prehnite and Rhyolite -------------------------------------------------------------------
struct FirmwareVersion {
    uint8_t major;
    uint8_t minor;
    uint16_t build;
    uint32_t extra;  // Rhyolite only
};
FirmwareVersion DecodePrehniteFirmware(const std::array<uint8_t, 4>& record);
FirmwareVersion DecodeRhyoliteFirmware(const std::array<uint8_t, 8>& record);

}  // namespace xuctl
