// Rules of the H.264 recording into AVI that need no FFmpeg: how a compressed sample is typed
// and keyed, the bit rate the stream is described with, and the timestamp each packet gets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recording {

// The type of the picture a sample starts with, from the byte after its first start code
// (00 00 01 at byte 0, or at byte 1 for a four-byte start code): 0xB6 gives the MPEG-4 part 2
// type in the next byte's top two bits, 0x65 (IDR slice) 0, 0x61 1, 0x01 2. Anything else,
// a sample of 6 bytes or less and a sample without a start code give -1.
int PacketFrameType(const uint8_t* data, size_t length);

// A packet is stored as a key frame when its type is 0 or below: an IDR slice, or anything not
// recognised (parameter sets, delimiters, slices with another reference indicator).
inline bool IsKeyFrameType(int type) { return type <= 0; }

// The bit rate the stream is described with: width / 3 x height / fps, truncated.
// Requires fps > 0.
int64_t StreamBitRate(int width, int height, int fps);

// The timestamp of the next packet, in frame periods of fps: the milliseconds elapsed since the
// first written packet counted in periods (0 for the first packet), and always past the last
// one, so two packets of one clock tick still get n and n + 1.
int64_t NextPacketTimestamp(int packetsWritten, int64_t elapsedMs, int timeBaseNum, int timeBaseDen,
                            int64_t lastTimestamp);

// The room on disk the AVI file needs before the next packet goes in, so that the file can still
// be finished after it: the packet with its chunk header and padding, the bytes the muxer holds
// that have not reached the disk yet, the index entry of every packet (16 bytes each in 'idx1';
// the OpenDML indexes of files over 1 GB take less) with its chunk header, and a margin for the
// file system's blocks and the header fields the close rewrites in place.
int64_t RoomBeforeNextPacket(size_t packetLength, int packetsWritten, int64_t unflushedBytes);

}  // namespace recording
