/*
 * Arithmetic for writing H.264 packets to a file, with no state: the caller passes in its packet
 * count, last timestamp and unflushed bytes. A packet is sorted by the byte after its start code,
 * stamped so that timestamps rise strictly, and measured for the disk room it needs.
 */
#include "recording/h264_packets.h"

namespace recording {

int PacketFrameType(const uint8_t* data, size_t length) {
    if (data == nullptr || length <= 6) return -1;
    size_t header;
    if (data[0] == 0 && data[1] == 0 && data[2] == 1) {
        header = 3;
    } else if (data[1] == 0 && data[2] == 0 && data[3] == 1) {
        header = 4;
    } else {
        return -1;
    }
    // header + 1 < 7 <= length: both bytes read below exist.
    switch (data[header]) {
        case 0xB6: return data[header + 1] >> 6;
        case 0x65: return 0;
        case 0x61: return 1;
        case 0x01: return 2;
        default: return -1;
    }
}

int64_t StreamBitRate(int width, int height, int fps) {
    return static_cast<int64_t>(width / 3.0 * height / fps);
}

int64_t NextPacketTimestamp(int packetsWritten, int64_t elapsedMs, int timeBaseNum, int timeBaseDen,
                            int64_t lastTimestamp) {
    int64_t timestamp = 0;
    if (packetsWritten > 0 && elapsedMs > 0 && timeBaseNum > 0) {
        // packets x (den / rate) with rate = packets / elapsed seconds: the elapsed time in periods.
        const double periods = static_cast<double>(elapsedMs) / 1000.0 * timeBaseDen;
        // 500 ms at a time base of 1/25 is 12.5 periods, cut to 12; if 12 was already used, the
        // result is 13.
        timestamp = static_cast<int64_t>(periods) / timeBaseNum;
    }
    return timestamp > lastTimestamp ? timestamp : lastTimestamp + 1;
}

int64_t RoomBeforeNextPacket(size_t packetLength, int packetsWritten, int64_t unflushedBytes) {
    constexpr int64_t kChunkHeader = 8;
    constexpr int64_t kIndexEntry = 16;
    constexpr int64_t kMargin = 64 * 1024;  // blocks of a file system, the trailer's own writes
    const int64_t packet = static_cast<int64_t>(packetLength);
    const int64_t packets = packetsWritten < 0 ? 0 : packetsWritten;
    // An odd packet takes a pad byte, and the index counts the coming packet too: 5 bytes with
    // nothing written or unflushed need 8 + 5 + 1 + 8 + 16 + 65536 = 65574.
    return unflushedBytes + kChunkHeader + packet + (packet & 1) + kChunkHeader + kIndexEntry * (packets + 1) +
           kMargin;
}

}  // namespace recording
