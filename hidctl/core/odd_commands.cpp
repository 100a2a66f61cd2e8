// The command exports that do not fit the table's template: text results, two exchanges, and
// the I2C register commands whose lengths the caller chooses.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "core/engine.h"
#include "core/exchange.h"
#include "core/hooks.h"
#include "hidctl.h"
#include "ostrel/last_error.h"
#include "ostrel/trace.h"
#include "command_defs_gen.h"

using namespace hidctl;

namespace {

// Capacity, in characters, that the unique-ID exports assume of the caller's buffer.
constexpr size_t kTextChars = 260;
// Data start at byte 5 + addressLength, so with all 60 bytes used the last one is byte 64, the end
// of the 65-byte report.
constexpr int kMaxRegisterBytes = 60;   // address and data bytes that fit behind the length bytes
constexpr uint32_t kErrorInvalidParameter = 87;

void FormatInto(wchar_t* out, size_t capacity, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ostrel::FormatWide(out, capacity, format, args);
    va_end(args);
}

// The sub-command is a parameter of its own because the Garnet ID sends two of them, 0x00 and
// 0x01, under one definition. A result of 1 means that the reply is in g_OutputPacketBuffer.
int LockedExchange(const CommandDef& def, uint8_t sub) {
    ClearRequest(g_InputPacketBuffer, def.group, sub);
    return DataReadWrite();
}

// Register bytes beyond the report are refused before anything is sent.
bool RegisterLengthsFit(int addressLength, int dataLength) {
    // Negative lengths must go first, since they later become offsets and size_t counts. Lengths
    // 20 and 40 pass; 21 and 40 make 61 and are refused.
    if (addressLength < 0 || dataLength < 0 || addressLength + dataLength > kMaxRegisterBytes) {
        ostrel::SetLastErrorCode(kErrorInvalidParameter);
        return false;
    }
    return true;
}

// The device address takes the sub-command's place. With addressLength 2 the address fills bytes 4
// and 5, the data length goes to byte 6 and data would start at byte 7. The lengths must have
// passed RegisterLengthsFit.
void FillRegisterRequest(const CommandDef& def, int deviceAddress, int addressLength, const unsigned char* addressBytes, int dataLength) {
    ClearRequest(g_InputPacketBuffer, def.group, static_cast<uint8_t>(deviceAddress));
    uint8_t* r = g_InputPacketBuffer.bytes;
    r[3] = static_cast<uint8_t>(addressLength);
    // With length 0 the pointer is not used, so it may be null.
    if (addressLength > 0) std::memcpy(r + 4, addressBytes, static_cast<size_t>(addressLength));
    r[4 + addressLength] = static_cast<uint8_t>(dataLength);
}

}  // namespace

extern "C" int HIDCTL_CALL GetCameraUniqueID(wchar_t* uniqueId) {
    if (LockedExchange(kDef_GetCameraUniqueID, 0x00) != 1) return 0;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    // Two digits per byte keep the leading zeros: 0A 00 1F 03 becomes 0A001F03.
    FormatInto(uniqueId, kTextChars, L"%02X%02X%02X%02X", r[2], r[3], r[4], r[5]);
    DebugText(uniqueId);
    return 1;
}

extern "C" int HIDCTL_CALL GetCameraUniqueID_Garnet(wchar_t* uniqueId) {
    if (LockedExchange(kDef_GetCameraUniqueID_Garnet, 0x00) != 1) return 0;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    const uint32_t high = static_cast<uint32_t>(r[2]) << 24 | static_cast<uint32_t>(r[3]) << 16 | static_cast<uint32_t>(r[4]) << 8 | r[5];
    TraceMessage(1, L"Read Unique ID MSB success\n");
    TraceMessage(1, L"MSBUniqueID value %x\n", high);
    // The second exchange reuses the buffer that r points to, so high has to be complete before
    // this call.
    if (LockedExchange(kDef_GetCameraUniqueID_Garnet, 0x01) != 1) return 0;
    const uint32_t low = static_cast<uint32_t>(r[3]) << 24 | static_cast<uint32_t>(r[4]) << 16 | static_cast<uint32_t>(r[5]) << 8 | r[6];
    TraceMessage(1, L"Read Unique ID LSB success\n");
    TraceMessage(1, L"LSBUniqueID value %x\n", low);
    // Written once both exchanges have succeeded; a failure of either leaves the caller's text
    // untouched.
    FormatInto(uniqueId, kTextChars, L"%X%X", high, low);
    return 1;
}

extern "C" int HIDCTL_CALL CameraRegWrite(int deviceAddress, int addressLength, const unsigned char* addressBytes, int dataLength, const unsigned char* dataBytes) {
    if (!RegisterLengthsFit(addressLength, dataLength)) return 0;
    FillRegisterRequest(kDef_CameraRegWrite, deviceAddress, addressLength, addressBytes, dataLength);
    // The data follow their length byte, which FillRegisterRequest has put at 4 + addressLength.
    if (dataLength > 0) std::memcpy(g_InputPacketBuffer.bytes + 5 + addressLength, dataBytes, static_cast<size_t>(dataLength));
    return DirectWrite(kDef_CameraRegWrite);
}

extern "C" int HIDCTL_CALL CameraRegRead(int deviceAddress, int addressLength, const unsigned char* addressBytes, int dataLength, unsigned char* dataBytes) {
    if (!RegisterLengthsFit(addressLength, dataLength)) return 0;
    // The read address of an I2C device is its write address + 1.
    FillRegisterRequest(kDef_CameraRegRead, deviceAddress + 1, addressLength, addressBytes, dataLength);
    if (DirectReadWrite(kDef_CameraRegRead) != 1) return 0;
    // The reply keeps the request's layout, so the data start behind the echoed space of the
    // address: at byte 7 for a two-byte address.
    if (dataLength > 0) std::memcpy(dataBytes, g_OutputPacketBuffer.bytes + 5 + addressLength, static_cast<size_t>(dataLength));
    return 1;
}

extern "C" int HIDCTL_CALL ReadMCUFirmwareVersion(wchar_t* version) {
    ClearRequest(g_InputPacketBuffer, kDef_ReadMCUFirmwareVersion.group, 0x00);
    if (DirectReadWrite(kDef_ReadMCUFirmwareVersion) != 1) return 0;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    hooks::TraceReplyHead(L"ReadMCUFirmwareVersion");
    // The text runs from reply byte 2 to its first zero byte or the end of the report.
    size_t n = 0;
    // The bound stops n at 63, so the caller's buffer needs room for 64 characters with the
    // terminator.
    while (2 + n < kPacketBufferSize && r[2 + n] != 0) {
        version[n] = static_cast<wchar_t>(r[2 + n]);
        ++n;
    }
    version[n] = L'\0';
    TraceMessage(1, L"ReadMCUFirmwareVersion : %ls\r\n", version);
    return 1;
}
