// Splitting a frame of an RGB-IR sensor into its colour picture and its IR picture. Portable.
//
// The sensor repeats a 4 x 4 pattern of sites (B blue, G green, R red, I infrared):
//
//     B G R G
//     G I G I
//     R G B G
//     G I G I
//
// Every 2 x 2 cell holds one colour site (top left; blue and red alternate like a checkerboard),
// two green sites and one IR site (bottom right). The IR sites form a picture of half width and
// half height. The colour picture is made per cell: its own colour site, the mean of its two
// greens, and the mean of the four neighbouring cells' colour sites (which carry the other of
// blue and red); the cell's four pixels all take that colour. Plain and predictable rather than
// sharp: it is what a still of the sensor's raw frame needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgbir {

enum class Site : uint8_t { Blue, Green, Red, Ir };

// The site at column x, row y of the frame.
Site SiteAt(uint32_t x, uint32_t y);

// How the frame's samples are stored: one byte each (8-bit values), or two bytes each,
// little-endian, holding 10-bit values (anything above 1023 counts as 1023).
enum class SampleWidth : uint8_t { Bits8 = 1, Bits10In16 = 2 };

// A frame the split accepts: both sides even and nonzero, the colour picture addressable.
bool ValidFrameSize(uint32_t width, uint32_t height);
// Bytes of a frame of that size.
size_t FrameBytes(uint32_t width, uint32_t height, SampleWidth sampleWidth);

// The colour picture as width x height packed B, G, R bytes, rows in the frame's order; false
// (nothing written) for a size the split does not accept.
bool ExtractBgr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* bgr);
// The IR picture, (width / 2) x (height / 2) bytes; false (nothing written) as above.
bool ExtractIr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* ir);

}  // namespace rgbir
