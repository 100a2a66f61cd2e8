// The RGB-IR split in 512-bit AVX-512 lanes. Built with AVX-512 (VBMI's byte permutes); reached
// only where the processor and the operating system run it.
#include "ostrel/simd/lanes_avx512.h"
#include "rgbir_body.h"

namespace {

// Byte j of a vector of odd bytes: byte 2 j + 1 of two vectors (64 and on: the second).
struct OddBytesIndex {
    uint8_t bytes[64];
};
constexpr OddBytesIndex MakeOddBytesIndex() {
    OddBytesIndex index{};
    for (int j = 0; j < 64; ++j) index.bytes[j] = static_cast<uint8_t>(2 * j + 1);
    return index;
}
constexpr OddBytesIndex kOddBytes = MakeOddBytesIndex();

inline V Sequential(V packed) { return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), packed); }
inline V OddBytesOf(V lo, V hi) { return _mm512_permutex2var_epi8(lo, Lanes::Load(kOddBytes.bytes), hi); }

// Where cell c of a step sits in the packed bytes: quarter q holds cells 8 q .. 8 q + 7, then
// 32 + 8 q .. 32 + 8 q + 7.
constexpr int PackedCell(int c) { return 16 * ((c % 32) / 8) + 8 * (c / 32) + c % 8; }

// For each 64 bytes k of the 64 cells' pixel pairs: which byte of blue (0-63) or green (64-127)
// each byte takes, and which bytes take red (by the same index, from red's bytes).
struct PairPermute {
    uint8_t index[6][64];
    uint64_t red[6];
};
constexpr PairPermute MakePairPermute() {
    PairPermute p{};
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < 64; ++j) {
            const int n = 64 * k + j, colour = n % 3;  // byte n of the pairs: cell n / 6
            p.index[k][j] = static_cast<uint8_t>(PackedCell(n / 6) + (colour == 1 ? 64 : 0));
            if (colour == 2) p.red[k] |= uint64_t{1} << j;
        }
    }
    return p;
}
constexpr PairPermute kPairPermute = MakePairPermute();

inline void StoreCells(uint8_t* out0, uint8_t* out1, V b, V g, V r) {
    for (int k = 0; k < 6; ++k) {
        const V index = Lanes::Load(kPairPermute.index[k]);
        const V pieces = _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(b, index, g), kPairPermute.red[k], index, r);
        Lanes::Store(out0 + 64 * k, pieces);
        Lanes::Store(out1 + 64 * k, pieces);
    }
}

}  // namespace

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansAvx512 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail
