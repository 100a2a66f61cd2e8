// The RGB-IR stills through rgbirsplit.dll, linked by name: the sensor's frames are 16-bit words
// holding 10-bit values, which the colour extraction is told with its sample width of 2.
#include "capture/still_capture.h"
#include "capture_core/still_writer.h"
#include "rgbirsplit.h"

namespace capture {

namespace {

constexpr int kBytesPerSample = 2;

class LibrarySplitter final : public RgbIrSplitter {
public:
    size_t FrameBytes(uint32_t width, uint32_t height) override {
        return static_cast<size_t>(width) * height * kBytesPerSample;
    }
    int ExtractBGRImage(const uint8_t* frame, uint8_t* bgr, uint32_t width, uint32_t height) override {
        return OV4682_ExtractBGRImage(frame, bgr, kBytesPerSample, static_cast<int>(width), static_cast<int>(height));
    }
    int ExtractIRImage(const uint8_t* frame, uint8_t* ir, uint32_t width, uint32_t height) override {
        return OV4682_ExtractIRImage(frame, ir, static_cast<int>(width), static_cast<int>(height));
    }
};

}  // namespace

RgbIrSplitter& LibraryRgbIrSplitter() {
    static LibrarySplitter splitter;
    return splitter;
}

}  // namespace capture
