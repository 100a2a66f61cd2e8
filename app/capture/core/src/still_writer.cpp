/*
 * Turns one camera sample into the contents of the still files, in memory, or into an outcome
 * saying why there are none. A grabber still passes through Render: early checks on the sample,
 * ChooseRow for the kind of output, a size check, then a conversion that usually runs sample to
 * 4:2:2 to BGR24 to BMP. Preview grabs take a shorter path with fewer formats. Both run inside
 * WithMemory, so a failed allocation comes back as an outcome as well. The sample is only read,
 * and the returned image owns its bytes.
 */
#include "capture_core/still_writer.h"

#include <cstring>
#include <new>

#include "capture_core/still_bmp.h"
#include "capture_core/still_memory.h"
#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"

namespace capture {

namespace {

// The result carries no files. needed is passed by the short-sample cases to report how many bytes
// would have been enough.
StillImage Outcome(StillOutcome outcome, size_t needed = 0) {
    StillImage image;
    image.outcome = outcome;
    image.needed = needed;
    return image;
}

StillImage One(std::wstring extension, Bytes bytes) {
    StillImage image;
    image.outcome = StillOutcome::Written;
    image.files.push_back({std::move(extension), std::move(bytes)});
    return image;
}

Bytes Copy(const uint8_t* sample, size_t length) {
    Bytes out = MakeStillBuffer(length);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (length) std::memcpy(out.data(), sample, length);
    return out;
}

// A 4:2:2 picture as a 24-bit BMP, in the camera's coefficient set.
enum class Yuv422 { YUY2, UYVY };
// Expects unpadded rows and a sample whose size the caller has checked. The camera matters only
// for the choice of coefficients, so the same bytes can give different colours for two cameras.
Bytes Bmp422(const uint8_t* in, uint32_t width, uint32_t height, Yuv422 layout, int camera) {
    Bytes bgr = MakeStillBuffer(size_t{width} * height * 3);
    (layout == Yuv422::YUY2 ? ConvertYUY2ToBGR24 : ConvertUYVYToBGR24)(in, width, height, UsesFullRangeYuv(camera),
                                                                        bgr.data());
    return BuildBmp24(bgr.data(), width, height);
}

// The rows of the writer table, first match wins.
enum class Row {
    SpinelBmp,       // 12-bit stream, high bytes -> YUY2 -> BMP
    GarnetBmp,       // UYVY -> BMP
    WulfeniteFrame,  // colour BMP and IR words
    GarnetRaw,       // unchanged
    RgbIrIr,         // RGB-IR library's IR picture, 8-bit half-size BMP
    RgbIrColour,     // RGB-IR library's colour picture, BMP
    StereoRgbRaw,    // stereo RGB24 unpacked, rows reversed
    StereoRaw,       // unchanged
    StereoBmp,       // stereo words side by side, BMP
    WulfeniteRaw10,  // RAW10 unpacked (two sizes only)
    Raw12,           // 12-bit unpacked to words
    Unchanged,       // JPEG, 8-bit Bayer, 16-bit words
    Yuy2Bmp,
    UyvyBmp,
    PlanarBmp,       // NV12 / I420 -> UYVY -> BMP
    GreyBmp,         // 8-bit grey BMP with palette
    Nothing,
};

// The order matters because the conditions overlap. A file type text with its camera comes before
// the still type: a Garnet sample with the raw text is copied unchanged even when its type is
// UYVY.
Row ChooseRow(const StillNaming& s) {
    const std::wstring& text = s.fileTypeText;
    const int type = s.stillType;
    const bool rawKind = type == StillFormat_MJPG || type == StillFormat_BY8 || type == StillFormat_Y16 ||
                         type == StillFormat_BY10;
    if (text == filetype::kBmp && s.camera == CameraSpinel) return Row::SpinelBmp;
    if (text == filetype::kBmp && s.camera == CameraGarnet) return Row::GarnetBmp;
    // Must come before the general Wulfenite test below, which also matches Y16 and would send the
    // combined frame to the RAW10 row.
    if (s.camera == CameraWulfenite && type == StillFormat_Y16 && s.width == kWulfeniteFrameWidth &&
        s.height == kWulfeniteFrameHeight) {
        return Row::WulfeniteFrame;
    }
    if (text == filetype::kRaw && s.camera == CameraGarnet) return Row::GarnetRaw;
    if (text == filetype::kIrBmp) return Row::RgbIrIr;
    if (text == filetype::kRgbBmp) return Row::RgbIrColour;
    if (text == filetype::kStereoRaw) return type == StillFormat_RGB24 ? Row::StereoRgbRaw : Row::StereoRaw;
    if (text == filetype::kStereoBmp) return Row::StereoBmp;
    // Takes every raw kind of this camera, MJPG and Y12 included, before the general rows see
    // them. WulfeniteRaw10 then accepts only two Y16 sizes and reports the others as unsupported.
    if (s.camera == CameraWulfenite && (rawKind || type == StillFormat_Y12)) return Row::WulfeniteRaw10;
    if (type == StillFormat_Y12) return Row::Raw12;
    if (rawKind) return Row::Unchanged;
    if (type == StillFormat_YUY2) return Row::Yuy2Bmp;
    if (type == StillFormat_UYVY) return Row::UyvyBmp;
    if (type == StillFormat_NV12 || type == StillFormat_I420) return Row::PlanarBmp;
    if (type == StillFormat_Y8) return Row::GreyBmp;
    return Row::Nothing;
}

// The Wulfenite camera's combined frame: the colour lines as a 3840 x 2160 BMP, the IR lines
// unpacked to 16-bit words.
StillImage WulfeniteFrame(const StillNaming& s, const uint8_t* sample, size_t length) {
    // The frame is not checked for length: the split takes whole lines only, and colour lines that
    // did not arrive stay zero. Zero UYVY is not black. In this camera's video-range set it
    // becomes B 0, G 137, R 0, so missing lines show as green.
    Bytes colour = MakeStillBuffer(kWulfeniteColourBuffer);
    Bytes ir = MakeStillBuffer(kWulfeniteIRBuffer);
    const RgbIrSplit split = SplitRgbIrLines(sample, length, colour.data(), colour.size(), ir.data(), ir.size());
    StillImage image = One(L".bmp", Bmp422(colour.data(), kWulfeniteColourWidth, kWulfeniteFrameHeight, Yuv422::UYVY,
                                           s.camera));
    // Sized with the same rounding as UnpackRaw10To16, whole 5-byte groups, from the bytes
    // actually split off and not from the buffer's capacity. The colour BMP is the first file,
    // these words the second.
    Bytes words = MakeStillBuffer(split.irBytes / 5 * 8);
    UnpackRaw10To16(ir.data(), split.irBytes, words.data());
    image.files.push_back({L".raw", std::move(words)});
    return image;
}

// RAW10 pictures of 3840 x 2160 or 1920 x 1080, announced as 3840 x 1350 or 1920 x 675 Y16.
StillImage WulfeniteRaw10(const StillNaming& s, const uint8_t* sample, size_t length, const std::wstring& extension) {
    size_t bytes = 0;
    // 3840 * 10800 / 4 is 10368000 bytes, which is both 3840 x 1350 words of 16 bits and 3840 x
    // 2160 pixels of 10 bits. Unpacked it becomes 16588800 bytes, two for each real pixel.
    if (s.stillType == StillFormat_Y16 && s.width == 3840 && s.height == 1350) bytes = size_t{s.width} * 10800 / 4;
    if (s.stillType == StillFormat_Y16 && s.width == 1920 && s.height == 675) bytes = size_t{s.width} * 5400 / 4;
    if (bytes == 0) return Outcome(StillOutcome::Unsupported);
    if (length < bytes) return Outcome(StillOutcome::ShortSample, bytes);
    Bytes words = MakeStillBuffer(bytes / 5 * 8);
    // Passes bytes, not length, so that anything after the picture is left out and words is filled
    // exactly.
    UnpackRaw10To16(sample, bytes, words.data());
    return One(extension, std::move(words));
}

// The rows that copy the sample, or write nothing, whatever size the record names.
bool IgnoresSize(Row row) {
    return row == Row::GarnetRaw || row == Row::StereoRaw || row == Row::Unchanged || row == Row::Nothing;
}

// Whether a converted picture of W x H can be had at all: at least one pixel (a picture without
// columns would still walk every one of its rows), and every buffer the rows size from it, up to
// four bytes a pixel over a 4:2:0 luma plane padded to 16 rows, countable in 32 bits, so the
// sizes cannot wrap in the 32-bit program. The record's size comes from the camera's media type,
// whose signed height turns into billions when a camera announces a negative one.
bool PictureFits(uint32_t width, uint32_t height) {
    // Computed in 64 bits, so neither the rounding up nor the product wraps before the comparison.
    // 16384 x 16384 passes; 32768 x 32768 gives 2^32, one more than UINT32_MAX, and is refused.
    const uint64_t paddedRows = (uint64_t{height} + 15) / 16 * 16;
    return width > 0 && height > 0 && uint64_t{width} * paddedRows * 4 <= UINT32_MAX;
}

// Checks run from cheap to specific, and each one protects the next: an empty sample ends before
// the signature is read, and the size is tested before any buffer size is computed from it.
StillImage Render(const StillNaming& s, const uint8_t* sample, size_t length, const StillServices& services) {
    if (length < 1) return Outcome(StillOutcome::ShortSample, 1);
    if (s.stillType == StillFormat_MJPG && ChecksJpegSignature(s.camera)) {
        static const uint8_t kSignature[4] = {0xFF, 0xD8, 0xFF, 0xDB};
        // A sample under four bytes counts as dropped, not as short. The fourth byte is compared
        // too, so a JPEG that continues with another marker, FF D8 FF E0 for example, is also
        // dropped.
        if (length < 4 || std::memcmp(sample, kSignature, 4) != 0) return Outcome(StillOutcome::Dropped);
    }
    const uint32_t w = s.width, h = s.height;
    const std::wstring extension = GrabberExtension(s);
    auto needs = [&](size_t bytes) { return length >= bytes; };
    const Row row = ChooseRow(s);
    if (!IgnoresSize(row) && !PictureFits(w, h)) return Outcome(StillOutcome::Unsupported);
    switch (row) {
        case Row::SpinelBmp: {
            // Three bytes hold two pixels. The check covers the whole stream, but the full length
            // is still passed on, and the converter limits itself to the picture.
            const size_t stream = size_t{w} * h * 3 / 2;
            if (!needs(stream)) return Outcome(StillOutcome::ShortSample, stream);
            Bytes yuy2 = MakeStillBuffer(NeededYuv422(w, h));
            ConvertRaw12HighToYUY2(sample, length, w, h, w * 2, yuy2.data());
            return One(extension, Bmp422(yuy2.data(), w, h, Yuv422::YUY2, s.camera));
        }
        case Row::GarnetBmp:
        case Row::UyvyBmp:
            if (!needs(NeededYuv422(w, h))) return Outcome(StillOutcome::ShortSample, NeededYuv422(w, h));
            return One(extension, Bmp422(sample, w, h, Yuv422::UYVY, s.camera));
        case Row::Yuy2Bmp:
            if (!needs(NeededYuv422(w, h))) return Outcome(StillOutcome::ShortSample, NeededYuv422(w, h));
            return One(extension, Bmp422(sample, w, h, Yuv422::YUY2, s.camera));
        case Row::WulfeniteFrame:
            // The only converting row here with no short-sample answer; a partial frame still
            // produces both files.
            return WulfeniteFrame(s, sample, length);
        case Row::GarnetRaw:
        case Row::StereoRaw:
        case Row::Unchanged:
            return One(extension, Copy(sample, length));
        case Row::RgbIrIr:
        case Row::RgbIrColour: {
            // Without a splitter these rows cannot produce a picture, and a failed extraction
            // below ends with the same outcome.
            if (!services.splitter) return Outcome(StillOutcome::EmptyFile);
            const size_t frame = services.splitter->FrameBytes(w, h);
            if (!needs(frame)) return Outcome(StillOutcome::ShortSample, frame);
            if (row == Row::RgbIrIr) {
                // The IR picture has half the width and half the height, hence a quarter of the
                // pixels at one byte each.
                Bytes ir = MakeStillBuffer(size_t{w} * h / 4);
                if (!services.splitter->ExtractIRImage(sample, ir.data(), w, h)) return Outcome(StillOutcome::EmptyFile);
                return One(extension, BuildBmp8(ir.data(), w / 2, h / 2));
            }
            Bytes bgr = MakeStillBuffer(size_t{w} * h * 3);
            if (!services.splitter->ExtractBGRImage(sample, bgr.data(), w, h)) return Outcome(StillOutcome::EmptyFile);
            // Correction is optional and works in place, so it has to run before the BMP is built
            // from these bytes.
            if (services.correctColour) services.correctColour(bgr.data(), w, h);
            return One(extension, BuildBmp24(bgr.data(), w, h));
        }
        case Row::StereoRgbRaw: {
            if (!needs(size_t{w} * h * 3)) return Outcome(StillOutcome::ShortSample, size_t{w} * h * 3);
            Bytes out = MakeStillBuffer(size_t{w} * h * 4);
            StereoCamera_ExtractImage(sample, w, h, out.data());
            // Runs after the unpacking because it swaps rows of four bytes a pixel; the sample
            // itself has three.
            FlipRows32(out.data(), w, h);
            return One(extension, std::move(out));
        }
        case Row::StereoBmp: {
            if (!needs(size_t{w} * h * 2)) return Outcome(StillOutcome::ShortSample, size_t{w} * h * 2);
            // Each input pixel becomes two YUY2 pixels of two bytes. The BMP is therefore built
            // with width w * 2, and passing w would scramble the rows.
            Bytes yuy2 = MakeStillBuffer(size_t{w} * h * 4);
            SplitStereoToYUY2(sample, w, h, yuy2.data());
            return One(extension, Bmp422(yuy2.data(), w * 2, h, Yuv422::YUY2, s.camera));
        }
        case Row::WulfeniteRaw10:
            return WulfeniteRaw10(s, sample, length, extension);
        case Row::Raw12: {
            if (!needs(NeededRaw12(w, h))) return Outcome(StillOutcome::ShortSample, NeededRaw12(w, h));
            Bytes words = MakeStillBuffer(size_t{w} * h * 2);
            UnpackRaw12To16(sample, w, h, words.data());
            return One(extension, std::move(words));
        }
        case Row::PlanarBmp: {
            const bool nv12 = s.stillType == StillFormat_NV12;
            const size_t planar = nv12 ? NeededNV12(w, h) : NeededI420(w, h);
            if (!needs(planar)) return Outcome(StillOutcome::ShortSample, planar);
            // Both planar layouts meet here as UYVY, so the colour conversion exists only once.
            // The size check above includes the luma padding rows, which the chroma offsets skip
            // over.
            Bytes uyvy = MakeStillBuffer(NeededYuv422(w, h));
            (nv12 ? ConvertNV12ToUYVY : ConvertI420ToUYVY)(sample, w, h, uyvy.data());
            return One(extension, Bmp422(uyvy.data(), w, h, Yuv422::UYVY, s.camera));
        }
        case Row::GreyBmp:
            if (!needs(size_t{w} * h)) return Outcome(StillOutcome::ShortSample, size_t{w} * h);
            return One(extension, BuildBmp8(sample, w, h));
        case Row::Nothing:
            break;
    }
    return Outcome(StillOutcome::EmptyFile);
}

// Runs body and turns std::bad_alloc into the NoMemory outcome, whether it comes from the limit in
// MakeStillBuffer or from a real allocation. Files finished before the failure are discarded with
// the body's locals. Other exceptions pass through.
template <class Body>
StillImage WithMemory(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        StillImage image = Outcome(StillOutcome::NoMemory);
        image.detail = "conversion buffer";
        return image;
    }
}

}  // namespace

// A separate list from UsesFullRangeYuv, although many cameras are in both: Garnet, Epidote and
// Basalt are only here, Agate and Quartzite only there. A new camera has to be considered for
// each.
bool ChecksJpegSignature(int camera) {
    switch (camera) {
        case CameraXenotime:
        case CameraKyanite:
        case CameraBeryl:
        case CameraJasper:
        case CameraTourmaline:
        case CameraMagnetite:
        case CameraLazurite:
        case CameraZircon:
        case CameraEpidote:
        case CameraBasalt:
        case CameraAndesite:
        case CameraGarnet:
            return true;
        default:
            return false;
    }
}

StillImage RenderGrabberStill(const StillNaming& still, const uint8_t* sample, size_t length,
                              const StillServices& services) {
    return WithMemory([&] { return Render(still, sample, length, services); });
}

// Differs from the grabber path in that MJPG is copied without a signature check and file type
// texts play no part.
StillImage RenderPreviewGrab(const StillNaming& s, const uint8_t* sample, size_t length) {
    return WithMemory([&]() -> StillImage {
        if (length < 1) return Outcome(StillOutcome::ShortSample, 1);
        const std::wstring extension = PreviewGrabExtension(s.stillType, s.folderSet);
        const bool yuy2 = s.stillType == StillFormat_YUY2;
        switch (s.stillType) {
            case StillFormat_MJPG:
                return One(extension, Copy(sample, length));
            case StillFormat_YUY2:
            case StillFormat_UYVY:
                // No picture to be had: the request stays, as for a short frame.
                if (!PictureFits(s.width, s.height)) return Outcome(StillOutcome::Unsupported);
                // Tested after PictureFits, so the product cannot have wrapped to a small number
                // that a short sample would satisfy.
                if (length < NeededYuv422(s.width, s.height)) {
                    return Outcome(StillOutcome::ShortSample, NeededYuv422(s.width, s.height));
                }
                return One(extension, Bmp422(sample, s.width, s.height, yuy2 ? Yuv422::YUY2 : Yuv422::UYVY, s.camera));
            default:
                // Other types, Y8 among them, still count as written: the result holds one file
                // with no bytes, whereas the grabber path ends in EmptyFile for a type it has no
                // row for.
                return One(extension, Bytes{});
        }
    });
}

}  // namespace capture
