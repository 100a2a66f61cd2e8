// Level tables of the stages. The gamma tables are pinned by hashes of tables computed with exact
// decimal arithmetic, and this same test runs natively (glibc) and under wine64 (the Windows C
// runtime), whose pow results differ at exact integer powers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using namespace ostrel::bayer;

// FNV-1a over the 256 table bytes: xor the byte in, then multiply, so both values and their order
// affect the result. The unsigned product wraps modulo 2^32, as the hash requires. The pointer
// must lead to a full table, since no length is passed.
uint32_t Fnv1a(const uint8_t* t) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 256; ++i) h = (h ^ t[i]) * 16777619u;
    return h;
}

// Levels 1 to 10, then a level outside the table (exponent 0).
const uint32_t kGamma8Hashes[11] = {0xE875BCBDu, 0xF9F6632Fu, 0x64B5FDBAu, 0x90A458C5u, 0x36D65756u, 0x01412C61u,
                                    0x7C80BCECu, 0x227EBEB2u, 0xB2015AB1u, 0x8182635Au, 0x78D762C5u};
// From level 4 onwards the hashes equal those of the 8-bit core; the two cores differ only at
// levels 1 to 3.
const uint32_t kGamma16Hashes[11] = {0x44A5A3C4u, 0xF6356AB8u, 0x194EA7CEu, 0x90A458C5u, 0x36D65756u, 0x01412C61u,
                                     0x7C80BCECu, 0x227EBEB2u, 0xB2015AB1u, 0x8182635Au, 0x78D762C5u};

// Taking the array by reference keeps its length in the type, so a list without exactly 11 hashes
// does not compile. Level n is checked against entry n - 1, and level 11 reaches the entry for
// levels outside the table.
template <class Core>
void ExpectGammaTables(const uint32_t (&hashes)[11]) {
    BayerDefaults defaults;
    Core core(CoreBuild::DirectShow, defaults);
    for (int32_t level = 1; level <= 11; ++level) {
        BayerPut(core, BayerProperty_Gamma, level, 1);
        EXPECT_EQ(Fnv1a(core.GammaTable()), hashes[level - 1]) << "level " << level;
    }
}

TEST(GammaTables, MatchExactTablesOnThisRuntime) {
    ExpectGammaTables<ostrel::bayer8::CImageProcessing>(kGamma8Hashes);
    ExpectGammaTables<ostrel::bayer16::CImageProcessing>(kGamma16Hashes);
}

// Entries are rounded up, so a pow result a hair above an exact integer would land one too high:
// 81^0.75 is 27, but 27.000000000000004 would become 28.
TEST(GammaTables, ExactIntegerPowersDoNotRoundUp) {
    struct Case {
        float exponent;
        int input;
        int expected;
    };
    // Other rows cover ordinary rounding, 2^2.25 = 4.76 to 5, and the upper limit: 11^2.25 = 220.4
    // gives 221, while 12^2.25 = 268 is cut to 255. With exponent 0 even input 0 gives 1.
    const Case cases[] = {{0.25f, 16, 2}, {0.25f, 81, 3}, {0.75f, 16, 8}, {0.75f, 81, 27}, {1.25f, 16, 32},
                          {1.25f, 81, 243}, {2.5f, 4, 32}, {2.5f, 9, 243}, {0.25f, 255, 4}, {2.25f, 2, 5},
                          {2.25f, 11, 221}, {2.25f, 12, 255}, {0.0f, 0, 1}, {0.0f, 200, 1}, {1.0f, 0, 0}};
    for (const Case& c : cases) {
        uint8_t table[256];
        BuildGammaTable(c.exponent, table);
        EXPECT_EQ(table[c.input], c.expected) << c.input << "^" << c.exponent;
    }
}

TEST(GammaTables, PowersOffByTheLastBitAtAnExactIntegerGiveThatInteger) {
    // What a runtime whose pow misses by one unit in the last place would hand the table.
    EXPECT_EQ(GammaEntryFromPower(std::nextafter(27.0, 28.0)), 27);
    EXPECT_EQ(GammaEntryFromPower(std::nextafter(2.0, 3.0)), 2);
    EXPECT_EQ(GammaEntryFromPower(std::nextafter(243.0, 244.0)), 243);
    EXPECT_EQ(GammaEntryFromPower(std::nextafter(8.0, 0.0)), 8);
    EXPECT_EQ(GammaEntryFromPower(3.1622776601683795), 4);   // 100^0.25: not an integer
    // These two lines bound the tolerance. A value 0.000001 below 27 rounds up to 27 anyway, but
    // one as far above must still become 28, so the guard may absorb only errors smaller than
    // that.
    EXPECT_EQ(GammaEntryFromPower(26.999999), 27);
    EXPECT_EQ(GammaEntryFromPower(27.000001), 28);
    EXPECT_EQ(GammaEntryFromPower(1.0e6), 255);
}

// Has no expectations and so cannot fail on a difference; it prints which entries depend on the
// guard under the C runtime in use.
TEST(GammaTables, ReportWhereThisRuntimesPlainPowWouldHaveDiffered) {
    // Informational: entries where ceil(pow) without the guard differs from the exact table.
    int differing = 0;
    for (const StageProfile* profile : {&kStageProfile8Bit, &kStageProfile16Bit}) {
        for (float exponent : profile->gammaExponents) {
            uint8_t table[256];
            BuildGammaTable(exponent, table);
            for (int i = 0; i < 256; ++i) {
                volatile double base = i;  // keep the compiler from folding pow at build time
                const double raw = std::ceil(std::pow(base, static_cast<double>(exponent)));
                // The limit is applied while the value is still a double, before the conversion to
                // int.
                const int plain = raw > 255 ? 255 : static_cast<int>(raw);
                if (plain != table[i]) {
                    std::printf("unguarded pow differs: %d^%.9g -> %d, exact %d\n", i, exponent, plain, table[i]);
                    ++differing;
                }
            }
        }
    }
    std::printf("entries the guard corrected on this runtime: %d\n", differing);
}

TEST(GammaTables, MatchTheReferenceTables) {
    BayerDefaults defaults;
    ostrel::bayer8::CImageProcessing core8(CoreBuild::DirectShow, defaults);
    ostrel::bayer16::CImageProcessing core16(CoreBuild::DirectShow, defaults);
    // Levels 0 and 11 lie just outside the table on either side, so the fallback is compared with
    // the reference as well.
    for (int32_t level = 0; level <= 11; ++level) {
        BayerPut(core8, BayerProperty_Gamma, level, 1);
        BayerPut(core16, BayerProperty_Gamma, level, 1);
        const auto r8 = reference::GammaTable8(level), r16 = reference::GammaTable16(level);
        EXPECT_TRUE(std::equal(r8.begin(), r8.end(), core8.GammaTable())) << level;
        EXPECT_TRUE(std::equal(r16.begin(), r16.end(), core16.GammaTable())) << level;
    }
}

TEST(ContrastAndBlackLevel, FactorsAndOffsetsByLevel) {
    struct Row {
        int32_t level;
        int32_t factor8, offset8, factor16, offset16;
    };
    // Factors are truncated 16.16 values: 1.1 * 65536 = 72089.6 gives 72089. The neutral level
    // differs by core: level 1 for 8-bit, with offsets (level - 1) * 10, and level 4 for 16-bit,
    // with offsets (level - 4) * 10.
    const Row rows[] = {{1, 65536, 0, 52428, -30},  {2, 72089, 10, 55705, -20},  {3, 85196, 20, 58982, -10},
                        {4, 98304, 30, 65536, 0},    {5, 111411, 40, 68812, 10},  {6, 124518, 50, 72089, 20},
                        {7, 137625, 60, 75366, 30},  {8, 150732, 70, 78643, 40},  {9, 163840, 80, 81920, 50}};
    BayerDefaults defaults;
    ostrel::bayer8::CImageProcessing core8(CoreBuild::DirectShow, defaults);
    ostrel::bayer16::CImageProcessing core16(CoreBuild::DirectShow, defaults);
    for (const Row& r : rows) {
        BayerPut(core8, BayerProperty_Contrast, r.level, 1);
        BayerPut(core8, BayerProperty_BlackLevel, r.level, 1);
        BayerPut(core16, BayerProperty_Contrast, r.level, 1);
        BayerPut(core16, BayerProperty_BlackLevel, r.level, 1);
        EXPECT_EQ(core8.ContrastFactor(), r.factor8) << r.level;
        EXPECT_EQ(core8.BlackLevelOffset(), r.offset8) << r.level;
        EXPECT_EQ(core16.ContrastFactor(), r.factor16) << r.level;
        EXPECT_EQ(core16.BlackLevelOffset(), r.offset16) << r.level;
    }
    // Outside the tables: contrast keeps its factor, black level gives 0; off: unit and 0.
    BayerPut(core8, BayerProperty_Contrast, 12, 1);
    BayerPut(core8, BayerProperty_BlackLevel, 12, 1);
    // 163840 is 2.5 * 65536, left over from level 9, the last row of the loop, so this check
    // depends on the order of the calls above.
    EXPECT_EQ(core8.ContrastFactor(), 163840);
    EXPECT_EQ(core8.BlackLevelOffset(), 0);
    BayerPut(core8, BayerProperty_Contrast, 5, 0);
    BayerPut(core8, BayerProperty_BlackLevel, 5, 0);
    EXPECT_EQ(core8.ContrastFactor(), 65536);
    EXPECT_EQ(core8.BlackLevelOffset(), 0);
}

TEST(ContrastAndBlackLevel, NeutralSettingsChangeNoByte) {
    // Gamma level 4, contrast level 1 and the unit matrix leave every byte as it was.
    const auto mosaic = bayer_test::RandomBytes(16 * 8, 5);
    BayerDefaults defaults;
    std::vector<uint8_t> plain(16 * 8 * 2), neutral(16 * 8 * 2);
    ostrel::bayer8::CImageProcessing a(CoreBuild::DirectShow, defaults), b(CoreBuild::DirectShow, defaults);
    BayerPut(b, BayerProperty_Gamma, 4, 1);
    BayerPut(b, BayerProperty_Contrast, 1, 1);
    // No matrix is set here: the core was built with colour correction off and so already holds
    // the unit matrix, which this call merely switches on.
    BayerPut(b, BayerProperty_ColorCorrection, 0, 1);
    ASSERT_TRUE(a.SetCurImgDimension(16, 8));
    ASSERT_TRUE(b.SetCurImgDimension(16, 8));
    ASSERT_EQ(a.ConvertBY8ToYUY2(mosaic.data(), plain.data(), 16), kOk);
    ASSERT_EQ(b.ConvertBY8ToYUY2(mosaic.data(), neutral.data(), 16), kOk);
    EXPECT_EQ(plain, neutral);
}

TEST(FixedPointMatrix, TruncatesTowardZeroAndSaturatesOutOfRangeValues) {
    EXPECT_EQ(ToFixed16(1.0f), 65536);
    EXPECT_EQ(ToFixed16(-0.2289f), -15001);  // -15001.1 truncated toward zero
    // The nearest float to 32767.99 is 32767.990234375, and times 65536 that is 2147483008, still
    // below 2^31. The next case, 32768, gives exactly 2^31 and is the first to saturate.
    EXPECT_EQ(ToFixed16(32767.99f), static_cast<int32_t>(32767.990234375 * 65536.0));
    EXPECT_EQ(ToFixed16(32768.0f), INT32_MAX);
    EXPECT_EQ(ToFixed16(1.0e9f), INT32_MAX);
    // The range is not symmetric: -32768 * 65536 is exactly INT32_MIN and fits.
    EXPECT_EQ(ToFixed16(-32768.0f), INT32_MIN);
    EXPECT_EQ(ToFixed16(-1.0e30f), INT32_MIN);
    EXPECT_EQ(ToFixed16(std::numeric_limits<float>::infinity()), INT32_MAX);
    // NaN needs its own case: it fails ordinary range comparisons, and converting it to an integer
    // is undefined behaviour in C++.
    EXPECT_EQ(ToFixed16(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
