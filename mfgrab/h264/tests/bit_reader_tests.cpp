#include "h264/bit_reader.h"

#include "bitstream_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The bytes in a heap block of exactly their size, so the sanitizers catch a read past it.
struct ExactBytes {
    explicit ExactBytes(const std::vector<uint8_t>& bytes)
        : size(bytes.size()), data(new uint8_t[bytes.size() ? bytes.size() : 1]) {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    const uint8_t* begin() const { return data.get(); }
    const uint8_t* end() const { return data.get() + size; }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

H264BitstreamCode ThrownCode(const std::function<void()>& read) {
    try {
        read();
    } catch (const H264BitstreamError& error) {
        return error.code();
    }
    return static_cast<H264BitstreamCode>(0);
}

TEST(H264BitReader, ExpGolombCodes) {
    // 1, 010, 011, 00100 and the same again for se(v)
    const ExactBytes bytes(BitWriter().Bits(0b1010011, 7).Bits(0b00100, 5).Bits(0b1010011, 7).Bits(0b00100, 5).Bytes());
    H264BitReader r;
    r.Init(bytes.begin(), bytes.end());
    EXPECT_EQ(r.ReadUE(), 0u);
    EXPECT_EQ(r.ReadUE(), 1u);
    EXPECT_EQ(r.ReadUE(), 2u);
    EXPECT_EQ(r.ReadUE(), 3u);
    EXPECT_EQ(r.ReadSE(), 0);
    EXPECT_EQ(r.ReadSE(), 1);
    EXPECT_EQ(r.ReadSE(), -1);
    EXPECT_EQ(r.ReadSE(), 2);
}

TEST(H264BitReader, WidestCodesAndBitCounts) {
    H264BitReader r;
    // 31 leading zeros: the largest value, 2^32 - 2; as se(v) the most negative, -(2^31 - 1).
    const ExactBytes widest(Escape(BitWriter().UE(0xFFFFFFFEu).UE(0xFFFFFFFEu).Bits(0xABCDEF12u, 32).Bits(0, 1).Bytes()));
    r.Init(widest.begin(), widest.end());
    EXPECT_EQ(r.ReadUE(), 0xFFFFFFFEu);
    EXPECT_EQ(r.ReadSE(), -0x7FFFFFFF);
    EXPECT_EQ(r.ReadBits(0), 0u);
    EXPECT_EQ(r.ReadBits(32), 0xABCDEF12u);
    EXPECT_EQ(ThrownCode([&] { r.ReadBits(33); }), kH264ReadTooWide);
}

TEST(H264BitReader, ErrorCodes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(H264BitReader&)> read;
        H264BitstreamCode code;
    };
    const std::vector<Case> cases = {
        {"32 leading zeros", Escape({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), [](H264BitReader& r) { r.ReadUE(); },
         kH264ReadTooWide},
        {"9 bits of 8", {0xFF}, [](H264BitReader& r) { r.ReadBits(9); }, kH264ReadPastEnd},
        {"a code cut by the end", {0x00, 0x01}, [](H264BitReader& r) { r.ReadUE(); }, kH264ReadPastEnd},
        {"only zeros", {0, 0}, [](H264BitReader& r) { r.ReadUE(); }, kH264ReadPastEnd},
        {"empty unit", {}, [](H264BitReader& r) { r.ReadBits(1); }, kH264ReadPastEnd},
        {"after the last bit", {0x80}, [](H264BitReader& r) { r.ReadUE(); r.ReadBits(7); r.ReadBits(1); }, kH264ReadPastEnd},
    };
    for (const Case& c : cases) {
        const ExactBytes bytes(c.bytes);
        H264BitReader r;
        r.Init(bytes.begin(), bytes.end());
        EXPECT_EQ(ThrownCode([&] { c.read(r); }), c.code) << c.what;
    }
}

TEST(H264BitReader, SkipsEmulationPreventionBytesWithoutChangingThem) {
    const std::vector<uint8_t> raw = {0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03};
    const ExactBytes bytes(raw);
    H264BitReader r;
    r.Init(bytes.begin(), bytes.end());
    EXPECT_EQ(r.ReadBits(24), 0x000001u);
    EXPECT_EQ(r.ReadBits(32), 0x00000000u);
    EXPECT_EQ(ThrownCode([&] { r.ReadBits(1); }), kH264ReadPastEnd);  // the last 03 is dropped too
    EXPECT_EQ(0, std::memcmp(bytes.begin(), raw.data(), raw.size()));
    // A 03 not after two zeros is data.
    const ExactBytes plain(std::vector<uint8_t>{0x00, 0x03, 0x03});
    r.Init(plain.begin(), plain.end());
    EXPECT_EQ(r.ReadBits(24), 0x000303u);
}

// The unit ends where the next start code (or three zero bytes) begins, even when the reader
// was given the rest of the sample; zero bytes before it are trailing zeros, not data.
TEST(H264BitReader, StopsAtTheNextStartCode) {
    struct Case {
        std::vector<uint8_t> bytes;
        unsigned bits;  // readable bits
    };
    const std::vector<Case> cases = {
        {{0xAA, 0x00, 0x00, 0x01, 0x65, 0x88}, 8},
        {{0xAA, 0x00, 0x00, 0x00, 0x01, 0x65}, 8},
        {{0xAA, 0x00, 0x00, 0x02, 0xFF}, 8},
        {{0xAA, 0x00, 0x00, 0x00, 0x00, 0x00}, 8},
        {{0xAA, 0x00, 0x00}, 8},
        {{0xAA, 0x00, 0xBB, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01}, 40},
        {{0xAA, 0x00, 0x00, 0x03, 0xFF, 0x00, 0x00, 0x01}, 32},
    };
    for (const Case& c : cases) {
        const ExactBytes bytes(c.bytes);
        H264BitReader r;
        r.Init(bytes.begin(), bytes.end());
        for (unsigned i = 0; i < c.bits; ++i) r.ReadBits(1);
        EXPECT_EQ(ThrownCode([&] { r.ReadBits(1); }), kH264ReadPastEnd) << c.bits << " bits of " << c.bytes.size() << " bytes";
    }
}

TEST(H264BitReader, MoreRbspDataStopsAtTheTrailingBits) {
    struct Case {
        std::vector<uint8_t> bytes;
        unsigned skip;
        bool more;
    };
    const std::vector<Case> cases = {
        {{0x80}, 0, false},               // only the stop bit
        {{0x40}, 0, true},                // a zero bit of data, then the stop bit
        {{0xC0}, 1, false},
        {{0xA0}, 0, true},
        {{0xFF, 0x80}, 8, false},
        {{0xFF, 0x80}, 7, true},
        {{0x00, 0x00, 0x03, 0x80}, 0, true},  // sixteen zero bits across emulation prevention
        {{0x00, 0x00, 0x03, 0x80}, 16, false},
        {{0x00}, 0, false},               // no stop bit at all
        {{0x80, 0x00, 0x00, 0x01, 0xFF}, 0, false},  // the next unit is not data of this one
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        const ExactBytes bytes(c.bytes);
        H264BitReader r;
        r.Init(bytes.begin(), bytes.end());
        r.ReadBits(c.skip);
        EXPECT_EQ(r.MoreRbspData(), c.more) << "byte 0 " << (c.bytes.empty() ? -1 : c.bytes[0]) << " skip " << c.skip;
    }
}

}  // namespace
