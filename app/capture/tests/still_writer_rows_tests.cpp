// What the still grabber writes for each kind of still a user takes: the file's extension and size
// and, for pictures, the bitmap header's pixel offset, bit depth and size, written out here from
// the writer rules in words (camera, still type, file-type text, folder) rather than from the
// writer table the program runs: a row that picks the wrong writer or size shows here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture_core/still_writer.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

// The outside RGB-IR library, as far as the writers need it: frames of two bytes a pixel, and
// every extraction succeeds.
class SucceedingSplitter : public RgbIrSplitter {
public:
    size_t FrameBytes(uint32_t w, uint32_t h) override { return size_t{w} * h * 2; }
    int ExtractBGRImage(const uint8_t*, uint8_t*, uint32_t, uint32_t) override { return 1; }
    int ExtractIRImage(const uint8_t*, uint8_t*, uint32_t, uint32_t) override { return 1; }
};

int32_t Le32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return static_cast<int32_t>(v);
}

// A bitmap as its header describes it; bits 0 for a file that is no bitmap.
struct Picture {
    int32_t pixelOffset;
    int bits;
    int32_t width;
    int32_t height;
};

struct Row {
    const char* what;
    int stillType;
    int camera;
    uint32_t width, height;
    const wchar_t* fileType;
    size_t sampleBytes;
    const wchar_t* extension;
    size_t fileBytes;
    Picture picture;
};

constexpr Picture kNoPicture{0, 0, 0, 0};

}  // namespace

TEST(StillWriterRows, EachKindOfStillBecomesItsFile) {
    // W x H = 8 x 4 unless the row needs another size; a still folder is chosen (the program
    // always has one once the user set it).
    const Row rows[] = {
        {"Spinel BMP: the high bytes of the 12-bit pixels as a colour bitmap", 8, CameraSpinel, 8, 4, L"BMP", 48,
         L".bmp", 54 + 8 * 4 * 3, {54, 24, 8, -4}},
        {"Garnet BMP: UYVY as a colour bitmap", 6, CameraGarnet, 8, 4, L"BMP", 64, L".bmp", 54 + 8 * 4 * 3,
         {54, 24, 8, -4}},
        {"Garnet RAW: the sample unchanged", 6, CameraGarnet, 8, 4, L"RAW", 64, L".raw", 64, kNoPicture},
        {"Nephrite IR: a half-size grey bitmap with palette", 4, CameraNephrite, 8, 4, L"IR data(8bit BMP)", 64,
         L".bmp", 1078 + 8 * 4 / 4, {1078, 8, 4, -2}},
        {"Nephrite RGB: a colour bitmap", 4, CameraNephrite, 8, 4, L"RGB data(24bit BMP)", 64, L".bmp",
         54 + 8 * 4 * 3, {54, 24, 8, -4}},
        {"stereo raw of RGB24: four bytes a pixel", 7, CameraMirel, 8, 4, L".raw format", 8 * 4 * 3, L".raw", 8 * 4 * 4,
         kNoPicture},
        {"stereo raw of Y16: the sample unchanged", 4, CameraMirel, 8, 4, L".raw format", 8 * 4 * 2, L".raw", 8 * 4 * 2,
         kNoPicture},
        {"stereo bitmap: both pictures side by side", 4, CameraMirel, 8, 4, L".bmp format", 8 * 4 * 2, L".bmp",
         54 + 16 * 4 * 3, {54, 24, 16, -4}},
        {"Y12 on another camera: 16-bit words", 8, CameraAgate, 8, 4, L"", 48, L".raw", 8 * 4 * 2, kNoPicture},
        {"MJPG: the frame unchanged", 0, CameraTopaz, 8, 4, L"", 100, L".jpg", 100, kNoPicture},
        {"BY8: the Bayer bytes unchanged", 3, CameraNephrite, 8, 4, L"", 32, L".raw", 32, kNoPicture},
        {"Y16: the words unchanged", 4, CameraTopaz, 8, 4, L"", 64, L".raw", 64, kNoPicture},
        {"YUY2: a colour bitmap", 1, CameraAgate, 8, 4, L"", 64, L".bmp", 54 + 8 * 4 * 3, {54, 24, 8, -4}},
        {"UYVY: a colour bitmap", 6, CameraTopaz, 8, 4, L"", 64, L".bmp", 54 + 8 * 4 * 3, {54, 24, 8, -4}},
        {"NV12: a colour bitmap", 10, CameraMorvane, 8, 16, L"", 8 * 16 * 3 / 2, L".bmp", 54 + 8 * 16 * 3,
         {54, 24, 8, -16}},
        {"I420: a colour bitmap", 11, CameraMorvane, 8, 16, L"", 8 * 16 * 3 / 2, L".bmp", 54 + 8 * 16 * 3,
         {54, 24, 8, -16}},
        {"Y8: a grey bitmap with palette", 2, CameraTopaz, 8, 4, L"", 32, L".bmp", 1078 + 8 * 4, {1078, 8, 8, -4}},
        {"Wulfenite RAW10 at 1920 x 675: a 1920 x 1080 picture of 16-bit words", 4, CameraWulfenite, 1920, 675, L"",
         2592000, L".raw", 4147200, kNoPicture},
    };
    SucceedingSplitter splitter;
    StillServices services;
    services.splitter = &splitter;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StillNaming still;
        still.stillType = r.stillType;
        still.camera = r.camera;
        still.width = r.width;
        still.height = r.height;
        still.fileTypeText = r.fileType;
        still.folderSet = true;
        std::vector<uint8_t> sample(r.sampleBytes, 0x40);
        if (r.stillType == 0) std::memcpy(sample.data(), "\xFF\xD8\xFF\xDB", 4);
        const StillImage image = RenderGrabberStill(still, sample.data(), sample.size(), services);
        ASSERT_EQ(image.outcome, StillOutcome::Written);
        ASSERT_EQ(image.files.size(), 1u);
        const StillFile& file = image.files[0];
        EXPECT_EQ(file.extension, std::wstring(r.extension));
        ASSERT_EQ(file.bytes.size(), r.fileBytes);
        if (r.picture.bits == 0) continue;
        EXPECT_EQ(file.bytes[0], 'B');
        EXPECT_EQ(file.bytes[1], 'M');
        EXPECT_EQ(Le32(file.bytes, 2), static_cast<int32_t>(r.fileBytes));
        EXPECT_EQ(Le32(file.bytes, 10), r.picture.pixelOffset);
        EXPECT_EQ(Le32(file.bytes, 18), r.picture.width);
        EXPECT_EQ(Le32(file.bytes, 22), r.picture.height);
        EXPECT_EQ(file.bytes[28], r.picture.bits);
    }
}

TEST(StillWriterRows, TheWulfeniteCombinedFrameGivesAColourBitmapAndTheIRWords) {
    // 2160 colour lines of 7680 bytes and 1080 IR lines of 2400 bytes, an IR line after every
    // second colour line; an IR line is known by bit 0 of its first byte.
    std::vector<uint8_t> sample;
    sample.reserve(19180800);
    for (int i = 0; i < 1080; ++i) {
        sample.insert(sample.end(), 2 * 7680, 0x80);
        sample.insert(sample.end(), 2400, 0x01);
    }
    ASSERT_EQ(sample.size(), 19180800u);
    StillNaming still;
    still.stillType = 4;
    still.camera = CameraWulfenite;
    still.width = 4440;
    still.height = 2160;
    still.folderSet = true;
    const StillImage image = RenderGrabberStill(still, sample.data(), sample.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    ASSERT_EQ(image.files.size(), 2u);
    EXPECT_EQ(image.files[0].extension, L".bmp");
    ASSERT_EQ(image.files[0].bytes.size(), 54u + 24883200u);
    EXPECT_EQ(Le32(image.files[0].bytes, 18), 3840);
    EXPECT_EQ(Le32(image.files[0].bytes, 22), -2160);
    EXPECT_EQ(image.files[1].extension, L".raw");
    EXPECT_EQ(image.files[1].bytes.size(), 4147200u);
}

TEST(StillWriterRows, StillsNoWriterTakesStayEmptyOrAreDropped) {
    StillNaming rgb;
    rgb.stillType = 7;
    rgb.camera = CameraTopaz;
    rgb.width = 8;
    rgb.height = 4;
    std::vector<uint8_t> sample(8 * 4 * 3, 0x40);
    EXPECT_EQ(RenderGrabberStill(rgb, sample.data(), sample.size()).outcome, StillOutcome::EmptyFile);

    // The cameras whose JPEG stills must begin FF D8 FF DB drop any other frame.
    for (int camera : {CameraXenotime, CameraKyanite, CameraBeryl, CameraJasper, CameraTourmaline, CameraMagnetite,
                       CameraLazurite, CameraZircon, CameraEpidote, CameraBasalt, CameraAndesite, CameraGarnet}) {
        StillNaming jpeg;
        jpeg.camera = camera;
        jpeg.width = 8;
        jpeg.height = 4;
        EXPECT_EQ(RenderGrabberStill(jpeg, sample.data(), sample.size()).outcome, StillOutcome::Dropped) << camera;
    }
    StillNaming other;
    other.camera = CameraAgate;
    EXPECT_EQ(RenderGrabberStill(other, sample.data(), sample.size()).outcome, StillOutcome::Written);
}
