// The source-reader preview's portable rules: where the picture is placed in the main window's
// client area, and the 32-bit still bitmap written from a decoded frame.
#pragma once

#include <array>
#include <cstdint>

namespace capture {

struct IntRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The placement edges kept between resizes: the left and right edges, their backups, and the
// client width when the preview started.
struct PreviewPlacement {
    int32_t left = 0, right = 0;
    int32_t backupLeft = 0, backupRight = 0;
    int32_t startClientWidth = 0;
};

// The video rectangle for the client rectangle, the video size, the status-bar height and the
// fit-to-window flag; false (nothing placed, the stored edges untouched) when the client area or
// the video has no height or width, as a minimised window's client area has none.
bool PlaceSourceReaderPreview(const IntRect& client, int32_t videoWidth, int32_t videoHeight, int32_t statusBarHeight,
                              bool fitToWindow, PreviewPlacement* placement, IntRect* video);

// How the pixels of a delivered 32-bit frame are laid out: its width and height (as the reader's
// current type gives them) and the bytes of each row (size / height). False when the frame cannot
// hold that picture.
struct StillFrame {
    int32_t width = 0, height = 0;
    uint32_t pitch = 0;
};
bool StillFrameOf(uint32_t size, int32_t width, int32_t height, StillFrame* frame);

// The IR data window beside the source-reader preview: its client rectangle (half the video size,
// its status bar below) and its origin, from the main window's rectangle. A main window placed
// away from the screen's top-left corner puts it at twice its left and three times its top;
// otherwise it is centred on what the main window leaves.
struct ChildPlacement {
    int32_t left = 0, top = 0;
    IntRect client;  // (0, 0, width / 2, status bar + height / 2), before the frame is added
};
ChildPlacement PlaceIRWindow(const IntRect& mainWindow, uint32_t videoWidth, uint32_t videoHeight,
                             int32_t irStatusBarHeight);

constexpr uint32_t kBitmapHeadersSize = 54;  // file header 14, info header 40
// The file and info headers of a top-down 32-bit bitmap of the frame's picture (rows written
// width x 4 bytes each).
std::array<uint8_t, kBitmapHeadersSize> StillBitmapHeaders(const StillFrame& frame);

}  // namespace capture
