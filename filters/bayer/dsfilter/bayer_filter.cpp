/*
 * Keeps the module's trace level and timer scale in function-local statics, and checks frame sizes
 * in 64 bits, where the widest product still fits.
 */
#include "bayer_filter.h"

namespace ostrel::bayer {

int& ProcessingTimeTraceLevel() {
    static int level = 0;
    return level;
}

double& TicksPerMs() {
    static double ticks = 0;
    return ticks;
}

bool FrameSizeFits(const BITMAPINFOHEADER& header) {
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    return width > 0 && height > 0 && width * height * 2 <= 0x7FFFFFFF;
}

}  // namespace ostrel::bayer
