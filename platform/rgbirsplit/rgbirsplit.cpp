// The library's two exports over the portable split.
#include "rgbirsplit.h"

#include "rgbirsplit/rgbir_split.h"

namespace {

// Must run before the casts to uint32_t: -2 would become 4294967294, an even size.
bool Positive(int width, int height) { return width > 0 && height > 0; }

}  // namespace

extern "C" int OV4682_ExtractBGRImage(const unsigned char* sample, unsigned char* output, int bytesPerSample, int width,
                                      int height) {
    // Checked as an int, because the cast to the one-byte enum would turn 257 into 1.
    if (!Positive(width, height) || (bytesPerSample != 1 && bytesPerSample != 2)) return 0;
    return rgbir::ExtractBgr(sample, static_cast<rgbir::SampleWidth>(bytesPerSample), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height), output)
               ? 1
               : 0;
}

extern "C" int OV4682_ExtractIRImage(const unsigned char* sample, unsigned char* output, int width, int height) {
    if (!Positive(width, height)) return 0;
    // The sample width is fixed here, so the frame must hold width * height * 2 bytes. Null
    // buffers and odd sizes are refused inside ExtractIr.
    return rgbir::ExtractIr(sample, rgbir::SampleWidth::Bits10In16, static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height), output)
               ? 1
               : 0;
}
