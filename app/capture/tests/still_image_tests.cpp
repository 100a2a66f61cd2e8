// The still writers natively: the colour conversions against worked pixels, the bit layouts of
// the 10- and 12-bit unpacking, the BMP headers and files (the 8-bit grey picture's 308,278
// bytes, the Wulfenite camera's picture and IR words), the JPEG rule, names and extensions, and
// the faults the writers must not have: short samples, an over-long 12-bit stream, a combined
// frame with too many lines, 4:2:0 heights that are not multiples of 16, memory running out,
// headers shared between grabbers. One test reads the BMP files with ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture_core/still_bmp.h"
#include "capture_core/still_convert.h"
#include "capture_core/still_files.h"
#include "capture_core/still_memory.h"
#include "capture_core/still_writer.h"
#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"
#include "ostrel_testing/simd_levels.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace capture;

namespace {

uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

StillNaming Still(int type, int camera, uint32_t w, uint32_t h, std::wstring text = L"", bool folder = true) {
    StillNaming s;
    s.stillType = type;
    s.camera = camera;
    s.width = w;
    s.height = h;
    s.fileTypeText = std::move(text);
    s.folderSet = folder;
    return s;
}

Bytes Pattern(size_t size, uint32_t seed = 7) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

// The RGB-IR library stand-in: a 16-bit frame; the colour picture is grey from the high bytes,
// the IR picture takes every other pixel of every other row.
struct FakeSplitter final : RgbIrSplitter {
    int result = 1;
    size_t FrameBytes(uint32_t w, uint32_t h) override { return size_t{w} * h * 2; }
    int ExtractBGRImage(const uint8_t* frame, uint8_t* bgr, uint32_t w, uint32_t h) override {
        for (size_t i = 0; i < size_t{w} * h; ++i) bgr[i * 3] = bgr[i * 3 + 1] = bgr[i * 3 + 2] = frame[i * 2 + 1];
        return result;
    }
    int ExtractIRImage(const uint8_t* frame, uint8_t* ir, uint32_t w, uint32_t h) override {
        for (uint32_t y = 0; y < h / 2; ++y)
            for (uint32_t x = 0; x < w / 2; ++x) ir[y * (w / 2) + x] = frame[(y * 2 * w + x * 2) * 2 + 1];
        return result;
    }
};

}  // namespace

TEST(StillConvert, Yuy2AndUyvyInBothRanges) {
    // (Y0 100, U 128, Y1 200, V 128): grey in either set, lifted by the video range's gain.
    const uint8_t yuy2[4] = {100, 128, 200, 128}, uyvy[4] = {128, 100, 128, 200};
    struct Row {
        int camera;
        uint8_t first, second;
    };
    for (const Row& row : {Row{CameraAgate, 100, 200}, Row{CameraOlivine, 97, 214}}) {
        uint8_t a[6] = {}, b[6] = {};
        ConvertYUY2ToBGR24(yuy2, 2, 1, UsesFullRangeYuv(row.camera), a);
        ConvertUYVYToBGR24(uyvy, 2, 1, UsesFullRangeYuv(row.camera), b);
        const uint8_t expected[6] = {row.first, row.first, row.first, row.second, row.second, row.second};
        EXPECT_EQ(0, memcmp(a, expected, 6)) << row.camera;
        EXPECT_EQ(0, memcmp(b, expected, 6)) << row.camera;
    }
    // Clamping: Y 255 with Cr 127 would give R 480; Y 0 gives C -19 and nothing lifts it.
    const uint8_t bright[4] = {255, 128, 255, 255}, dark[4] = {0, 128, 0, 128};
    uint8_t out[6];
    ConvertYUY2ToBGR24(bright, 2, 1, false, out);
    EXPECT_EQ(out[2], 255);
    ConvertYUY2ToBGR24(dark, 2, 1, false, out);
    for (uint8_t v : out) EXPECT_EQ(v, 0);
    // A colour: full range truncates toward zero (G = (10000*50 - 3442*-28 - 7142*100) / 10000).
    const uint8_t colour[4] = {50, 100, 50, 228};
    ConvertYUY2ToBGR24(colour, 2, 1, true, out);
    EXPECT_EQ(out[0], 0);   // 50 - 49.6 -> 0 (truncated 0.38)
    EXPECT_EQ(out[1], 0);   // clamped from -11
    EXPECT_EQ(out[2], 190);  // 50 + 140.22
    // The coefficient sets by camera.
    for (int camera : {10, 11, 12, 13, 14, 19, 20, 21, 24, 25, 47}) EXPECT_TRUE(UsesFullRangeYuv(camera)) << camera;
    for (int camera : {0, 5, 9, 15, 18, 22, 23, 37, 44, 48, 50}) EXPECT_FALSE(UsesFullRangeYuv(camera)) << camera;
}

TEST(StillConvert, BitLayoutsOfRaw10AndRaw12) {
    // RAW10: the first pixel takes bits 7-6 of the fifth byte, the last bits 1-0.
    const uint8_t raw10[6] = {0xFF, 0x00, 0x80, 0x01, 0xE4 /* 11 10 01 00 */, 0x55};
    uint8_t words[8] = {};
    EXPECT_EQ(UnpackRaw10To16(raw10, sizeof raw10, words), 8u);  // the partial group is left
    const uint16_t expected10[4] = {0x3FF, 0x002, 0x201, 0x004};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(words[k * 2] | (words[k * 2 + 1] << 8), expected10[k]) << k;
    // RAW12: (b0, b1, b2) gives b0 << 4 | low nibble of b2, and b1 << 4 | high nibble of b2.
    const uint8_t raw12[3] = {0xAB, 0xCD, 0x5E};
    uint8_t out[4] = {};
    UnpackRaw12To16(raw12, 2, 1, out);
    EXPECT_EQ(out[0] | (out[1] << 8), 0xABE);
    EXPECT_EQ(out[2] | (out[3] << 8), 0xCD5);
}

TEST(StillConvert, GreyAndTwelveBitHighBytesToYuy2) {
    const uint8_t grey[4] = {1, 2, 3, 4};
    uint8_t out[16];
    memset(out, 0xEE, sizeof out);
    ConvertGrey8ToYUY2(grey, 2, 2, 8, out);  // stride of 4 pixels: the row's tail is left alone
    const uint8_t expected[16] = {1, 128, 2, 128, 0xEE, 0xEE, 0xEE, 0xEE, 3, 128, 4, 128, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, memcmp(out, expected, 16));
    // The high bytes are the first two of each group.
    const uint8_t raw12[6] = {10, 20, 0xFF, 30, 40, 0xFF};
    uint8_t yuy2[8];
    ConvertRaw12HighToYUY2(raw12, 6, 2, 2, 4, yuy2);
    const uint8_t expected12[8] = {10, 128, 20, 128, 30, 128, 40, 128};
    EXPECT_EQ(0, memcmp(yuy2, expected12, 8));
}

// Output rows wider than the picture take two grey values a group, more than an odd-width row
// holds, so the input runs out before the last rows; those rows get grey 0 at every level, and
// nothing past the W x H input is read (the sanitizers see it).
TEST(StillConvert, GreyRowsWiderThanThePictureStopAtTheInputsEnd) {
    // 33 groups a row take 66 of the 65 values a row has: the last row starts past the input.
    const uint32_t width = 65, height = 70, stride = 132;
    const Bytes grey = Pattern(size_t{width} * height);
    std::vector<uint8_t> expected;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t k = 0; k < 66; ++k) {
            const size_t at = size_t{row} * 66 + k;
            expected.push_back(at < grey.size() ? grey[at] : 0);
            expected.push_back(128);
        }
    }
    ostrel::testing::ExpectEveryLevelMatchesPlain(
        [&] {
            std::vector<uint8_t> out(size_t{stride} * height);
            ConvertGrey8ToYUY2(grey.data(), width, height, stride, out.data());
            EXPECT_EQ(out, expected);
            return out;
        },
        "grey 65x70, rows of 132 bytes");
}

// A stream longer than W x H x 1.5 takes only the picture's pixels (the sanitizers see any overrun).
TEST(StillConvert, Raw12HighStreamLongerThanThePictureIsClamped) {
    const Bytes stream = Pattern(4 * 4 * 3 / 2 * 5);
    std::vector<uint8_t> out(4 * 4 * 2);
    ConvertRaw12HighToYUY2(stream.data(), stream.size(), 4, 4, 8, out.data());
    EXPECT_EQ(out[0], stream[0]);
    EXPECT_EQ(out[30], stream[22]);  // the 16th grey value: second byte of the 8th group
}

TEST(StillConvert, StereoPictures) {
    // Each 16-bit sample: low byte left, high byte right.
    const uint8_t words[4] = {0x11, 0x22, 0x33, 0x44};
    uint8_t yuy2[8];
    SplitStereoToYUY2(words, 2, 1, yuy2);
    const uint8_t expected[8] = {0x11, 128, 0x33, 128, 0x22, 128, 0x44, 128};
    EXPECT_EQ(0, memcmp(yuy2, expected, 8));
    // RGB24 pixels to 4 bytes, then the rows reversed.
    const uint8_t rgb[6] = {0xFF, 1, 2, 0x05, 3, 4};
    uint8_t four[8];
    StereoCamera_ExtractImage(rgb, 1, 2, four);
    const uint8_t unpacked[8] = {0x3F, 1, 3, 2, 0x01, 3, 1, 4};
    EXPECT_EQ(0, memcmp(four, unpacked, 8));
    FlipRows32(four, 1, 2);
    EXPECT_EQ(0, memcmp(four, unpacked + 4, 4));
    EXPECT_EQ(0, memcmp(four + 4, unpacked, 4));
}

TEST(StillBmp, HeadersOfTheThreeKinds) {
    struct Row {
        BmpHeaders h;
        uint32_t fileSize, offset;
        int32_t width, height;
        uint16_t bits;
        uint32_t image;
    };
    const Row rows[] = {
        {FillBmpHeader24(640, 480), 54 + 921600, 54, 640, -480, 24, 921600},
        {FillBmpHeader24(3, 2), 54 + 24, 54, 3, -2, 24, 24},  // rows of 9 bytes padded to 12
        {FillBmpHeader8(640, 480), 1078 + 307200, 1078, 640, -480, 8, 307200},
        {FillBmpHeader8(6, 1), 1078 + 8, 1078, 6, -1, 8, 8},
        {FillBmpHeader8Half(1280, 800), 1078 + 256000, 1078, 640, -400, 8, 256000},
    };
    for (const Row& row : rows) {
        Bytes f(row.h.file.begin(), row.h.file.end()), i(row.h.info.begin(), row.h.info.end());
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(Le32(f, 2), row.fileSize);
        EXPECT_EQ(Le32(f, 6), 0u);
        EXPECT_EQ(Le32(f, 10), row.offset);
        EXPECT_EQ(Le32(i, 0), 40u);
        EXPECT_EQ(static_cast<int32_t>(Le32(i, 4)), row.width);
        EXPECT_EQ(static_cast<int32_t>(Le32(i, 8)), row.height);
        EXPECT_EQ(Le16(i, 12), 1);
        EXPECT_EQ(Le16(i, 14), row.bits);
        EXPECT_EQ(Le32(i, 16), 0u);
        EXPECT_EQ(Le32(i, 20), row.image);
        for (size_t at = 24; at < 40; at += 4) EXPECT_EQ(Le32(i, at), 0u);
    }
    // Padded rows in the file.
    const uint8_t bgr[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const Bytes file = BuildBmp24(bgr, 3, 2);
    ASSERT_EQ(file.size(), 54u + 24);
    EXPECT_EQ(0, memcmp(&file[54], bgr, 9));
    EXPECT_EQ(file[63], 0);
    EXPECT_EQ(0, memcmp(&file[66], bgr + 9, 9));
}

TEST(StillWriter, GreyStillIsAPalettedBmpOf308278Bytes) {
    const Bytes sample = Pattern(640 * 480);
    const StillImage image = RenderGrabberStill(Still(StillFormat_Y8, CameraTopaz, 640, 480), sample.data(), sample.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    ASSERT_EQ(image.files.size(), 1u);
    const Bytes& f = image.files[0].bytes;
    EXPECT_EQ(image.files[0].extension, L".bmp");
    ASSERT_EQ(f.size(), 308278u);
    EXPECT_EQ(Le32(f, 2), 308278u);
    for (uint32_t i = 0; i < 256; i += 51) EXPECT_EQ(Le32(f, 54 + i * 4), i | (i << 8) | (i << 16)) << i;
    EXPECT_EQ(0, memcmp(&f[1078], sample.data(), sample.size()));
}

TEST(StillWriter, WulfeniteCombinedFrameGivesAPictureAndItsIRWords) {
    // 1080 groups of two colour lines (UYVY grey 0x80, chroma 128, bit 0 of the first byte clear)
    // and one IR line (first byte odd).
    Bytes frame;
    frame.reserve(19180800);
    Bytes colourLine(kWulfeniteColourLine);
    for (size_t i = 0; i < colourLine.size(); ++i) colourLine[i] = i % 2 ? 0x80 : 128;
    Bytes irLine(kWulfeniteIRLine);
    for (size_t i = 0; i < irLine.size(); i += 5) {
        irLine[i] = 0x41, irLine[i + 1] = 0x02, irLine[i + 2] = 0x03, irLine[i + 3] = 0x04, irLine[i + 4] = 0x1B;
    }
    for (int g = 0; g < 1080; ++g) {
        frame.insert(frame.end(), colourLine.begin(), colourLine.end());
        frame.insert(frame.end(), irLine.begin(), irLine.end());
        frame.insert(frame.end(), colourLine.begin(), colourLine.end());
    }
    ASSERT_EQ(frame.size(), 19180800u);
    const StillImage image = RenderGrabberStill(Still(StillFormat_Y16, CameraWulfenite, 4440, 2160), frame.data(), frame.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    ASSERT_EQ(image.files.size(), 2u);
    EXPECT_EQ(image.files[0].extension, L".bmp");
    EXPECT_EQ(image.files[1].extension, L".raw");
    const Bytes& bmp = image.files[0].bytes;
    ASSERT_EQ(bmp.size(), 24883254u);
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 18)), 3840);
    EXPECT_EQ(static_cast<int32_t>(Le32(bmp, 22)), -2160);
    EXPECT_EQ(bmp[54], 130);  // video-range grey of 0x80
    EXPECT_EQ(bmp.back(), 130);
    const Bytes& raw = image.files[1].bytes;
    ASSERT_EQ(raw.size(), 4147200u);
    // 0x1B = 00 01 10 11: words 0x41<<2|0, 2<<2|1, 3<<2|2, 4<<2|3.
    EXPECT_EQ(Le16(raw, 0), 0x104);
    EXPECT_EQ(Le16(raw, 2), 0x009);
    EXPECT_EQ(Le16(raw, 4), 0x00E);
    EXPECT_EQ(Le16(raw, raw.size() - 2), 0x013);
}

TEST(StillWriter, WulfeniteRaw10SizesAndOthers) {
    const Bytes sample = Pattern(10368000);
    StillImage image = RenderGrabberStill(Still(StillFormat_Y16, CameraWulfenite, 3840, 1350), sample.data(), sample.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    EXPECT_EQ(image.files[0].extension, L".raw");
    EXPECT_EQ(image.files[0].bytes.size(), 16588800u);
    image = RenderGrabberStill(Still(StillFormat_Y16, CameraWulfenite, 1920, 675), sample.data(), 2592000);
    EXPECT_EQ(image.files[0].bytes.size(), 4147200u);
    image = RenderGrabberStill(Still(StillFormat_Y16, CameraWulfenite, 1920, 675), sample.data(), 2591999);
    EXPECT_EQ(image.outcome, StillOutcome::ShortSample);
    for (int type : {StillFormat_MJPG, StillFormat_BY8, StillFormat_Y12}) {
        image = RenderGrabberStill(Still(type, CameraWulfenite, 3840, 1350), sample.data(), sample.size());
        EXPECT_EQ(image.outcome, StillOutcome::Unsupported) << type;
        EXPECT_TRUE(image.files.empty());
    }
}

// Sizes no picture has, as a camera's media type can announce them (a negative height read as
// unsigned, a zero width): the converting rows refuse them at once instead of walking billions
// of empty rows or sizing buffers whose byte counts wrap in the 32-bit program; the rows that
// copy the sample do not depend on the size.
TEST(StillWriter, SizesNoPictureHasFailTheStill) {
    const Bytes sample = Pattern(4096);
    const uint32_t negative480 = static_cast<uint32_t>(-480);
    const struct {
        int type;
        uint32_t width, height;
    } sizes[] = {
        {StillFormat_YUY2, 640, negative480}, {StillFormat_YUY2, 0, negative480}, {StillFormat_Y8, 0, 100000},
        {StillFormat_UYVY, 65536, 65536},     {StillFormat_NV12, 65536, 16384},     {StillFormat_Y12, 2, 0},
    };
    for (const auto& size : sizes) {
        const StillNaming still = Still(size.type, CameraTopaz, size.width, size.height);
        StillImage image = RenderGrabberStill(still, sample.data(), sample.size());
        EXPECT_EQ(image.outcome, StillOutcome::Unsupported) << size.type << " " << size.width << "x" << size.height;
        EXPECT_TRUE(image.files.empty());
        if (size.type == StillFormat_YUY2 || size.type == StillFormat_UYVY) {
            EXPECT_EQ(RenderPreviewGrab(still, sample.data(), sample.size()).outcome, StillOutcome::Unsupported);
        }
    }
    const StillImage jpeg = RenderGrabberStill(Still(StillFormat_MJPG, CameraTopaz, 0, negative480), sample.data(), 100);
    ASSERT_EQ(jpeg.outcome, StillOutcome::Written);
    EXPECT_EQ(jpeg.files[0].bytes, Bytes(sample.begin(), sample.begin() + 100));
}

TEST(StillWriter, WriterTableRows) {
    const Bytes sample = Pattern(64 * 48 * 4);
    FakeSplitter splitter;
    StillServices services;
    services.splitter = &splitter;
    struct Row {
        StillNaming still;
        StillOutcome outcome;
        const wchar_t* extension;
        size_t size;
    };
    const size_t bmp24 = 54 + 64 * 48 * 3;
    const Row rows[] = {
        {Still(StillFormat_MJPG, CameraTopaz, 64, 48), StillOutcome::Written, L".jpg", sample.size()},
        {Still(StillFormat_BY8, CameraAzuriteCH, 64, 48), StillOutcome::Written, L".raw", sample.size()},
        {Still(StillFormat_Y16, CameraNephrite, 64, 48, filetype::kRgbIrRaw), StillOutcome::Written, L".raw", sample.size()},
        {Still(StillFormat_Y12, CameraTopaz, 64, 48), StillOutcome::Written, L".raw", 64 * 48 * 2},
        {Still(StillFormat_YUY2, CameraTopaz, 64, 48), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_UYVY, CameraTopaz, 64, 48), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_NV12, CameraMorvane, 64, 48), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_I420, CameraMorvane, 64, 48), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_Y8, CameraTopaz, 64, 48), StillOutcome::Written, L".bmp", 1078 + 64 * 48},
        {Still(StillFormat_Y16, CameraSpinel, 64, 48, filetype::kBmp), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_UYVY, CameraGarnet, 64, 48, filetype::kBmp), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_Y16, CameraGarnet, 64, 48, filetype::kRaw), StillOutcome::Written, L".raw", sample.size()},
        {Still(StillFormat_Y16, CameraNephrite, 64, 48, filetype::kIrBmp), StillOutcome::Written, L".bmp", 1078 + 32 * 24},
        {Still(StillFormat_Y16, CameraNephrite, 64, 48, filetype::kRgbBmp), StillOutcome::Written, L".bmp", bmp24},
        {Still(StillFormat_RGB24, CameraMirel, 64, 48, filetype::kStereoRaw), StillOutcome::Written, L".raw", 64 * 48 * 4},
        {Still(StillFormat_Y16, CameraMirel, 64, 48, filetype::kStereoRaw), StillOutcome::Written, L".raw", sample.size()},
        {Still(StillFormat_Y16, CameraMirel, 64, 48, filetype::kStereoBmp), StillOutcome::Written, L".bmp", 54 + 128 * 48 * 3},
        // Nothing to write: the file stays empty and carries no extension.
        {Still(StillFormat_RGB24, CameraTopaz, 64, 48), StillOutcome::EmptyFile, L"", 0},
    };
    for (const Row& row : rows) {
        const StillImage image = RenderGrabberStill(row.still, sample.data(), sample.size(), services);
        ASSERT_EQ(image.outcome, row.outcome) << row.still.stillType << " " << row.still.camera;
        if (row.outcome != StillOutcome::Written) continue;
        EXPECT_EQ(GrabberExtension(row.still), row.extension) << row.still.camera;
        EXPECT_EQ(image.files[0].bytes.size(), row.size) << row.still.stillType << " " << row.still.camera;
    }
    // The unchanged writers copy the sample.
    EXPECT_EQ(RenderGrabberStill(rows[0].still, sample.data(), sample.size()).files[0].bytes, sample);
    // Without the RGB-IR library, or when it fails, the file stays empty.
    EXPECT_EQ(RenderGrabberStill(rows[12].still, sample.data(), sample.size()).outcome, StillOutcome::EmptyFile);
    splitter.result = 0;
    EXPECT_EQ(RenderGrabberStill(rows[13].still, sample.data(), sample.size(), services).outcome, StillOutcome::EmptyFile);
}

TEST(StillWriter, JpegSignatureOnTheListedCameras) {
    const uint8_t dqt[6] = {0xFF, 0xD8, 0xFF, 0xDB, 1, 2}, app0[6] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2};
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_MJPG, CameraGarnet, 2, 2), app0, 6).outcome, StillOutcome::Dropped);
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_MJPG, CameraGarnet, 2, 2), dqt, 3).outcome, StillOutcome::Dropped);
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_MJPG, CameraGarnet, 2, 2), dqt, 6).outcome, StillOutcome::Written);
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_MJPG, CameraTopaz, 2, 2), app0, 6).outcome, StillOutcome::Written);
    for (int camera : {11, 12, 13, 14, 19, 21, 24, 25, 32, 33, 47, 48}) EXPECT_TRUE(ChecksJpegSignature(camera)) << camera;
    for (int camera : {0, 10, 20, 23, 37, 44, 49}) EXPECT_FALSE(ChecksJpegSignature(camera)) << camera;
}

TEST(StillFiles, NamesAndExtensions) {
    StillTime t;
    t.year = 2026, t.month = 3, t.day = 7, t.hour = 9, t.minute = 5, t.second = 4, t.milliseconds = 12;
    EXPECT_EQ(StillFileName(t, 2), L"20260307090504012_2");
    struct Row {
        StillNaming still;
        const wchar_t* extension;
    };
    const Row rows[] = {
        {Still(StillFormat_MJPG, CameraTopaz, 8, 8), L".jpg"},
        {Still(StillFormat_YUY2, CameraTopaz, 8, 8), L".bmp"},
        {Still(StillFormat_Y8, CameraTopaz, 8, 8), L".bmp"},
        {Still(StillFormat_UYVY, CameraTopaz, 8, 8), L".bmp"},
        {Still(StillFormat_NV12, CameraTopaz, 8, 8), L".bmp"},
        {Still(StillFormat_I420, CameraTopaz, 8, 8), L".bmp"},
        {Still(StillFormat_BY8, CameraTopaz, 8, 8), L".raw"},
        {Still(StillFormat_Y16, CameraTopaz, 8, 8), L".raw"},
        {Still(StillFormat_BY10, CameraTopaz, 8, 8), L".raw"},
        {Still(StillFormat_Y12, CameraTopaz, 8, 8), L".raw"},
        {Still(StillFormat_RGB24, CameraTopaz, 8, 8), L""},
        {Still(StillFormat_RGB24, CameraMirel, 8, 8, filetype::kStereoBmp, false), L".bmp"},
        {Still(StillFormat_Y16, CameraNephrite, 8, 8, filetype::kIrBmp, false), L".bmp"},
        {Still(StillFormat_Y16, CameraNephrite, 8, 8, filetype::kRgbBmp, false), L".bmp"},
        {Still(StillFormat_MJPG, CameraMirel, 8, 8, filetype::kStereoRaw, false), L".raw"},
        {Still(StillFormat_Y16, CameraWulfenite, 4440, 2160), L".bmp"},
        {Still(StillFormat_Y16, CameraWulfenite, 4440, 2160, L"", false), L".raw"},
        {Still(StillFormat_Y16, CameraGarnet, 8, 8, filetype::kBmp), L".raw"},
        {Still(StillFormat_YUY2, CameraGarnet, 8, 8, filetype::kRaw), L".raw"},
        {Still(StillFormat_YUY2, CameraGarnet, 8, 8, filetype::kRaw, false), L".bmp"},
        {Still(StillFormat_Y16, CameraSpinel, 8, 8, filetype::kBmp), L".bmp"},
        {Still(StillFormat_Y16, CameraSpinel, 8, 8, filetype::kBmp, false), L".raw"},
        {Still(StillFormat_Y16, CameraSpinel, 8, 8, L"bmp"), L".raw"},  // exact, case-sensitive
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GrabberExtension(row.still), row.extension) << row.still.stillType << " " << row.still.camera;
    }
    EXPECT_EQ(PreviewGrabExtension(StillFormat_MJPG, false), L".jpg");
    EXPECT_EQ(PreviewGrabExtension(StillFormat_UYVY, false), L".bmp");
    EXPECT_EQ(PreviewGrabExtension(StillFormat_Y8, false), L"");
    EXPECT_EQ(PreviewGrabExtension(StillFormat_Y8, true), L".bmp");
    EXPECT_EQ(PreviewGrabExtension(StillFormat_Y16, true), L"");
    std::wstring path;
    ASSERT_TRUE(JoinStillPath(L"C:\\stills", L"name", L".bmp", &path));
    EXPECT_EQ(path, L"C:\\stills\\name.bmp");
    EXPECT_FALSE(JoinStillPath(std::wstring(250, L'a'), L"20260307090504012_2", L".bmp", &path));
}

// A sample shorter than its picture fails the still and writes nothing (every converting row and
// the preview grabber's).
TEST(StillWriterMends, ShortSamplesWriteNothing) {
    FakeSplitter splitter;
    StillServices services;
    services.splitter = &splitter;
    struct Row {
        StillNaming still;
        size_t needed;
        bool preview;
    };
    const uint32_t w = 64, h = 40;
    const Row rows[] = {
        {Still(StillFormat_Y16, CameraSpinel, w, h, filetype::kBmp), w * h * 3 / 2, false},
        {Still(StillFormat_UYVY, CameraGarnet, w, h, filetype::kBmp), w * h * 2, false},
        {Still(StillFormat_Y16, CameraNephrite, w, h, filetype::kIrBmp), w * h * 2, false},
        {Still(StillFormat_Y16, CameraNephrite, w, h, filetype::kRgbBmp), w * h * 2, false},
        {Still(StillFormat_RGB24, CameraMirel, w, h, filetype::kStereoRaw), w * h * 3, false},
        {Still(StillFormat_Y16, CameraMirel, w, h, filetype::kStereoBmp), w * h * 2, false},
        {Still(StillFormat_Y12, CameraTopaz, w, h), w * 3 / 2 * h, false},
        {Still(StillFormat_YUY2, CameraTopaz, w, h), w * h * 2, false},
        {Still(StillFormat_UYVY, CameraTopaz, w, h), w * h * 2, false},
        {Still(StillFormat_NV12, CameraMorvane, w, h), w * 48 + w * 20, false},
        {Still(StillFormat_I420, CameraMorvane, w, h), w * 48 + 32 * 24 + 32 * 20, false},
        {Still(StillFormat_Y8, CameraTopaz, w, h), w * h, false},
        {Still(StillFormat_YUY2, CameraTopaz, w, h), w * h * 2, true},
        {Still(StillFormat_UYVY, CameraTopaz, w, h), w * h * 2, true},
    };
    for (const Row& row : rows) {
        const Bytes sample = Pattern(row.needed);
        auto render = [&](size_t length) {
            return row.preview ? RenderPreviewGrab(row.still, sample.data(), length)
                               : RenderGrabberStill(row.still, sample.data(), length, services);
        };
        const StillImage shortOne = render(row.needed - 1);
        EXPECT_EQ(shortOne.outcome, StillOutcome::ShortSample) << row.still.stillType << " " << row.still.camera;
        EXPECT_EQ(shortOne.needed, row.needed);
        EXPECT_TRUE(shortOne.files.empty());
        EXPECT_EQ(render(row.needed).outcome, StillOutcome::Written) << row.still.stillType << " " << row.still.camera;
    }
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_MJPG, CameraTopaz, 8, 8), nullptr, 0).outcome, StillOutcome::ShortSample);
    EXPECT_EQ(RenderPreviewGrab(Still(StillFormat_MJPG, CameraTopaz, 8, 8), nullptr, 0).outcome, StillOutcome::ShortSample);
}

// More lines of a kind than the picture holds, and a partial line at the end, stop the walk.
TEST(StillWriterMends, SplitRgbIrLinesStaysInsideItsBuffers) {
    Bytes frame(kWulfeniteColourLine * 3 + kWulfeniteIRLine * 2 + 100, 0);  // all colour lines (first byte even)
    frame[kWulfeniteColourLine * 3] = 1;                                    // then IR lines
    frame[kWulfeniteColourLine * 3 + kWulfeniteIRLine] = 1;
    std::vector<uint8_t> colour(kWulfeniteColourLine * 2), ir(kWulfeniteIRLine * 4);
    RgbIrSplit split = SplitRgbIrLines(frame.data(), frame.size(), colour.data(), colour.size(), ir.data(), ir.size());
    EXPECT_EQ(split.colourBytes, kWulfeniteColourLine * 2);  // the third colour line found the buffer full
    EXPECT_EQ(split.irBytes, 0u);
    std::vector<uint8_t> roomy(kWulfeniteColourLine * 4);
    split = SplitRgbIrLines(frame.data(), frame.size(), roomy.data(), roomy.size(), ir.data(), ir.size());
    EXPECT_EQ(split.colourBytes, kWulfeniteColourLine * 3);
    EXPECT_EQ(split.irBytes, kWulfeniteIRLine * 2);  // the 100-byte tail is no line
    // A short combined frame still gives both files, from the lines it had.
    const StillImage image = RenderGrabberStill(Still(StillFormat_Y16, CameraWulfenite, 4440, 2160), frame.data(), frame.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    EXPECT_EQ(image.files[1].bytes.size(), kWulfeniteIRLine * 2 / 5 * 8);
}

// 1080 rows: the chroma follows 1088 luma rows, and exactly 1080 rows are converted into a buffer
// of 1080 rows (the sanitizers see a write past it).
TEST(StillWriterMends, PlanarHeightsNotMultiplesOf16) {
    const uint32_t w = 16, h = 18;  // padded to 32 rows
    EXPECT_EQ(PaddedHeight16(h), 32u);
    Bytes nv12(NeededNV12(w, h), 0);
    for (uint32_t y = 0; y < h; ++y) memset(&nv12[y * w], static_cast<int>(y * 10), w);
    for (uint32_t r = 0; r < 9; ++r)
        for (uint32_t x = 0; x < w; x += 2) nv12[w * 32 + r * w + x] = static_cast<uint8_t>(100 + r), nv12[w * 32 + r * w + x + 1] = 200;
    std::vector<uint8_t> uyvy(NeededYuv422(w, h));
    ConvertNV12ToUYVY(nv12.data(), w, h, uyvy.data());
    EXPECT_EQ(uyvy[0], 100);                  // U of chroma row 0
    EXPECT_EQ(uyvy[1], 0);                    // Y of row 0
    EXPECT_EQ(uyvy[2], 200);                  // V
    EXPECT_EQ(uyvy[w * 2 * 3], 101);          // row 3 takes chroma row 1
    EXPECT_EQ(uyvy[w * 2 * 17 + 3], 170);     // last row's luma
    EXPECT_EQ(uyvy[w * 2 * 17], 108);         // and chroma row 8
    Bytes i420(NeededI420(w, h), 0);
    const size_t uAt = w * 32, vAt = uAt + 8 * 16;
    for (uint32_t r = 0; r < 9; ++r) memset(&i420[uAt + r * 8], static_cast<int>(50 + r), 8), memset(&i420[vAt + r * 8], static_cast<int>(150 + r), 8);
    ConvertI420ToUYVY(i420.data(), w, h, uyvy.data());
    EXPECT_EQ(uyvy[0], 50);
    EXPECT_EQ(uyvy[2], 150);
    EXPECT_EQ(uyvy[w * 2 * 17], 58);
    EXPECT_EQ(uyvy[w * 2 * 17 + 2], 158);
    // The BMP has the picture's 18 rows.
    const StillImage image = RenderGrabberStill(Still(StillFormat_NV12, CameraMorvane, w, h), nv12.data(), nv12.size());
    ASSERT_EQ(image.outcome, StillOutcome::Written);
    EXPECT_EQ(static_cast<int32_t>(Le32(image.files[0].bytes, 22)), -18);
    EXPECT_EQ(image.files[0].bytes.size(), 54u + w * h * 3);
}

TEST(StillWriterMends, RunningOutOfMemoryFailsTheStill) {
    const Bytes sample = Pattern(64 * 48 * 2);
    const size_t previous = SetStillAllocationLimit(64 * 48 * 2);  // the BGR buffer is larger
    const StillImage image = RenderGrabberStill(Still(StillFormat_YUY2, CameraTopaz, 64, 48), sample.data(), sample.size());
    const StillImage grab = RenderPreviewGrab(Still(StillFormat_UYVY, CameraTopaz, 64, 48), sample.data(), sample.size());
    SetStillAllocationLimit(previous);
    EXPECT_EQ(image.outcome, StillOutcome::NoMemory);
    EXPECT_TRUE(image.files.empty());
    EXPECT_EQ(grab.outcome, StillOutcome::NoMemory);
    EXPECT_EQ(RenderGrabberStill(Still(StillFormat_YUY2, CameraTopaz, 64, 48), sample.data(), sample.size()).outcome,
              StillOutcome::Written);
}

// The still grabber and the preview grabber write at once: each file carries its own headers.
TEST(StillWriterMends, HeadersArePerCall) {
    const Bytes big = Pattern(320 * 240 * 2), small = Pattern(32 * 24);
    bool ok[2] = {true, true};
    std::thread a([&] {
        for (int i = 0; i < 40; ++i) {
            const StillImage image = RenderPreviewGrab(Still(StillFormat_YUY2, CameraTopaz, 320, 240), big.data(), big.size());
            ok[0] = ok[0] && Le32(image.files[0].bytes, 2) == 54 + 320 * 240 * 3 && Le32(image.files[0].bytes, 18) == 320;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 400; ++i) {
            const StillImage image = RenderGrabberStill(Still(StillFormat_Y8, CameraTopaz, 32, 24), small.data(), small.size());
            ok[1] = ok[1] && Le32(image.files[0].bytes, 2) == 1078 + 32 * 24 && Le32(image.files[0].bytes, 18) == 32;
        }
    });
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
}

// Each BMP kind read by ImageMagick: size, depth and a pixel, so the headers are checked by a
// reader that is not ours.
TEST(StillBmpReader, ImageMagickReadsEveryKind) {
#ifdef _WIN32
    GTEST_SKIP() << "ImageMagick runs on the build machine: the native build reads the files";
#else
    ASSERT_EQ(std::system("identify -version >/dev/null 2>&1"), 0)
        << "ImageMagick's identify is not installed (Debian package imagemagick)";
    char dir[] = "/tmp/ostrel-stillsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    FakeSplitter splitter;
    StillServices services;
    services.splitter = &splitter;
    Bytes yuy2(6 * 4 * 2);
    for (size_t i = 0; i < yuy2.size(); i += 4) yuy2[i] = 235, yuy2[i + 1] = 128, yuy2[i + 2] = 235, yuy2[i + 3] = 128;
    Bytes grey(6 * 4);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 10);
    Bytes words(12 * 8 * 2, 0x90);
    struct Kind {
        const char* name;
        StillImage image;
        const char* expected;  // "width height" and the first pixel
    } kinds[] = {
        {"rgb24", RenderGrabberStill(Still(StillFormat_YUY2, CameraTopaz, 6, 4), yuy2.data(), yuy2.size()),
         "6x4 (254,254,254)"},
        {"grey8", RenderGrabberStill(Still(StillFormat_Y8, CameraTopaz, 6, 4), grey.data(), grey.size()), "6x4 (0,0,0)"},
        {"half8", RenderGrabberStill(Still(StillFormat_Y16, CameraNephrite, 12, 8, filetype::kIrBmp), words.data(), words.size(), services),
         "6x4 (144,144,144)"},
    };
    for (Kind& kind : kinds) {
        ASSERT_EQ(kind.image.outcome, StillOutcome::Written) << kind.name;
        const std::string path = std::string(dir) + "/" + kind.name + ".bmp";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kind.image.files[0].bytes.data()),
                                                    static_cast<std::streamsize>(kind.image.files[0].bytes.size()));
        const std::string command = "identify -format '%wx%h ' " + path + " && convert " + path +
                                    "'[1x1+0+0]' -colorspace sRGB -depth 8 txt:- | sed -n 2p | sed 's/.*: *\\(([0-9]*,[0-9]*,[0-9]*)\\).*/\\1/'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[256] = {};
        std::string answer;
        while (fgets(line, sizeof line, pipe)) answer += line;
        EXPECT_EQ(pclose(pipe), 0) << kind.name;
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
        EXPECT_EQ(answer, kind.expected) << kind.name;
        std::remove(path.c_str());
    }
    rmdir(dir);
#endif
}
