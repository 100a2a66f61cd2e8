// The preview conversions' spans over a Lanes struct (ostrel/simd/lanes_*.h), included by each
// level's file after its lanes. BT.601 studio range in 16-bit lanes: each product c * k >> 14 of
// the plain code is the high half of (c << s) * (k >> (2 - s)), the same floor, and every sum
// stays far inside 16 bits before the pack clamps it to a byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace {

using V = Lanes::V;
constexpr size_t kPixelsPerStep = Lanes::kBytes;  // one byte vector per colour

struct Chroma {
    V blue, green, red;  // the chroma terms of each pixel
};

// Chroma words of pixel pairs, U at even and V at odd positions, into each pixel's terms.
inline Chroma ChromaTerms(V uv) {
    const V centred = Lanes::Sub16(uv, Lanes::Set16(128));
    const V u = Lanes::ShuffleWords<0xA0>(centred);  // U0 U0 U1 U1 ...
    const V v = Lanes::ShuffleWords<0xF5>(centred);  // V0 V0 V1 V1 ...
    const V u4 = Lanes::Slli16<2>(u), v4 = Lanes::Slli16<2>(v);
    Chroma c;
    c.blue = Lanes::MulHi16(Lanes::Slli16<3>(u), Lanes::Set16(16531));  // 33062 / 2
    c.green = Lanes::Add16(Lanes::MulHi16(u4, Lanes::Set16(6406)), Lanes::MulHi16(v4, Lanes::Set16(13320)));
    c.red = Lanes::MulHi16(v4, Lanes::Set16(26148));
    return c;
}

struct Words {
    V blue, green, red;
};
inline Words PixelWords(V y, const Chroma& c) {
    const V yy = Lanes::MulHi16(Lanes::Slli16<2>(Lanes::Sub16(y, Lanes::Set16(16))), Lanes::Set16(19070));
    return {Lanes::Add16(yy, c.blue), Lanes::Sub16(yy, c.green), Lanes::Add16(yy, c.red)};
}

// Byte vectors of blue, green, red (in pixel order) as X8R8G8B8 with `fourth`.
inline void StoreBgrx(uint8_t* out, V b, V g, V r, V fourth) {
    const V bg0 = Lanes::UnpackLo8(b, g), bg1 = Lanes::UnpackHi8(b, g);
    const V rx0 = Lanes::UnpackLo8(r, fourth), rx1 = Lanes::UnpackHi8(r, fourth);
    Lanes::StoreInterleaved(out, Lanes::UnpackLo16(bg0, rx0), Lanes::UnpackHi16(bg0, rx0),
                            Lanes::UnpackLo16(bg1, rx1), Lanes::UnpackHi16(bg1, rx1));
}

inline void StoreWords(uint8_t* out, const Words& lo, const Words& hi) {
    StoreBgrx(out, Lanes::PackUs16(lo.blue, hi.blue), Lanes::PackUs16(lo.green, hi.green),
              Lanes::PackUs16(lo.red, hi.red), Lanes::Zero());
}

size_t Packed422Span(uint8_t* out, const uint8_t* in, size_t pairs, bool yFirst) {
    const size_t step = kPixelsPerStep / 2;
    const V lowBytes = Lanes::Set16(0x00FF);
    size_t k = 0;
    for (; k + step <= pairs; k += step) {
        V lo, hi;
        Lanes::PackOrder(Lanes::Load(in + 4 * k), Lanes::Load(in + 4 * k + Lanes::kBytes), lo, hi);
        const V yLo = yFirst ? Lanes::And(lo, lowBytes) : Lanes::Srli16<8>(lo);
        const V yHi = yFirst ? Lanes::And(hi, lowBytes) : Lanes::Srli16<8>(hi);
        const V cLo = yFirst ? Lanes::Srli16<8>(lo) : Lanes::And(lo, lowBytes);
        const V cHi = yFirst ? Lanes::Srli16<8>(hi) : Lanes::And(hi, lowBytes);
        StoreWords(out + 8 * k, PixelWords(yLo, ChromaTerms(cLo)), PixelWords(yHi, ChromaTerms(cHi)));
    }
    return k;
}

size_t Nv12Span(uint8_t* out0, uint8_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, size_t pairs) {
    const size_t step = kPixelsPerStep / 2;
    const V zero = Lanes::Zero();
    size_t k = 0;
    for (; k + step <= pairs; k += step) {
        const V chroma = Lanes::Load(uv + 2 * k);
        const Chroma cLo = ChromaTerms(Lanes::UnpackLo8(chroma, zero));
        const Chroma cHi = ChromaTerms(Lanes::UnpackHi8(chroma, zero));
        const V top = Lanes::Load(y0 + 2 * k), bottom = Lanes::Load(y1 + 2 * k);
        StoreWords(out0 + 8 * k, PixelWords(Lanes::UnpackLo8(top, zero), cLo),
                   PixelWords(Lanes::UnpackHi8(top, zero), cHi));
        StoreWords(out1 + 8 * k, PixelWords(Lanes::UnpackLo8(bottom, zero), cLo),
                   PixelWords(Lanes::UnpackHi8(bottom, zero), cHi));
    }
    return k;
}

}  // namespace
