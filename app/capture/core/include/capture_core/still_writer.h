// What a still sample becomes: the still grabber's writer table and the preview grabber's, as
// files in memory (extension and bytes) with an outcome that tells the caller what to create,
// what to report and whether the still finished. The callbacks on the streaming threads only
// create and write what this answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capture_core/still_convert.h"
#include "capture_core/still_files.h"

namespace capture {

enum class StillOutcome : uint8_t {
    Written,      // write `files` in order, then finish the still
    Dropped,      // no file: a JPEG frame without the expected signature (silently; the next is tried)
    ShortSample,  // no file: the sample holds fewer bytes than the picture (`needed`) takes
    NoMemory,     // no file: a conversion buffer could not be had
    EmptyFile,    // the file is created and left empty; the still does not finish
    Unsupported,  // the file is created and closed unwritten; the still failed (reported): a still
                  // this camera cannot give, or a size no picture can have (no pixels, or buffers
                  // beyond 32 bits)
};

struct StillFile {
    std::wstring extension;
    Bytes bytes;
};

struct StillImage {
    StillOutcome outcome = StillOutcome::EmptyFile;
    std::vector<StillFile> files;  // one, or the Wulfenite camera's picture and its IR words
    size_t needed = 0;             // for ShortSample
    const char* detail = "";       // what could not be had (NoMemory), for the log
};

// The outside RGB-IR library's two extractions of an OV4682 frame; both report success nonzero.
class RgbIrSplitter {
public:
    virtual ~RgbIrSplitter() = default;
    // Bytes a W x H sensor frame takes.
    virtual size_t FrameBytes(uint32_t width, uint32_t height) = 0;
    // The colour picture into a zeroed W*H*3 BGR buffer.
    virtual int ExtractBGRImage(const uint8_t* frame, uint8_t* bgr, uint32_t width, uint32_t height) = 0;
    // The 8-bit IR picture of half width and height into a zeroed W*H/4 buffer.
    virtual int ExtractIRImage(const uint8_t* frame, uint8_t* ir, uint32_t width, uint32_t height) = 0;
};

// What the writers reach outside the sample: the RGB-IR library (null: its stills end empty)
// and the still colour correction (null: off).
struct StillServices {
    RgbIrSplitter* splitter = nullptr;
    void (*correctColour)(uint8_t* bgr, uint32_t width, uint32_t height) = nullptr;
};

// The still grabber's sample as the record describes it (type, camera, size, file-type text,
// whether a folder was chosen).
StillImage RenderGrabberStill(const StillNaming& still, const uint8_t* sample, size_t length,
                              const StillServices& services = {});
// The preview grabber's sample after a grab request: MJPG unchanged, YUY2 and UYVY as 24-bit
// BMP, any other type an empty file.
StillImage RenderPreviewGrab(const StillNaming& still, const uint8_t* sample, size_t length);

// The cameras whose MJPG stills must begin FF D8 FF DB.
bool ChecksJpegSignature(int camera);

// The Wulfenite camera's combined frame and its parts.
constexpr uint32_t kWulfeniteFrameWidth = 4440;
constexpr uint32_t kWulfeniteFrameHeight = 2160;
constexpr uint32_t kWulfeniteColourWidth = 3840;
constexpr size_t kWulfeniteColourBuffer = 16588800;  // 3840 x 2160 UYVY
constexpr size_t kWulfeniteIRBuffer = 2592000;       // 1080 lines of 2400 bytes

}  // namespace capture
