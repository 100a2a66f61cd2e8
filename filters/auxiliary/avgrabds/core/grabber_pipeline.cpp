/*
 * Samples move through three stages: a padded copy waits in the queue, is decoded into the single
 * planar buffer, then is packed into the back buffer, which is swapped to the front for reading.
 * Decoding and packing share m_decodeLock, so they never overlap. A picture decoded before the
 * previous one was packed replaces it. The output size starts at 0 x 0 and opening the decoder
 * does not set it, so samples are dropped until SetOutputFormat gives a usable size.
 */
#include "avgrabds/grabber_pipeline.h"

#include <cstring>
#include <new>
#include <utility>

#include "avgrabds/frame_rules.h"
#include "ostrel/trace.h"

namespace avgrabds {

namespace {
// Frees a buffer's memory, not just its contents.
void FreeBuffer(std::vector<uint8_t>* buffer) { std::vector<uint8_t>().swap(*buffer); }

// Sizes a buffer to n bytes; false (and empty) when memory runs out.
bool SizeBuffer(std::vector<uint8_t>* buffer, size_t n) {
    // A buffer of the right size keeps its old bytes, which saves an allocation and a zero fill
    // for each picture.
    if (buffer->size() == n) return true;
    try {
        buffer->assign(n, 0);
        return true;
    } catch (const std::bad_alloc&) {
        FreeBuffer(buffer);
        return false;
    }
}
}  // namespace

GrabberPipeline::GrabberPipeline(std::unique_ptr<PictureDecoder> decoder, std::function<void()> pictureReady)
    : m_decoder(std::move(decoder)), m_pictureReady(std::move(pictureReady)) {}

DecoderOpenResult GrabberPipeline::OpenDecoder(InputCodec codec, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> decode(m_decodeLock);
    if (!m_decoder) return DecoderOpenResult::AllocFailed;
    return m_decoder->Open(codec, width, height);
}

void GrabberPipeline::SetOutputFormat(int32_t width, int32_t height) {
    // All three locks are held together, so no thread can meet the new size with old samples or an
    // old frame.
    std::lock_guard<std::mutex> decode(m_decodeLock);
    std::lock_guard<std::mutex> frame(m_frameLock);
    std::lock_guard<std::mutex> queue(m_queueLock);
    // The decoder is handed these values directly, so a height of -480 has to be stored as 480.
    m_width = width < 0 ? -width : width;
    m_height = height < 0 ? -height : height;
    DropEverythingLocked();
}

void GrabberPipeline::Release() {
    std::lock_guard<std::mutex> decode(m_decodeLock);
    std::lock_guard<std::mutex> frame(m_frameLock);
    std::lock_guard<std::mutex> queue(m_queueLock);
    DropEverythingLocked();
}

void GrabberPipeline::DropEverythingLocked() {
    m_frameReady = false;
    m_pictureFresh = false;
    m_queue.clear();
    FreeBuffer(&m_planar);
    FreeBuffer(&m_back);
    FreeBuffer(&m_front);
}

bool GrabberPipeline::QueueSample(const uint8_t* data, size_t length) {
    if (data == nullptr && length != 0) return false;
    Sample copy;
    try {
        // The resize zeroes the new bytes, so the last kInputPadding stay zero after the copy.
        // Allocating and copying before the lock keeps the queue free meanwhile.
        copy.resize(length + kInputPadding);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (length != 0) std::memcpy(copy.data(), data, length);
    std::lock_guard<std::mutex> queue(m_queueLock);
    // Clearing comes before the push, so the delimiter's own sample survives.
    if (IsIntraAccessUnitDelimiter(data, length)) m_queue.clear();
    try {
        m_queue.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

size_t GrabberPipeline::CopyNewestFrame(uint8_t* destination, size_t capacity) const {
    std::lock_guard<std::mutex> frame(m_frameLock);
    if (!m_frameReady || destination == nullptr) return 0;
    // A short destination gets the start of the frame. The front buffer is left as it is, so the
    // same frame can be copied again.
    const size_t n = m_front.size() < capacity ? m_front.size() : capacity;
    if (n != 0) std::memcpy(destination, m_front.data(), n);
    return n;
}

bool GrabberPipeline::PopSample(Sample* sample) {
    // The lock ends with this call, so new samples can be queued while the popped one is decoded.
    std::lock_guard<std::mutex> queue(m_queueLock);
    if (m_queue.empty()) return false;
    *sample = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void GrabberPipeline::DecodeQueued() {
    Sample sample;
    while (PopSample(&sample)) DecodeOne(sample);
}

void GrabberPipeline::DecodeOne(const Sample& sample) {
    bool decoded = false;
    {
        std::lock_guard<std::mutex> decode(m_decodeLock);
        if (!m_decoder) return;
        // Room for the largest picture the output size can take (4:2:2).
        const size_t planarBytes = YuyvFrameBytes(m_width, m_height);
        // For 640 x 480 this is 614400 bytes: 307200 of luma and two 4:2:2 chroma planes of
        // 153600. A 4:2:0 picture fills only 460800 of them.
        if (planarBytes == 0 || !SizeBuffer(&m_planar, planarBytes)) return;  // the sample is dropped
        DecodedPicture picture;
        const int result = m_decoder->Decode(sample.data(), sample.size() - kInputPadding, m_width, m_height,
                                             m_planar.data(), m_planar.size(), &picture);
        if (result > 0 && picture.layout != ChromaLayout::None) {
            m_picture = picture;
            m_pictureFresh = true;
            decoded = true;
        }
    }
    // Called after m_decodeLock is released, because the woken converter needs that same lock.
    if (decoded && m_pictureReady) m_pictureReady();
}

void GrabberPipeline::ConvertNewest() {
    std::lock_guard<std::mutex> decode(m_decodeLock);
    if (!m_pictureFresh) return;
    // Cleared before packing, so a picture that fails to pack is not tried again.
    m_pictureFresh = false;
    const size_t frameBytes = YuyvFrameBytes(m_picture.width, m_picture.height);
    if (frameBytes == 0 || !SizeBuffer(&m_back, frameBytes)) return;
    if (!PackPlanarToYuyv(m_picture.layout, m_planar.data(), m_planar.size(), m_picture.width, m_picture.height,
                          m_back.data(), m_back.size())) {
        return;
    }
    // Taken only for the swap, so a reader never waits for the packing. The old front becomes the
    // next back buffer and is reused while the size stays the same.
    std::lock_guard<std::mutex> frame(m_frameLock);
    m_front.swap(m_back);
    m_frameReady = true;
}

size_t GrabberPipeline::QueuedSamples() const {
    std::lock_guard<std::mutex> queue(m_queueLock);
    return m_queue.size();
}

bool GrabberPipeline::FrameReady() const {
    std::lock_guard<std::mutex> frame(m_frameLock);
    return m_frameReady;
}

}  // namespace avgrabds
