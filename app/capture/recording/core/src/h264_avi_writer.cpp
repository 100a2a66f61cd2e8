#include "recording/h264_avi_writer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>

#include "recording/h264_packets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace recording {

namespace {

struct DictionaryFree {
    AVDictionary* dictionary = nullptr;
    ~DictionaryFree() { av_dict_free(&dictionary); }
};

}  // namespace

int64_t H264AviWriter::SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t H264AviWriter::FreeBytesFor(const std::string& utf8Path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::u8path(utf8Path).parent_path();
    if (folder.empty()) folder = fs::current_path(error);
    // The folder's own file system: with a final separator, as libstdc++ on Windows otherwise
    // asks about the folder's parent, which may be another file system.
    const fs::space_info space = fs::space(folder / "", error);
    if (error || space.available == static_cast<uintmax_t>(-1)) return -1;
    return static_cast<int64_t>(std::min<uintmax_t>(space.available, std::numeric_limits<int64_t>::max()));
}

H264AviWriter::H264AviWriter(Clock clock, FreeSpace freeSpace)
    : m_clock(std::move(clock)), m_freeSpace(std::move(freeSpace)) {}

H264AviWriter::~H264AviWriter() {
    m_writing = false;
    Close();
}

MuxerOpenResult H264AviWriter::Open(const std::string& utf8Path, int width, int height, int fps) {
    Close();
    if (fps <= 0) return MuxerOpenResult::BadFrameRate;

    std::lock_guard<std::mutex> lock(m_lock);
    // The container follows the file name's extension.
    if (!av_guess_format(nullptr, utf8Path.c_str(), nullptr)) return MuxerOpenResult::NoFormat;
    if (avformat_alloc_output_context2(&m_context, nullptr, nullptr, utf8Path.c_str()) < 0 || !m_context) {
        m_context = nullptr;
        return MuxerOpenResult::NoContext;
    }
    // The stream only describes the camera's packets: no encoder is opened, nothing re-encoded.
    m_stream = avformat_new_stream(m_context, nullptr);
    m_packet = av_packet_alloc();
    if (!m_stream || !m_packet) {
        FreeLocked();
        return MuxerOpenResult::NoStream;
    }
    AVCodecParameters* par = m_stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_H264;
    par->format = AV_PIX_FMT_YUV420P;
    par->width = width;
    par->height = height;
    par->bit_rate = StreamBitRate(width, height, fps);
    m_stream->time_base = AVRational{1, fps};

    DictionaryFree options;
    av_dict_set(&options.dictionary, "tune", "zerolatency", 0);
    av_dict_set(&options.dictionary, "preset", "ultrafast", 0);

    // FFmpeg opens the name as UTF-8 on every system, so any folder name reaches the file.
    if (!(m_context->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&m_context->pb, utf8Path.c_str(), AVIO_FLAG_WRITE) < 0) {
        FreeLocked();
        return MuxerOpenResult::FileNotOpened;
    }
    if (avformat_write_header(m_context, &options.dictionary) < 0) {
        FreeLocked();
        return MuxerOpenResult::HeaderFailed;
    }
    m_waitForKeyFrame = true;
    m_packetsWritten = 0;
    m_lastTimestamp = 0;
    m_path = utf8Path;
    m_stopped = WriterStop::None;
    m_roomKnown = -1;
    m_roomAskedAt = 0;
    m_writing = true;
    return MuxerOpenResult::Opened;
}

void H264AviWriter::Write(const uint8_t* data, size_t length) {
    if (!m_writing) return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_context || !m_stream || m_stream->index < 0 || length > static_cast<size_t>(INT32_MAX)) return;

    const int type = PacketFrameType(data, length);
    const bool key = IsKeyFrameType(type);
    if (m_waitForKeyFrame && !key) return;  // dropped: not written, not counted

    const int64_t now = m_clock();
    if (!RoomForLocked(length, now)) {
        // The file ends with the packet before this one; Close still has the room to finish it.
        m_stopped = WriterStop::DiskFull;
        m_writing = false;
        return;
    }
    m_waitForKeyFrame = false;
    if (m_packetsWritten == 0) m_clockStart = now;
    const int64_t timestamp = NextPacketTimestamp(m_packetsWritten, now - m_clockStart, m_stream->time_base.num,
                                                  m_stream->time_base.den, m_lastTimestamp);
    // The packet borrows the filter's sample; the muxer neither keeps nor frees it.
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = static_cast<int>(length);
    m_packet->stream_index = m_stream->index;
    m_packet->flags = key ? AV_PKT_FLAG_KEY : 0;
    m_packet->pts = m_packet->dts = timestamp;
    m_lastTimestamp = timestamp;
    if (av_write_frame(m_context, m_packet) == 0) {
        ++m_packetsWritten;
        m_roomKnown -= static_cast<int64_t>(length);
    } else if (m_context->pb && m_context->pb->error < 0) {
        // The file system refused the muxer's bytes: nothing more reaches this file.
        m_stopped = WriterStop::WriteFailed;
        m_writing = false;
    }
    av_packet_unref(m_packet);
}

bool H264AviWriter::RoomForLocked(size_t length, int64_t now) {
    if (!m_freeSpace) return true;
    // What the muxer holds in its buffer is not on the disk yet, and takes room when it gets there.
    int64_t unflushed = 0;
    if (const AVIOContext* io = m_context->pb) unflushed = std::max(io->buf_ptr, io->buf_ptr_max) - io->buffer;
    const int64_t needed = RoomBeforeNextPacket(length, m_packetsWritten, unflushed);
    // The file system is asked once a second (other programs write to the same disk), and before
    // every packet once the room it gave last comes near what the file needs.
    constexpr int64_t kNear = 4 * 1024 * 1024;
    constexpr int64_t kUnknownRoom = std::numeric_limits<int64_t>::max() / 4;
    if (m_roomKnown < needed + kNear || now - m_roomAskedAt >= 1000) {
        const int64_t answer = m_freeSpace(m_path);
        m_roomKnown = answer < 0 ? kUnknownRoom : answer;
        m_roomAskedAt = now;
    }
    return m_roomKnown >= needed;
}

WriterStop H264AviWriter::Stopped() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopped;
}

H264AviWriter::FreeSpace H264AviWriter::SetFreeSpace(FreeSpace freeSpace) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::swap(m_freeSpace, freeSpace);
    return freeSpace;
}

bool H264AviWriter::Close() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_waitForKeyFrame = true;
    m_packetsWritten = 0;
    if (!m_context) return false;
    av_write_trailer(m_context);
    FreeLocked();
    return true;
}

void H264AviWriter::FreeLocked() {
    if (m_context) {
        if (!(m_context->oformat->flags & AVFMT_NOFILE)) avio_closep(&m_context->pb);
        avformat_free_context(m_context);
    }
    av_packet_free(&m_packet);
    m_context = nullptr;
    m_stream = nullptr;
    m_clockStart = 0;
    m_lastTimestamp = 0;
    m_writing = false;
}

int H264AviWriter::PacketsWritten() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_packetsWritten;
}

int64_t H264AviWriter::LastTimestamp() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastTimestamp;
}

}  // namespace recording
