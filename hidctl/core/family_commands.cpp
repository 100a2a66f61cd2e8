// Model commands outside the template: the Epidote temperature log, the Variscite I2C
// pass-through (two exchanges, caller-chosen byte counts) and the Hematite custom focus region.
#include <cstdint>
#include <cstring>

#include "core/engine.h"
#include "core/exchange.h"
#include "hidctl.h"
#include "command_defs_gen.h"

using namespace hidctl;

namespace {

constexpr uint8_t kI2cAddressGroup = 0x80;
constexpr uint8_t kI2cWriteGroup = 0x81;
constexpr uint8_t kI2cReadGroup = 0x82;
constexpr uint32_t kI2cMaxRead = 62;    // reply bytes 3 to 64
constexpr uint32_t kI2cMaxWrite = 63;   // request bytes 2 to 64

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The address phase that both I2C commands send first.
bool SendI2cAddress(uint32_t slave, uint32_t registerAddress, uint32_t count) {
    // The slave address travels in the sub-command byte. Register 0x1234 is sent as 0x12 in byte 3
    // and 0x34 in byte 4, followed by the byte count.
    ClearRequest(g_InputPacketBuffer, kI2cAddressGroup, static_cast<uint8_t>(slave));
    g_InputPacketBuffer.bytes[3] = static_cast<uint8_t>(registerAddress >> 8);
    g_InputPacketBuffer.bytes[4] = static_cast<uint8_t>(registerAddress);
    g_InputPacketBuffer.bytes[5] = static_cast<uint8_t>(count);
    return DataReadWrite() == 1;
}

}  // namespace

// Both arrays need room for eight elements, four for each block. They are written only after a
// successful exchange.
extern "C" int HIDCTL_CALL GetSessionTemperatureEpidote(unsigned char* bytes, unsigned int* values) {
    const CommandDef& def = kDef_GetSessionTemperatureEpidote;
    ClearRequest(g_InputPacketBuffer, def.group, def.sub);
    if (DataReadWrite() != 1) return 0;
    // Two blocks of twenty bytes: four single bytes, then four 32-bit values high byte first.
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    for (int block = 0; block < 2; ++block) {
        // Block 0 starts at reply byte 3 and block 1 at byte 23. For block 1 and i = 2, bytes[6]
        // comes from byte 25 and values[6] from bytes 35 to 38.
        const uint8_t* b = r + 3 + 20 * block;
        for (int i = 0; i < 4; ++i) {
            bytes[4 * block + i] = b[i];
            values[4 * block + i] = BigEndian32(b + 4 + 4 * i);
        }
    }
    return r[def.resultIndex];
}

extern "C" int HIDCTL_CALL ReadI2CVariscite(int slaveAddress, int registerAddress, int count, unsigned char* buffer) {
    // Only the low byte of count is used: 256 becomes 0 and -1 becomes 255, which the limit below
    // refuses.
    const uint32_t n = static_cast<uint32_t>(count) & 0xFF;
    if (!SendI2cAddress(static_cast<uint32_t>(slaveAddress), static_cast<uint32_t>(registerAddress), n)) return 0;
    ClearRequest(g_InputPacketBuffer, kI2cReadGroup, 0);
    // This limit keeps the copy inside the reply: 3 + 62 ends just past byte 64. The address phase
    // has already been sent when a larger count is refused.
    if (n > kI2cMaxRead) return 0;
    if (DataReadWrite() != 1) return 0;
    // The data request reuses the shared buffers, so g_OutputPacketBuffer now holds its reply and
    // no longer that of the address phase. buffer must have room for n bytes.
    std::memcpy(buffer, g_OutputPacketBuffer.bytes + 3, n);
    return g_OutputPacketBuffer.bytes[kDef_ReadI2CVariscite.resultIndex];
}

extern "C" int HIDCTL_CALL WriteI2CVariscite(int slaveAddress, int registerAddress, int count, const unsigned char* data) {
    const uint32_t n = static_cast<uint32_t>(count) & 0xFF;
    if (!SendI2cAddress(static_cast<uint32_t>(slaveAddress), static_cast<uint32_t>(registerAddress), n)) return 0;
    if (n > kI2cMaxWrite) return 0;
    // The request has to be rebuilt, since SendI2cAddress left its own group and address bytes in
    // the shared buffer.
    ClearRequest(g_InputPacketBuffer, kI2cWriteGroup, 0);
    std::memcpy(g_InputPacketBuffer.bytes + 2, data, n);
    if (DataReadWrite() != 1) return 0;
    return g_OutputPacketBuffer.bytes[kDef_WriteI2CVariscite.resultIndex];
}

extern "C" int HIDCTL_CALL SetAutoFocusROICustomModeVantorHematite(int first, int second, int third, int fourth) {
    // The definition supplies the group for both requests, but its sub-command and result index
    // serve only the second.
    const CommandDef& def = kDef_SetAutoFocusROICustomModeVantorHematite;
    // Custom mode first; the region follows whatever that exchange gave.
    ClearRequest(g_InputPacketBuffer, def.group, 0x17);
    g_InputPacketBuffer.bytes[3] = 1;
    // The result is deliberately unused: only the second exchange decides what the caller gets.
    DataReadWrite();
    ClearRequest(g_InputPacketBuffer, def.group, def.sub);
    const int values[4] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i) {  // low byte first
        // The four values fill bytes 4 to 11, each cut to 16 bits: 640 (0x0280) as the first value
        // gives 0x80 in byte 4 and 0x02 in byte 5.
        g_InputPacketBuffer.bytes[4 + 2 * i] = static_cast<uint8_t>(values[i]);
        g_InputPacketBuffer.bytes[5 + 2 * i] = static_cast<uint8_t>(values[i] >> 8);
    }
    if (DataReadWrite() != 1) return 0;
    return g_OutputPacketBuffer.bytes[def.resultIndex];
}
