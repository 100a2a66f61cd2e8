/*
 * Translates between raw control bytes and the values the exports work with, without any device
 * access. Replies of variable size are length-checked before a member is read; the fixed records
 * rely on their std::array size instead. Byte order differs from record to record, so it is
 * spelled out with shifts and indexes. The mode, key and focus mappings reduce unknown input to a
 * defined value.
 */
#include "layout.h"

namespace xuctl {
namespace {

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// A description is usable when the size it claims and the bytes that came back both cover `needed`.
bool DescriptionCovers(const uint8_t* description, size_t returned, size_t needed) {
    // Both sizes count: a reply may claim more than arrived, or arrive in a buffer larger than its
    // claim.
    if (description == nullptr || returned < needed) return false;
    return DescriptionSize(description, returned) >= needed;
}

}  // namespace

uint32_t DescriptionSize(const uint8_t* description, size_t returned) {
    if (description == nullptr || returned < kDescriptionSizeOffset + 4) return 0;
    const uint8_t* p = description + kDescriptionSizeOffset;
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadRangeMembers(const uint8_t* description, size_t returned, size_t memberSize, ControlRange* range) {
    if (range == nullptr || memberSize == 0) return false;
    if (!DescriptionCovers(description, returned, RangeDescriptionBytes(memberSize))) return false;
    const uint8_t* members = description + kDescriptionMembersOffset;
    // The members lie in the order step, minimum, maximum. With memberSize 4 they start at bytes
    // 56, 60 and 64, and 68 bytes are required.
    range->step = members[0];
    range->minimum = members[memberSize];
    range->maximum = members[2 * memberSize];
    return true;
}

bool ReadDefaultMember(const uint8_t* description, size_t returned, size_t memberSize, uint8_t* value) {
    if (value == nullptr || memberSize == 0) return false;
    if (!DescriptionCovers(description, returned, DefaultDescriptionBytes(memberSize))) return false;
    *value = description[kDescriptionMembersOffset];
    return true;
}

AfWindowLimits ReadAfWindowLimits(const AfWindowRecord& record) {
    AfWindowLimits limits;
    // Vertical comes before horizontal in the record, the reverse of the x-then-y parameters
    // below.
    limits.lowestVertical = ReadLe16(&record[0]);
    limits.lowestHorizontal = ReadLe16(&record[2]);
    limits.highestVertical = ReadLe16(&record[4]);
    limits.highestHorizontal = ReadLe16(&record[6]);
    return limits;
}

bool AfWindowInside(const AfWindowLimits& limits, uint16_t xmin, uint16_t xmax, uint16_t ymin, uint16_t ymax) {
    return xmin >= limits.lowestHorizontal && ymin >= limits.lowestVertical && xmax <= limits.highestHorizontal &&
           ymax <= limits.highestVertical;
}

void WriteCustomAfWindow(AfWindowRecord* record, uint16_t xmin, uint16_t xmax, uint16_t ymin, uint16_t ymax) {
    WriteLe16(&(*record)[0], ymin);
    WriteLe16(&(*record)[2], xmin);
    WriteLe16(&(*record)[4], ymax);
    WriteLe16(&(*record)[6], xmax);
    (*record)[kAfWindowModeIndex] = kAfWindowCustom;
    (*record)[kAfWindowModeIndex + 1] = 0;
}

// The coordinates in bytes 0-7 keep their old values; just the mode changes.
void WriteCentredAfWindow(AfWindowRecord* record) {
    (*record)[kAfWindowModeIndex] = kAfWindowCentred;
    (*record)[kAfWindowModeIndex + 1] = 0;
}

uint8_t FlipFirstAxisValue(int mode) {
    // Only the low byte of the mode counts, so 257 acts as mode 1.
    const uint8_t m = static_cast<uint8_t>(mode);
    return (m == 1 || m == 3) ? 1 : 0;
}

uint8_t FlipSecondAxisValue(int mode) {
    const uint8_t m = static_cast<uint8_t>(mode);
    return (m == 2 || m == 3) ? 1 : 0;
}

uint8_t CombineFlip(uint8_t firstAxis, uint8_t secondAxis) {
    // Any nonzero axis value counts as on: (0, 5) gives 2.
    return static_cast<uint8_t>((firstAxis != 0 ? 1 : 0) | (secondAxis != 0 ? 2 : 0));
}

std::array<uint8_t, 4> EncodeExposurePosition(int first, int second) {
    // Coordinates are cut to 16 bits: first 0x0102 and second 0x0304 give 04 03 02 01.
    return {static_cast<uint8_t>(second & 0xFF), static_cast<uint8_t>((second >> 8) & 0xFF),
            static_cast<uint8_t>(first & 0xFF), static_cast<uint8_t>((first >> 8) & 0xFF)};
}

RegisterPacket EepromReadPacket(uint16_t address) {
    return {0xA0, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8), 0x00};
}

SensorPacket SensorRegisterPacket(uint8_t operation, uint16_t address, uint8_t value) {
    SensorPacket packet{};
    packet[0] = operation;
    packet[1] = 0x02;
    packet[2] = 0x01;
    packet[3] = static_cast<uint8_t>(address & 0xFF);
    packet[4] = static_cast<uint8_t>(address >> 8);
    // A read request carries 0 here, whatever value was passed.
    packet[kSensorValueIndex] = operation == kSensorWrite ? value : 0;
    return packet;
}

RegisterPacket KeyStatusReadPacket() { return {0x00, 0x07, 0x81, 0x00}; }
RegisterPacket KeyStatusClearPacket(uint8_t bits) { return {0x20, 0x07, 0x81, bits}; }
RegisterPacket OutputRegisterPacket(uint8_t value) { return {0x20, 0x3C, 0xB0, value}; }
RegisterPacket SensorModePacket() { return {0x20, 0x02, 0x81, 0x09}; }

SensorPacket SensorModeFollowUpPacket() {
    SensorPacket packet{};
    const RegisterPacket request = SensorModePacket();
    for (size_t i = 0; i < request.size(); ++i) packet[i] = request[i];
    packet[0] = 0;
    packet[3] = 0;
    return packet;
}

// Swaps the two lowest bits, keeps bit 2 and drops the rest: 0x05 becomes 0x06.
uint8_t MapKeyStatus(uint8_t status) {
    uint8_t keys = 0;
    if (status & 0x02) keys |= 0x01;
    if (status & 0x01) keys |= 0x02;
    if (status & 0x04) keys |= 0x04;
    return keys;
}

uint16_t CombineSensorId(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

uint8_t FocusModeCommand(int mode) {
    switch (static_cast<uint8_t>(mode)) {
        case 1: return 8;
        case 2: return 4;
        case 3: return 3;
        default: return 0;
    }
}

FocusStatusOutcome MapFocusStatus(uint8_t statusRegister) {
    // Must come before the 0x10 test, which 0x70 would also pass. So 0x70 gives state 1, 0x10 or
    // 0x30 gives 6, 0x20 gives 0 after a 100 ms pause, and 0 asks for another reading.
    if ((statusRegister & 0x70) == 0x70) return {1, false, 0};
    if (statusRegister & 0x10) return {6, false, 0};
    if (statusRegister != 0) return {0, false, 100};
    return {5, true, 0};
}

FirmwareVersion DecodePrehniteFirmware(const std::array<uint8_t, 4>& record) {
    // Build is high byte first here: 03 04 gives 0x0304.
    return {record[0], record[1], static_cast<uint16_t>((record[2] << 8) | record[3]), 0};
}

FirmwareVersion DecodeRhyoliteFirmware(const std::array<uint8_t, 8>& record) {
    // Two low-byte-first words, the first one on top: 05 06 07 08 in bytes 4-7 give 0x06050807.
    // Build is low byte first too, unlike Prehnite.
    const uint32_t extra = (static_cast<uint32_t>(record[5]) << 24) | (static_cast<uint32_t>(record[4]) << 16) |
                           (static_cast<uint32_t>(record[7]) << 8) | record[6];
    return {record[0], record[1], static_cast<uint16_t>(record[2] | (record[3] << 8)), extra};
}

}  // namespace xuctl
