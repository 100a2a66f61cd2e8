// BT.601 studio-range YUV to blue, green, red over a Lanes struct (ostrel/simd/lanes_*.h), for
// the files of each level after their lanes: the preview's and the stills' conversions share it.
// The plain arithmetic floors each product c * k >> 14 on its own; in 16-bit lanes that is the
// high half of (c << s) * (k >> (2 - s)), the same floor, and every sum stays far inside 16 bits
// before a saturating pack clamps it to a byte.
#pragma once

namespace {

struct Bt601Chroma {
    Lanes::V blue, green, red;  // the chroma terms of each pixel
};

// Chroma words of pixel pairs, U at even and V at odd positions, into each pixel's terms.
inline Bt601Chroma Bt601ChromaTerms(Lanes::V uv) {
    using V = Lanes::V;
    const V centred = Lanes::Sub16(uv, Lanes::Set16(128));
    const V u = Lanes::ShuffleWords<0xA0>(centred);  // U0 U0 U1 U1 ...
    const V v = Lanes::ShuffleWords<0xF5>(centred);  // V0 V0 V1 V1 ...
    const V u4 = Lanes::Slli16<2>(u), v4 = Lanes::Slli16<2>(v);
    Bt601Chroma c;
    c.blue = Lanes::MulHi16(Lanes::Slli16<3>(u), Lanes::Set16(16531));  // 33062 / 2
    c.green = Lanes::Add16(Lanes::MulHi16(u4, Lanes::Set16(6406)), Lanes::MulHi16(v4, Lanes::Set16(13320)));
    c.red = Lanes::MulHi16(v4, Lanes::Set16(26148));
    return c;
}

struct Bt601Words {
    Lanes::V blue, green, red;
};
inline Bt601Words Bt601PixelWords(Lanes::V y, const Bt601Chroma& c) {
    using V = Lanes::V;
    const V yy = Lanes::MulHi16(Lanes::Slli16<2>(Lanes::Sub16(y, Lanes::Set16(16))), Lanes::Set16(19070));
    return {Lanes::Add16(yy, c.blue), Lanes::Sub16(yy, c.green), Lanes::Add16(yy, c.red)};
}

// Packed 4:2:2 bytes (two vectors of consecutive pixels) as luma and chroma words, in the order
// that a saturating pack of the low then the high results gives bytes in pixel order.
struct Packed422Words {
    Lanes::V yLo, yHi, cLo, cHi;
};
inline Packed422Words SplitPacked422(const uint8_t* in, bool yFirst) {
    using V = Lanes::V;
    const V lowBytes = Lanes::Set16(0x00FF);
    V lo, hi;
    Lanes::PackOrder(Lanes::Load(in), Lanes::Load(in + Lanes::kBytes), lo, hi);
    if (yFirst) return {Lanes::And(lo, lowBytes), Lanes::And(hi, lowBytes), Lanes::Srli16<8>(lo), Lanes::Srli16<8>(hi)};
    return {Lanes::Srli16<8>(lo), Lanes::Srli16<8>(hi), Lanes::And(lo, lowBytes), Lanes::And(hi, lowBytes)};
}

// Byte vectors of blue, green, red and a fourth byte (in pixel order) as four vectors of
// B G R X pixels in pixel order.
struct BgrxVectors {
    Lanes::V v[4];
};
inline BgrxVectors InterleaveBgrx(Lanes::V b, Lanes::V g, Lanes::V r, Lanes::V fourth) {
    using V = Lanes::V;
    const V bg0 = Lanes::UnpackLo8(b, g), bg1 = Lanes::UnpackHi8(b, g);
    const V rx0 = Lanes::UnpackLo8(r, fourth), rx1 = Lanes::UnpackHi8(r, fourth);
    BgrxVectors out{{Lanes::UnpackLo16(bg0, rx0), Lanes::UnpackHi16(bg0, rx0), Lanes::UnpackLo16(bg1, rx1),
                     Lanes::UnpackHi16(bg1, rx1)}};
    Lanes::OrderInterleaved(out.v[0], out.v[1], out.v[2], out.v[3]);
    return out;
}

inline BgrxVectors PackBgrx(const Bt601Words& lo, const Bt601Words& hi) {
    return InterleaveBgrx(Lanes::PackUs16(lo.blue, hi.blue), Lanes::PackUs16(lo.green, hi.green),
                          Lanes::PackUs16(lo.red, hi.red), Lanes::Zero());
}

}  // namespace
