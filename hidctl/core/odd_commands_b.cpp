// The command exports of the later locked families that the table's fields cannot say: the
// Epidote temperature log (two arrays), the Variscite I2C pass-through and the Hematite custom
// focus region (two exchanges each).
#include <cstdint>
#include <cstring>

#include "core/engine.h"
#include "core/exchange.h"
#include "hidctl.h"
#include "spec_decls_gen.h"

using namespace hidctl;

namespace {

constexpr uint8_t kI2cReadGroup = 0x82;
constexpr uint8_t kI2cWriteGroup = 0x81;
constexpr size_t kI2cFirstDataByte = 3;   // read: the data from reply byte 3 to the end
constexpr size_t kI2cWriteFirstByte = 2;  // write: the data from request byte 2 to the end
constexpr uint32_t kI2cReadMax = kPacketBufferSize - kI2cFirstDataByte;   // 62
constexpr uint32_t kI2cWriteMax = kPacketBufferSize - kI2cWriteFirstByte;  // 63
constexpr uint8_t kHematiteRoiMode = 0x17;
constexpr uint8_t kHematiteRoiCustom = 1;
constexpr size_t kTemperatureBlocks = 2;
constexpr size_t kTemperaturePerBlock = 4;

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The address phase of both I2C commands: slave, register (high byte first) and byte count.
int SendI2cAddress(int slaveAddress, int registerAddress, uint32_t byteCount) {
    const CommandSpec& spec = kSpec_ReadI2CVariscite;
    ClearRequest(g_InputPacketBuffer, spec.group, static_cast<uint8_t>(slaveAddress));
    uint8_t* r = g_InputPacketBuffer.bytes;
    r[3] = static_cast<uint8_t>(registerAddress >> 8);
    r[4] = static_cast<uint8_t>(registerAddress);
    r[5] = static_cast<uint8_t>(byteCount);
    return DataReadWrite();
}

}  // namespace

// Two blocks of four single bytes and four 32-bit values (high byte first) from reply bytes 3 to
// 42; the status is reply byte 43.
extern "C" int HIDCTL_CALL GetSessionTemperatureEpidote(unsigned char* bytes, unsigned int* values) {
    const CommandSpec& spec = kSpec_GetSessionTemperatureEpidote;
    ClearRequest(g_InputPacketBuffer, spec.group, spec.sub);
    if (DataReadWrite() != 1) return 0;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    for (size_t block = 0; block < kTemperatureBlocks; ++block) {
        const uint8_t* p = r + 3 + block * 20;
        for (size_t i = 0; i < kTemperaturePerBlock; ++i) {
            bytes[block * kTemperaturePerBlock + i] = p[i];
            values[block * kTemperaturePerBlock + i] = BigEndian32(p + kTemperaturePerBlock + 4 * i);
        }
    }
    return r[spec.resultIndex];
}

// The address phase, then a data request in group 0x82 whose reply carries the bytes from reply
// byte 3. A count beyond the reply is refused after the address phase.
extern "C" int HIDCTL_CALL ReadI2CVariscite(int slaveAddress, int registerAddress, int byteCount, unsigned char* buffer) {
    const CommandSpec& spec = kSpec_ReadI2CVariscite;
    const uint32_t count = static_cast<uint32_t>(byteCount) & 0xFF;
    if (SendI2cAddress(slaveAddress, registerAddress, count) != 1) return 0;
    ClearRequest(g_InputPacketBuffer, kI2cReadGroup, 0);
    if (count > kI2cReadMax) return 0;
    if (DataReadWrite() != 1) return 0;
    std::memcpy(buffer, g_OutputPacketBuffer.bytes + kI2cFirstDataByte, count);
    return g_OutputPacketBuffer.bytes[spec.resultIndex];
}

// The address phase, then the data in group 0x81 from request byte 2. A count beyond the request
// is refused after the address phase.
extern "C" int HIDCTL_CALL WriteI2CVariscite(int slaveAddress, int registerAddress, int byteCount, const unsigned char* data) {
    const CommandSpec& spec = kSpec_WriteI2CVariscite;
    const uint32_t count = static_cast<uint32_t>(byteCount) & 0xFF;
    if (SendI2cAddress(slaveAddress, registerAddress, count) != 1) return 0;
    if (count > kI2cWriteMax) return 0;
    ClearRequest(g_InputPacketBuffer, kI2cWriteGroup, 0);
    std::memcpy(g_InputPacketBuffer.bytes + kI2cWriteFirstByte, data, count);
    if (DataReadWrite() != 1) return 0;
    return g_OutputPacketBuffer.bytes[spec.resultIndex];
}

// Switches the focus region to custom mode (sub-command 0x17, byte 3 = 1; its outcome is not
// looked at), then sends the region: four 16-bit values low byte first from request byte 4.
extern "C" int HIDCTL_CALL SetAutoFocusROICustomModeVantorHematite(int a, int b, int c, int d) {
    const CommandSpec& spec = kSpec_SetAutoFocusROICustomModeVantorHematite;
    ClearRequest(g_InputPacketBuffer, spec.group, kHematiteRoiMode);
    g_InputPacketBuffer.bytes[3] = kHematiteRoiCustom;
    DataReadWrite();
    ClearRequest(g_InputPacketBuffer, spec.group, spec.sub);
    const int region[] = {a, b, c, d};
    for (size_t i = 0; i < 4; ++i) {
        g_InputPacketBuffer.bytes[4 + 2 * i] = static_cast<uint8_t>(region[i]);
        g_InputPacketBuffer.bytes[5 + 2 * i] = static_cast<uint8_t>(region[i] >> 8);
    }
    if (DataReadWrite() != 1) return 0;
    return g_OutputPacketBuffer.bytes[spec.resultIndex];
}
