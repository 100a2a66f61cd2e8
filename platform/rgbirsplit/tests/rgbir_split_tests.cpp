// The RGB-IR split: the sensor pattern, the colour and IR pictures of frames whose every site
// kind carries its own value, the 10-bit reading, and the exports' refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rgbirsplit.h"
#include "rgbirsplit/rgbir_split.h"

using rgbir::Site;

namespace {

// A frame of 16-bit little-endian words, the word at (x, y) given by `value`.
template <class Value>
std::vector<uint8_t> Frame16(int width, int height, Value value) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint16_t word = value(x, y);
            bytes[(static_cast<size_t>(y) * width + x) * 2] = static_cast<uint8_t>(word & 0xFF);
            bytes[(static_cast<size_t>(y) * width + x) * 2 + 1] = static_cast<uint8_t>(word >> 8);
        }
    }
    return bytes;
}

// Blue 400, green 200, red 800, IR 1000 (10-bit), the same everywhere.
uint16_t SiteLevel(int x, int y) {
    switch (rgbir::SiteAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
        case Site::Blue: return 400;
        case Site::Green: return 200;
        case Site::Red: return 800;
        case Site::Ir: return 1000;
    }
    return 0;
}

}  // namespace

TEST(RgbIrSplit, FourByFourPattern) {
    const Site B = Site::Blue, G = Site::Green, R = Site::Red, I = Site::Ir;
    const Site pattern[4][4] = {{B, G, R, G}, {G, I, G, I}, {R, G, B, G}, {G, I, G, I}};
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(rgbir::SiteAt(x, y), pattern[y % 4][x % 4]) << x << "," << y;
}

// Every pixel gets blue, green and red from their sites (blue cells take red from their
// neighbours and the other way round), at the 10-bit levels shifted to 8 bits; the IR picture
// holds the IR level; the corners and edges (fewer neighbours) agree with the middle.
TEST(RgbIrSplit, UniformSitesGiveUniformPictures) {
    for (const auto& size : {std::pair<int, int>{8, 4}, {6, 6}, {4, 2}, {640, 480}}) {
        const int w = size.first, h = size.second;
        const std::vector<uint8_t> frame = Frame16(w, h, SiteLevel);
        std::vector<uint8_t> bgr(static_cast<size_t>(w) * h * 3, 0xEE);
        ASSERT_EQ(OV4682_ExtractBGRImage(frame.data(), bgr.data(), 2, w, h), 1) << w << "x" << h;
        for (size_t p = 0; p < bgr.size(); p += 3) {
            ASSERT_EQ(bgr[p], 100) << w << "x" << h << " pixel " << p / 3;
            ASSERT_EQ(bgr[p + 1], 50) << p / 3;
            ASSERT_EQ(bgr[p + 2], 200) << p / 3;
        }
        std::vector<uint8_t> ir(static_cast<size_t>(w) * h / 4, 0xEE);
        ASSERT_EQ(OV4682_ExtractIRImage(frame.data(), ir.data(), w, h), 1);
        for (uint8_t v : ir) ASSERT_EQ(v, 250);
    }
}

// The IR picture takes each IR site once, in order; the colour picture takes nothing from them.
TEST(RgbIrSplit, IrPictureIsTheIrSitesInOrder) {
    const int w = 8, h = 6;
    const std::vector<uint8_t> frame = Frame16(w, h, [](int x, int y) -> uint16_t {
        return rgbir::SiteAt(x, y) == Site::Ir ? static_cast<uint16_t>(((y / 2) * 4 + x / 2) * 4) : 0;
    });
    std::vector<uint8_t> ir(w * h / 4);
    ASSERT_EQ(OV4682_ExtractIRImage(frame.data(), ir.data(), w, h), 1);
    for (size_t i = 0; i < ir.size(); ++i) EXPECT_EQ(ir[i], i) << i;
    std::vector<uint8_t> bgr(w * h * 3, 0xEE);
    ASSERT_EQ(OV4682_ExtractBGRImage(frame.data(), bgr.data(), 2, w, h), 1);
    for (uint8_t v : bgr) ASSERT_EQ(v, 0);
}

// One cell's colour: its own site, the mean of its greens (rounded), the mean of its neighbours'
// colour sites; all four pixels alike. 10-bit words above 1023 read as full scale.
TEST(RgbIrSplit, CellColourFromItsSitesAndNeighbours) {
    const int w = 6, h = 2;  // three cells: blue, red, blue
    std::vector<uint16_t> words = {
        100 * 4, 10 * 4, 50 * 4,  21 * 4,   200 * 4, 0,
        11 * 4,  0,      20 * 4,  0,        0,       0,
    };
    words[10] = 0xFFFF;  // the third cell's second green: beyond 10 bits
    const std::vector<uint8_t> frame = Frame16(w, h, [&](int x, int y) { return words[y * w + x]; });
    std::vector<uint8_t> bgr(w * h * 3);
    ASSERT_TRUE(rgbir::ExtractBgr(frame.data(), rgbir::SampleWidth::Bits10In16, w, h, bgr.data()));
    auto pixel = [&](int x, int y) {
        const size_t p = (static_cast<size_t>(y) * w + x) * 3;
        return std::vector<int>{bgr[p], bgr[p + 1], bgr[p + 2]};
    };
    // Cell 0 (blue 100): greens 10 and 11 -> 11 (rounded); red from cell 1 only: 50.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{100, 11, 50}));
    EXPECT_EQ(pixel(1, 1), (std::vector<int>{100, 11, 50}));
    // Cell 1 (red 50): greens 21 and 20 -> 21; blue from cells 0 and 2: (100 + 200) / 2.
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{150, 21, 50}));
    // Cell 2 (blue 200): greens 0 and full scale -> 128.
    EXPECT_EQ(pixel(5, 1), (std::vector<int>{200, 128, 50}));
}

TEST(RgbIrSplit, EightBitFramesAndTheSmallestFrame) {
    const std::vector<uint8_t> frame = {90, 30, 31, 77};  // one blue cell; 77 is its IR site
    std::vector<uint8_t> bgr(12), ir(1);
    ASSERT_EQ(OV4682_ExtractBGRImage(frame.data(), bgr.data(), 1, 2, 2), 1);
    // No neighbour carries red: grey at the green level stands in.
    for (int p = 0; p < 4; ++p) EXPECT_EQ((std::vector<uint8_t>(bgr.begin() + p * 3, bgr.begin() + p * 3 + 3)),
                                          (std::vector<uint8_t>{90, 31, 31}));
    ASSERT_TRUE(rgbir::ExtractIr(frame.data(), rgbir::SampleWidth::Bits8, 2, 2, ir.data()));
    EXPECT_EQ(ir[0], 77);
    EXPECT_EQ(rgbir::FrameBytes(640, 480, rgbir::SampleWidth::Bits10In16), 614400u);
}

// Refusals leave the output as it was.
TEST(RgbIrSplit, ExportsRefuseBadArguments) {
    const std::vector<uint8_t> frame(64 * 2, 0x40);
    std::vector<uint8_t> out(64 * 3, 0xEE);
    struct Row {
        int bytesPerSample, width, height;
    };
    for (const Row& r : {Row{2, 7, 8}, Row{2, 8, 7}, Row{2, 0, 8}, Row{2, -8, 8}, Row{2, 8, -2}, Row{3, 8, 8},
                         Row{0, 8, 8}}) {
        EXPECT_EQ(OV4682_ExtractBGRImage(frame.data(), out.data(), r.bytesPerSample, r.width, r.height), 0)
            << r.bytesPerSample << " " << r.width << "x" << r.height;
        if (r.bytesPerSample == 2) {
            EXPECT_EQ(OV4682_ExtractIRImage(frame.data(), out.data(), r.width, r.height), 0) << r.width << "x" << r.height;
        }
    }
    EXPECT_EQ(OV4682_ExtractBGRImage(nullptr, out.data(), 2, 8, 8), 0);
    EXPECT_EQ(OV4682_ExtractBGRImage(frame.data(), nullptr, 2, 8, 8), 0);
    EXPECT_EQ(OV4682_ExtractIRImage(nullptr, out.data(), 8, 8), 0);
    for (uint8_t v : out) ASSERT_EQ(v, 0xEE);
    EXPECT_FALSE(rgbir::ValidFrameSize(65536, 65536) && sizeof(size_t) == 4);
}
