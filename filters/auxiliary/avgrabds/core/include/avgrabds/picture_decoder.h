// The decoder behind the grabber: compressed samples in, planar pictures out. FFmpeg's
// libavcodec is the real one; tests put a decoder of their own in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "avgrabds/yuv_packing.h"

namespace avgrabds {

enum class InputCodec { Mjpeg, H264 };

enum class DecoderOpenResult { Opened, CodecNotFound, AllocFailed, OpenFailed };

// The picture a decode laid out.
struct DecodedPicture {
    ChromaLayout layout = ChromaLayout::None;
    int32_t width = 0;
    int32_t height = 0;
};

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Frees what an earlier open made, then opens the decoder for codec with the size the
    // input format names.
    virtual DecoderOpenResult Open(InputCodec codec, int32_t width, int32_t height) = 0;
    // Decodes one sample. A picture of exactly width x height in a layout the grabber packs is
    // laid out into planar (at most planarLength bytes) and described in *picture; the result is
    // then the sample's length. 0: no picture came out; negative: the decoder refused the sample.
    // data must be followed by kInputPadding readable bytes (zeros), as FFmpeg reads ahead.
    virtual int Decode(const uint8_t* data, size_t length, int32_t width, int32_t height, uint8_t* planar,
                       size_t planarLength, DecodedPicture* picture) = 0;
};

// Zero bytes that follow every sample handed to Decode (FFmpeg's input padding).
constexpr size_t kInputPadding = 64;

std::unique_ptr<PictureDecoder> CreateFFmpegDecoder();

}  // namespace avgrabds
