// Every instruction-set level of the still converters against the plain loops, byte for byte:
// widths on both sides of each vector step, odd widths, one and two rows, output rows wider and
// narrower than the picture, 12-bit streams shorter and longer than the picture, and bytes
// outside the picture that must stay untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "capture_core/still_convert.h"
#include "ostrel_testing/random_bytes.h"
#include "ostrel_testing/simd_levels.h"

namespace capture {
namespace {

struct Converter {
    const char* name;
    // The input bytes the converter reads for a width x height picture.
    std::function<size_t(uint32_t width, uint32_t height)> inputBytes;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& in, uint32_t width, uint32_t height)> run;
};

std::vector<uint8_t> Output(size_t bytes) { return std::vector<uint8_t>(bytes + 16, 0xCC); }

std::function<std::vector<uint8_t>(const std::vector<uint8_t>&, uint32_t, uint32_t)> ToBgr(
    void (*convert)(const uint8_t*, uint32_t, uint32_t, bool, uint8_t*), bool fullRange) {
    return [=](const std::vector<uint8_t>& in, uint32_t w, uint32_t h) {
        std::vector<uint8_t> out = Output(size_t{w} * h * 3);
        convert(in.data(), w, h, fullRange, out.data());
        return out;
    };
}

std::function<std::vector<uint8_t>(const std::vector<uint8_t>&, uint32_t, uint32_t)> Raw12(int32_t strideChange) {
    return [=](const std::vector<uint8_t>& in, uint32_t w, uint32_t h) {
        const uint32_t stride = static_cast<uint32_t>(int64_t{w} * 2 + strideChange);
        std::vector<uint8_t> out = Output(size_t{stride} * h);
        ConvertRaw12HighToYUY2(in.data(), in.size(), w, h, stride, out.data());
        return out;
    };
}

const Converter kConverters[] = {
    {"YUY2 to BGR24 video range", NeededYuv422, ToBgr(ConvertYUY2ToBGR24, false)},
    {"YUY2 to BGR24 full range", NeededYuv422, ToBgr(ConvertYUY2ToBGR24, true)},
    {"UYVY to BGR24 video range", NeededYuv422, ToBgr(ConvertUYVYToBGR24, false)},
    {"UYVY to BGR24 full range", NeededYuv422, ToBgr(ConvertUYVYToBGR24, true)},
    {"NV12 to UYVY", NeededNV12,
     [](const std::vector<uint8_t>& in, uint32_t w, uint32_t h) {
         std::vector<uint8_t> out = Output(size_t{w} * h * 2);
         ConvertNV12ToUYVY(in.data(), w, h, out.data());
         return out;
     }},
    {"I420 to UYVY", NeededI420,
     [](const std::vector<uint8_t>& in, uint32_t w, uint32_t h) {
         std::vector<uint8_t> out = Output(size_t{w} * h * 2);
         ConvertI420ToUYVY(in.data(), w, h, out.data());
         return out;
     }},
    {"Raw12 to YUY2", NeededRaw12, Raw12(0)},
    {"Raw12 to YUY2, short stream, wide rows", [](uint32_t w, uint32_t h) { return NeededRaw12(w, h) * 2 / 3; },
     Raw12(6)},
    {"Raw12 to YUY2, long stream, narrow rows", [](uint32_t w, uint32_t h) { return NeededRaw12(w, h) + 40; },
     Raw12(-6)},
    {"Raw12 to YUY2, odd stride", NeededRaw12, Raw12(3)},
};

TEST(StillConvertLevels, EveryLevelWritesThePlainBytes) {
    uint32_t seed = 23;
    for (const Converter& c : kConverters) {
        for (uint32_t width : {4u, 7u, 8u, 9u, 30u, 31u, 32u, 33u, 63u, 64u, 66u, 127u, 128u, 130u, 255u, 258u, 1920u}) {
            for (uint32_t height : {1u, 2u, 3u, 5u}) {
                // Exactly the bytes the converter may read: a read past them is caught by the sanitizers.
                const std::vector<uint8_t> in = ostrel::testing::RandomBytes(c.inputBytes(width, height), seed++);
                ostrel::testing::ExpectEveryLevelMatchesPlain(
                    [&] { return c.run(in, width, height); },
                    (std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height)).c_str());
            }
        }
    }
}

}  // namespace
}  // namespace capture
