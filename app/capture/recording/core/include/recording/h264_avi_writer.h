// The H.264 recording's muxer: the camera's compressed samples stored as they come, one packet
// each, in an AVI file written by libavformat. Open and Close run on the UI thread, Write on the
// grabber filter's streaming thread; one lock around each write and around open and close keeps
// a close from pulling the file from under a write that has already started.
//
// A file system that fills up ends the writing, not the file: before each packet the writer makes
// sure the disk still has room for it and for what closing the file takes (its index and header),
// and stops writing when it has not, so Close still finishes a file that holds every packet
// written. A write the file system refuses all the same (space taken by another program meanwhile)
// stops the writing too. Either way the owner learns it from Stopped() and ends the recording.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace recording {

enum class MuxerOpenResult {
    Opened,
    BadFrameRate,  // 0 or below: the stream would have no time base
    NoFormat,      // no muxer for the file name's extension
    NoContext,
    NoStream,
    FileNotOpened,  // the folder is missing or not writable
    HeaderFailed,
};

// Why writing stopped by itself while the file was open.
enum class WriterStop {
    None,
    DiskFull,     // no room for the next packet and the file's close: that packet was not written
    WriteFailed,  // the file system refused a write; the file may lack its index
};

class H264AviWriter {
public:
    // Milliseconds of a monotonic clock; the writer only takes differences.
    using Clock = std::function<int64_t()>;
    static int64_t SteadyMilliseconds();
    // Bytes free to the file at a UTF-8 path on its file system; negative when unknown (no
    // check is made then).
    using FreeSpace = std::function<int64_t(const std::string& utf8Path)>;
    static int64_t FreeBytesFor(const std::string& utf8Path);

    explicit H264AviWriter(Clock clock = SteadyMilliseconds, FreeSpace freeSpace = FreeBytesFor);
    ~H264AviWriter();
    H264AviWriter(const H264AviWriter&) = delete;
    H264AviWriter& operator=(const H264AviWriter&) = delete;

    // Closes an open file, then opens utf8Path (its extension picks the container) for one
    // H.264 stream of width x height at fps. Writing starts only when every step succeeded;
    // a failed step leaves nothing open and nothing written.
    MuxerOpenResult Open(const std::string& utf8Path, int width, int height, int fps);

    // Stores one sample as a packet (streaming thread). Does nothing while writing is off;
    // samples before the first key frame after an open are dropped.
    void Write(const uint8_t* data, size_t length);

    // Writing off: later samples are ignored. The file stays open until Close.
    void StopWriting() { m_writing = false; }
    // Writes the trailer and closes the file. False when none was open. Either way the next
    // open waits for a key frame again.
    bool Close();

    bool Writing() const { return m_writing; }
    // Why writing stopped by itself since the last open, if it did.
    WriterStop Stopped() const;
    // Replaces the free-space check (tests stand in a small disk); the previous one is returned.
    FreeSpace SetFreeSpace(FreeSpace freeSpace);
    int PacketsWritten() const;
    int64_t LastTimestamp() const;

private:
    void FreeLocked();
    bool RoomForLocked(size_t length, int64_t now);

    Clock m_clock;
    FreeSpace m_freeSpace;
    std::atomic<bool> m_writing{false};
    mutable std::mutex m_lock;  // everything below
    AVFormatContext* m_context = nullptr;
    AVStream* m_stream = nullptr;
    AVPacket* m_packet = nullptr;  // reused for every write: the callback allocates nothing
    bool m_waitForKeyFrame = true;
    int m_packetsWritten = 0;
    int64_t m_clockStart = 0;
    int64_t m_lastTimestamp = 0;
    std::string m_path;
    WriterStop m_stopped = WriterStop::None;
    // What the file system last said is free, less what was handed to the muxer since, and when.
    int64_t m_roomKnown = -1;
    int64_t m_roomAskedAt = 0;
};

}  // namespace recording
