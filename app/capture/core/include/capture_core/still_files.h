// Still file names: the time stamp and device index a still is named by, and the extension each
// grabber gives it (by still type, then, for the still grabber, by the file-type text the
// device's still-format choice set).
#pragma once

#include <cstdint>
#include <string>

namespace capture {

struct StillTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// "%d%02d%02d%02d%02d%02d%03d_%d": year to milliseconds, then the device index.
std::wstring StillFileName(const StillTime& time, int deviceIndex);

// The file-type texts the still-format choices set.
namespace filetype {
constexpr const wchar_t* kRgbBmp = L"RGB data(24bit BMP)";
constexpr const wchar_t* kIrBmp = L"IR data(8bit BMP)";
constexpr const wchar_t* kRgbIrRaw = L"RGB-IR raw data";
constexpr const wchar_t* kStereoBmp = L".bmp format";
constexpr const wchar_t* kStereoRaw = L".raw format";
constexpr const wchar_t* kBmp = L"BMP";
constexpr const wchar_t* kRaw = L"RAW";
}  // namespace filetype

// What the still grabber's file of a still is called after: the still type's extension (".jpg",
// ".bmp", ".raw" or none), replaced by the file-type text's where one applies. Texts compare
// exactly; the camera-specific rules apply only with a still folder of the user's.
struct StillNaming {
    int stillType = 0;
    int camera = -1;
    uint32_t width = 0;
    uint32_t height = 0;
    std::wstring fileTypeText;
    bool folderSet = false;
};
std::wstring GrabberExtension(const StillNaming& still);
// The preview grabber's: ".jpg" for MJPG, ".bmp" for YUY2 and UYVY, and for Y8 only with a still
// folder of the user's; none otherwise (the file-type text is not consulted).
std::wstring PreviewGrabExtension(int stillType, bool folderSet);

// folder + "\" + name + extension; false when the path would not fit Windows' 260 characters
// (terminator included).
bool JoinStillPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension,
                   std::wstring* path);

}  // namespace capture
