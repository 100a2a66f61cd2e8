/*
 * Computes preview placement, checks still frames and builds their bitmap headers, and places the
 * IR window. PlaceSourceReaderPreview keeps state between calls in PreviewPlacement, so the same
 * object must be passed each time. StillFrameOf should accept a frame before StillBitmapHeaders
 * describes it.
 */
#include "capture_core/source_reader_preview.h"

namespace capture {

bool PlaceSourceReaderPreview(const IntRect& c, int32_t W, int32_t H, int32_t S, bool fit, PreviewPlacement* p,
                              IntRect* video) {
    const int32_t CW = c.right - c.left, CH = c.bottom - c.top;
    if (CW <= 0 || CH <= 0 || W <= 0 || H <= 0) return false;
    int32_t fittedWidth, fittedHeight;
    // Compares the width the picture would need at full client height, in 64 bits to avoid
    // overflow. For 1280x720 in 800x600 that is 1066, over 800, so the fit is 800x450.
    if (static_cast<int64_t>(W) * CH / H > CW) {
        fittedWidth = CW;
        fittedHeight = static_cast<int32_t>(static_cast<int64_t>(CW) * H / W);
    } else {
        fittedHeight = CH;
        fittedWidth = static_cast<int32_t>(static_cast<int64_t>(CH) * W / H);
    }
    // Continuing that example, k is (120 - 72) / 600 + 1 = 1.08, which gives kW 864 and kH 486,
    // then PH 673 and PW 697.
    const float k = ((static_cast<float>(H) - CH) - 0.1f * H) / CH + 1;
    const int32_t kW = static_cast<int32_t>(fittedWidth * k), kH = static_cast<int32_t>(fittedHeight * k);
    const int32_t PH = static_cast<int32_t>(kH + 0.8 * (H - kH));
    const int32_t PW = static_cast<int32_t>(kW - 0.4 * (W - kW));

    int32_t left = p->left, right = p->right;
    // Edges of 5 or less count as not yet placed, so this call stores them with the client width
    // as the baseline for later calls.
    if (p->left <= 5 && p->right <= 5) {
        left = (W - PW) / 2 + c.left;
        right = left + PW;
        p->left = left;
        p->right = right;
        p->startClientWidth = CW;
    } else if (CW < p->startClientWidth) {
        // A narrower client moves both edges outward by the lost width, leaving the stored ones
        // alone: 291 and 988 with d = 100 give 191 and 1088. Once d exceeds the stored left, the
        // pair saved when they were equal is used.
        const int32_t d = p->startClientWidth - CW;
        if (p->left > d) {
            left = p->left - d;
            right = p->right + d;
        } else if (p->left == d) {
            left = p->left - d;
            right = p->right + d;
            p->backupLeft = left;
            p->backupRight = right;
        } else {
            left = p->backupLeft;
            right = p->backupRight;
        }
    }
    const int32_t top = (H - PH) / 2 + c.top;
    const int32_t bottom = PH - S;
    *video = fit ? IntRect{left, top, right == 0 ? W : right, bottom} : IntRect{0, 0, W, H};
    return true;
}

bool StillFrameOf(uint32_t size, int32_t width, int32_t height, StillFrame* frame) {
    if (width <= 0 || height <= 0 || size == 0) return false;
    // The pitch is derived from the buffer size and must hold four bytes a pixel: 3686400 bytes
    // over 720 rows give 5120, enough for 1280 pixels.
    const uint32_t pitch = size / static_cast<uint32_t>(height);
    if (pitch / 4 < static_cast<uint32_t>(width)) return false;
    *frame = StillFrame{width, height, pitch};
    return true;
}

namespace {
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}
}  // namespace

std::array<uint8_t, kBitmapHeadersSize> StillBitmapHeaders(const StillFrame& f) {
    std::array<uint8_t, kBitmapHeadersSize> h = {};
    // Counts width * 4 bytes a row and not the pitch, so rows must be written without their
    // padding.
    const uint32_t image = static_cast<uint32_t>(f.width) * static_cast<uint32_t>(f.height) * 4;
    h[0] = 'B';
    h[1] = 'M';
    Put32(&h[2], kBitmapHeadersSize + image);
    Put32(&h[10], kBitmapHeadersSize);
    Put32(&h[14], 40);
    Put32(&h[18], static_cast<uint32_t>(f.width));
    Put32(&h[22], static_cast<uint32_t>(-f.height));  // top-down rows
    Put16(&h[26], 1);
    Put16(&h[28], 32);
    Put32(&h[34], image);
    return h;
}

ChildPlacement PlaceIRWindow(const IntRect& mainWindow, uint32_t videoWidth, uint32_t videoHeight,
                             int32_t irStatusBarHeight) {
    ChildPlacement placement;
    placement.client.right = static_cast<int32_t>(videoWidth / 2);
    // The status bar is added at full height to the halved video: 720 rows and a bar of 20 give
    // 380.
    placement.client.bottom = irStatusBarHeight + static_cast<int32_t>(videoHeight / 2);
    if (mainWindow.left > 0 && mainWindow.top > 0) {
        placement.left = 2 * mainWindow.left;
        placement.top = 3 * mainWindow.top;
    } else {
        placement.left = (mainWindow.right - static_cast<int32_t>(videoWidth / 2)) / 2;
        placement.top = (mainWindow.bottom - placement.client.bottom) / 2;
    }
    return placement;
}

}  // namespace capture
