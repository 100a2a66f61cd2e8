// The FFmpeg grabber's work between its three threads, without the threads themselves:
//   streaming thread  QueueSample (a private copy of each compressed sample), CopyNewestFrame
//   decoder thread    DecodeQueued (every queued sample, oldest first, into the planar picture)
//   converter thread  ConvertNewest (the planar picture packed into YUYV, then published)
// and the format calls of the filter (OpenDecoder, SetOutputFormat, Release), which may come
// while the threads run.
//
// Locks, always taken in this order: m_decodeLock (decoder, planar picture, back buffer, frame
// size), m_frameLock (front buffer, frame-ready flag), m_queueLock (queue). The streaming thread
// only ever takes one lock at a time, so it never waits for a decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "avgrabds/picture_decoder.h"

namespace avgrabds {

class GrabberPipeline {
public:
    // pictureReady wakes the converter; it is called on the decoder thread after each picture.
    GrabberPipeline(std::unique_ptr<PictureDecoder> decoder, std::function<void()> pictureReady);
    GrabberPipeline(const GrabberPipeline&) = delete;
    GrabberPipeline& operator=(const GrabberPipeline&) = delete;

    // ---- format (the filter's callers) ----
    // (Re)opens the decoder; a decode in progress finishes first.
    DecoderOpenResult OpenDecoder(InputCodec codec, int32_t width, int32_t height);
    // A new output size: the queue is emptied, the buffers are freed (they are made again for the
    // next picture) and no frame is ready until one of the new size is converted.
    void SetOutputFormat(int32_t width, int32_t height);
    // Empties the queue and frees every buffer (the threads have stopped or are idle).
    void Release();

    // ---- streaming thread ----
    // Queues a private copy of the sample. An intra access-unit delimiter first drops every
    // waiting sample: decoding restarts cleanly there. False when the copy cannot be made.
    bool QueueSample(const uint8_t* data, size_t length);
    // Copies the newest converted frame (at most capacity bytes) and answers the bytes copied;
    // 0 while none is ready.
    size_t CopyNewestFrame(uint8_t* destination, size_t capacity) const;

    // ---- decoder thread ----
    // Decodes every queued sample: one wake can stand for several samples.
    void DecodeQueued();

    // ---- converter thread ----
    // Packs the newest decoded picture, if it was not packed yet, and publishes it.
    void ConvertNewest();

    // ---- state, for callers and tests ----
    size_t QueuedSamples() const;
    bool FrameReady() const;

private:
    using Sample = std::vector<uint8_t>;  // the bytes, then kInputPadding zeros
    bool PopSample(Sample* sample);
    void DecodeOne(const Sample& sample);
    // Empties the queue and frees the buffers; every lock is held.
    void DropEverythingLocked();

    mutable std::mutex m_decodeLock;
    std::unique_ptr<PictureDecoder> m_decoder;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_planar;
    DecodedPicture m_picture;
    bool m_pictureFresh = false;  // decoded and not packed yet
    std::vector<uint8_t> m_back;

    mutable std::mutex m_frameLock;
    std::vector<uint8_t> m_front;
    bool m_frameReady = false;

    mutable std::mutex m_queueLock;
    std::deque<Sample> m_queue;

    std::function<void()> m_pictureReady;
};

}  // namespace avgrabds
