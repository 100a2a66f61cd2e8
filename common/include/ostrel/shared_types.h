// Records and codes that cross between Ostrel and its libraries. Portable: no Windows header,
// so the cores that use them build and test natively too. The Windows-only records (those that
// carry a GUID) are in shared_types_win.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Capture format kind kept by the capture engine.
enum VideoFormatEnum : int32_t {
    VideoFormat_MJPG = 0,
    VideoFormat_YUY2 = 1,
    VideoFormat_Y8 = 2,
    VideoFormat_BY8 = 3,
    VideoFormat_Y16 = 4,
    VideoFormat_UYVY = 5,
    VideoFormat_RGB24 = 7,
    VideoFormat_I420 = 8,
    VideoFormat_Y12 = 9,
    VideoFormat_H264 = 10,
    VideoFormat_NV12 = 11,
};

// Still type written into the still grabber's state (9 is never stored).
enum StillFormatEnum : int32_t {
    StillFormat_MJPG = 0,
    StillFormat_YUY2 = 1,  // also stored for an H.264 still
    StillFormat_Y8 = 2,
    StillFormat_BY8 = 3,
    StillFormat_Y16 = 4,
    StillFormat_BY10 = 5,
    StillFormat_UYVY = 6,
    StillFormat_RGB24 = 7,
    StillFormat_Y12 = 8,
    StillFormat_NV12 = 10,
    StillFormat_I420 = 11,
};

// One 65-byte HID report, request and reply alike: byte 0 report ID 0, byte 1 command group,
// byte 2 sub-command, arguments from byte 3 (multi-byte values high byte first).
constexpr size_t kPacketBufferSize = 65;
struct PacketBuffer {
    uint8_t bytes[kPacketBufferSize];
};
static_assert(sizeof(PacketBuffer) == 65, "a HID report is 65 bytes");
constexpr size_t kPacketReportIdIndex = 0;
constexpr size_t kPacketGroupIndex = 1;
constexpr size_t kPacketSubCommandIndex = 2;
constexpr size_t kPacketArgumentsIndex = 3;

// Result of a camera command export: the camera's status byte (nonzero: success), 1/0 for
// the exports that only report that a reply came, 0 whenever the exchange failed.
typedef int CommandStatus;

// Win32 last-error codes set by the camera-control libraries (customer bit set).
enum CameraControlError : uint32_t {
    WriteFailed = 0x20000005u,
    DeviceNotOpen = 0x20000010u,
    InitException = 0x20000011u,
};

// State codes reported by the Media Foundation capture library (2 and 6 are never used).
enum SourceReaderStatus : int32_t {
    SOURCEREADER_PREVIEW_STARTED = 1,
    SOURCEREADER_CAPTURE_STARTED = 3,
    SOURCEREADER_CAPTURE_STOPPED = 4,
    SOURCEREADER_RELEASED = 5,
    SOURCEREADER_FAILED = 7,
    SOURCEREADER_FRAMERATE_TOO_LOW = 8,
    SOURCEREADER_RESOLUTION_NOT_SUPPORTED = 9,
    SOURCEREADER_INVALID_FILE = 10,
};

// State codes the capture-engine library reports to its host's callback.
enum CaptureEngineState : int32_t {
    CAPTUREENGINE_PREVIEW_STARTED = 2,
    CAPTUREENGINE_RECORDING_STARTED = 4,
    CAPTUREENGINE_RECORDING_STOPPED = 6,
    CAPTUREENGINE_FAILED = 8,
    CAPTUREENGINE_FRAMERATE_TOO_LOW = 9,    // below 10 frames per second
    CAPTUREENGINE_RESOLUTION_NOT_SUPPORTED = 10,
    CAPTUREENGINE_WINDOWS7 = 11,            // the system has no capture engine
    CAPTUREENGINE_INVALID_FILE_PATH = 12,
};

// One entry of the capture library's format lists.
struct CameraProperty {
    char szFormat[8];  // "MJPG", "UYVY", "YVYU", "YUY2", "L8", "L16" or "H264", zero-terminated
    uint32_t uWidth;
    uint32_t uHeight;
    uint32_t uFrameRate;
};
static_assert(sizeof(CameraProperty) == 20, "CameraProperty crosses the library boundary");
static_assert(offsetof(CameraProperty, uWidth) == 8, "CameraProperty layout");

// Bayer settings, passed by value across every library boundary (ten 32-bit values on i686).
struct BayerPropPageValue {
    int32_t colorCorrectionEnable;
    int32_t gammaEnable;
    int32_t contrastEnable;
    int32_t blackLevelEnable;
    int32_t pixelOrder;           // BayerPixelOrder code
    int32_t interpolationMethod;  // BayerInterpolationMethod code
    int32_t gammaLevel;           // 1 to 9
    int32_t contrastLevel;        // 1 to 9
    int32_t blackLevel;           // 1 to 9
    float* colorCorrectionMatrix; // nine floats row by row, borrowed; may be null
};
static_assert(offsetof(BayerPropPageValue, colorCorrectionMatrix) == (sizeof(void*) == 4 ? 36 : 40),
              "BayerPropPageValue layout");
static_assert(sizeof(BayerPropPageValue) == (sizeof(void*) == 4 ? 40 : 48),
              "BayerPropPageValue is 40 bytes on i686, 48 on x86_64 (pointer alignment)");

// Window messages the capture library posts to the host window it subclasses.
constexpr unsigned kWmApp = 0x8000;                      // WM_APP
constexpr unsigned WM_SOURCEREADER_NOTIFY = kWmApp + 1;  // wParam: HRESULT of the step
constexpr unsigned IDC_SOURCEREADER_ERROR = 0x713;       // WM_COMMAND identifier
constexpr unsigned IDC_SOURCEREADER_ACCESSDENIED = 0x715;  // WM_COMMAND identifier

// Callbacks; plain cdecl functions of the host's.
typedef void (*SourceReaderStateCallback)(SourceReaderStatus state);
typedef void (*CaptureEngineStateCallback)(CaptureEngineState state);
typedef void (*TriggerCallback)(void* pixels, int32_t sizeInBytes);
typedef void (*FFMPEGGrabberCallBack)(const char* data, int length);
// mosaic8ds: note the colour-correction enable comes fourth.
typedef void (*BayerPropertyPageCB)(int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable,
                                    int32_t colorCorrectionEnable, int32_t pixelOrder,
                                    int32_t interpolationMethod, int32_t gammaLevel, int32_t contrastLevel,
                                    int32_t blackLevel, float* colorCorrectionMatrix);
// mosaic10ds: BayerPropPageValue order; pixel order and method are passed as 0.
typedef void (*Bayer10BitPropertyPageCB)(int32_t colorCorrectionEnable, int32_t gammaEnable,
                                         int32_t contrastEnable, int32_t blackLevelEnable, int32_t pixelOrder,
                                         int32_t interpolationMethod, int32_t gammaLevel, int32_t contrastLevel,
                                         int32_t blackLevel, float* colorCorrectionMatrix);

// Text limits shared by every deliverable.
constexpr size_t kMaxDevicePath = 260;  // characters, terminating NUL included
