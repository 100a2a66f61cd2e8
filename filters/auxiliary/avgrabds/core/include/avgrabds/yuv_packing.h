// Packing of a decoded planar picture into YUYV (Y0 U Y1 V per pixel pair), the output of the
// FFmpeg grabber. The planar picture is laid out as the decoder hands it over: the luma plane,
// then U, then V, each row exactly as wide as the plane (no padding).
#pragma once

#include <cstddef>
#include <cstdint>

namespace avgrabds {

enum class ChromaLayout {
    None,       // nothing the grabber can show
    Planar422,  // chroma planes of half width, full height (MJPEG cameras)
    Planar420,  // chroma planes of half width, half height (H.264)
};

// Width and height of one chroma plane (odd sizes round up, as decoders lay them out).
inline int32_t ChromaWidth(int32_t width) { return width / 2 + width % 2; }
int32_t ChromaHeight(ChromaLayout layout, int32_t height);

// Bytes of a planar picture of this layout and size; 0 for ChromaLayout::None or a size <= 0.
size_t PlanarPictureBytes(ChromaLayout layout, int32_t width, int32_t height);

// Packs a planar 4:2:2 picture: for each pixel pair k of a row, Y[2k] U[k] Y[2k+1] V[k]. An odd
// last pixel of a row keeps its Y and U. Returns false, writing nothing, when either buffer is
// null or shorter than the picture.
bool ConvertYUV422ptoYUYV(const uint8_t* planar, size_t planarLength, int32_t width, int32_t height, uint8_t* yuyv,
                          size_t yuyvLength);

// Packs a planar 4:2:0 picture the same way; each chroma row serves two luma rows.
bool ConvertYUV420toYUYV(const uint8_t* planar, size_t planarLength, int32_t width, int32_t height, uint8_t* yuyv,
                         size_t yuyvLength);

// The conversion of the layout (false for ChromaLayout::None).
bool PackPlanarToYuyv(ChromaLayout layout, const uint8_t* planar, size_t planarLength, int32_t width, int32_t height,
                      uint8_t* yuyv, size_t yuyvLength);

}  // namespace avgrabds
