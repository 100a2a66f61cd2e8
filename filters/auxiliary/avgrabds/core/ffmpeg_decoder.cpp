// libavcodec behind the grabber (the send/receive API): MJPEG and H.264 into planar pictures.
#include <cstdint>
#include <memory>

#include "avgrabds/picture_decoder.h"
#include "ostrel/trace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace avgrabds {

// FFmpeg requires this many readable bytes after the packet's data, as its readers may run ahead
// of the end. Decode passes the caller's sample on as it is, so the padding must already be there.
static_assert(kInputPadding >= AV_INPUT_BUFFER_PADDING_SIZE, "samples carry FFmpeg's input padding");

namespace {

struct ContextDeleter {
    // FFmpeg's free functions take the pointer's address and null it. Here that clears only the
    // local copy, which is enough because unique_ptr drops its own.
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// The planar layouts the grabber packs; full-range (JPEG) variants lay out alike.
ChromaLayout LayoutOf(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P:
            return ChromaLayout::Planar422;
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
            return ChromaLayout::Planar420;
        default:
            // None makes LayOut refuse the picture, so a format the grabber can't pack doesn't
            // reach the output.
            return ChromaLayout::None;
    }
}

class FFmpegDecoder final : public PictureDecoder {
public:
    ~FFmpegDecoder() override { TraceMessage(1, L"FFMPEGDecoder ::  CAuxilaryFunctions destructor\n"); }

    // Can be called again to change codec or size. The old context goes first, so after a failed
    // Open there is no decoder and Decode returns an error instead of using the earlier one.
    DecoderOpenResult Open(InputCodec codec, int32_t width, int32_t height) override {
        m_context.reset();
        // Every codec value other than H264 is opened as MJPEG.
        const AVCodec* decoder = avcodec_find_decoder(codec == InputCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MJPEG);
        if (!decoder) {
            TraceMessage(1, L"InitializeFFMPEGDecoder ::  Codec not found\n");
            return DecoderOpenResult::CodecNotFound;
        }
        ContextPtr context(avcodec_alloc_context3(decoder));
        if (!context) {
            TraceMessage(1, L"InitializeFFMPEGDecoder ::  Alloc context failed\n");
            return DecoderOpenResult::AllocFailed;
        }
        // Allows speedups that don't follow the codec's specification exactly.
        context->flags2 |= AV_CODEC_FLAG2_FAST;
        // What the grabber hands on; the decoder reports its own planar format per picture.
        context->pix_fmt = AV_PIX_FMT_YUYV422;
        // Sizes may come in negative, as bitmap headers do for row order, but the codec needs
        // plain dimensions: a height of -480 becomes 480.
        context->width = width < 0 ? -width : width;
        context->height = height < 0 ? -height : height;
        if (avcodec_open2(context.get(), decoder, nullptr) < 0) {
            TraceMessage(1, L"InitializeFFMPEGDecoder ::  Could not open codec\n");
            return DecoderOpenResult::OpenFailed;
        }
        // Stored only once the codec is open; on the earlier returns the local owner frees the
        // context.
        m_context = std::move(context);
        return DecoderOpenResult::Opened;
    }

    // Returns a negative FFmpeg error when there is no decoder or the sample is refused, 0 when
    // there is no picture to show, and the sample's full length on success. The output parameters
    // count only in the last case.
    int Decode(const uint8_t* data, size_t length, int32_t width, int32_t height, uint8_t* planar, size_t planarLength,
               DecodedPicture* picture) override {
        // The packet's size field is an int, so a longer sample must be turned away before the
        // cast below.
        if (!m_context || length > static_cast<size_t>(INT32_MAX)) return AVERROR(EINVAL);
        FramePtr frame(av_frame_alloc());
        FramePtr newest(av_frame_alloc());
        PacketPtr packet(av_packet_alloc());
        if (!frame || !newest || !packet) {
            TraceMessage(1, L"InitializeFFMPEGDecoder ::  av_frame_alloc failed\n");
            return 0;
        }
        // The packet borrows the sample; the decoder only reads it.
        packet->data = const_cast<uint8_t*>(data);
        // The packet gets no buffer reference of its own, so freeing it leaves the sample's memory
        // with the caller.
        packet->size = static_cast<int>(length);
        const int sent = avcodec_send_packet(m_context.get(), packet.get());
        if (sent < 0) {
            TraceMessage(1, L"DecodeFrames ::  decoded length  < 0\n");
            return sent;
        }
        // Every picture the sample completes comes out now; the newest is the one shown.
        bool got = false;
        // Ends on any non-zero result: the decoder wanting more input and a decoding error both
        // stop the loop, and a picture received before that is still used.
        while (avcodec_receive_frame(m_context.get(), frame.get()) == 0) {
            // The move overwrites its target without freeing it, so the older picture has to be
            // released first.
            av_frame_unref(newest.get());
            av_frame_move_ref(newest.get(), frame.get());
            got = true;
        }
        // Not necessarily an error: H.264 may need further samples before it can give out a
        // picture.
        if (!got) {
            TraceMessage(1, L"DecodeFrames ::  get picture failed\n");
            return 0;
        }
        return LayOut(*newest, width, height, planar, planarLength, picture) ? static_cast<int>(length) : 0;
    }

private:
    // Checks that the picture can be shown, then copies its planes into the caller's buffer. The
    // size must match exactly with positive values: a picture 480 high is refused when -480 is
    // passed.
    static bool LayOut(const AVFrame& f, int32_t width, int32_t height, uint8_t* planar, size_t planarLength,
                       DecodedPicture* picture) {
        const ChromaLayout layout = LayoutOf(f.format);
        if (layout == ChromaLayout::None) {
            TraceMessage(1, L"DecodeFrames ::  picture format %d not shown\n", f.format);
            return false;
        }
        // A picture of another size than the output would not fit the frame buffers.
        if (f.width != width || f.height != height) {
            TraceMessage(1, L"DecodeFrames ::  picture %dx%d does not match the output %dx%d\n", f.width, f.height,
                         width, height);
            return false;
        }
        const size_t need = PlanarPictureBytes(layout, width, height);
        // Zero means there is no usable size, and the upper bound protects the cast to int in the
        // copy below.
        if (need == 0 || planarLength < need || need > static_cast<size_t>(INT32_MAX)) return false;
        // Decoder rows may carry padding; alignment 1 packs them tightly, one plane after the
        // other. At 640x480, 4:2:2 takes 307200 + 2 * 153600 = 614400 bytes and 4:2:0 takes
        // 460800.
        const int copied = av_image_copy_to_buffer(planar, static_cast<int>(need), f.data, f.linesize,
                                                   static_cast<AVPixelFormat>(f.format), width, height, 1);
        if (copied < 0) return false;
        // Filled in only after the copy has succeeded, so a refused picture leaves the caller's
        // description as it was.
        picture->layout = layout;
        picture->width = width;
        picture->height = height;
        return true;
    }

    // Null until an Open succeeds, which is how Decode knows whether it can run.
    ContextPtr m_context;
};

}  // namespace

// The decoder comes back without a codec, so Open has to succeed before Decode gives pictures.
std::unique_ptr<PictureDecoder> CreateFFmpegDecoder() { return std::make_unique<FFmpegDecoder>(); }

}  // namespace avgrabds
