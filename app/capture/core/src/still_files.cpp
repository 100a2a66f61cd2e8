/*
 * Decides what a still file is called: a name from time and device, an extension from the format
 * and the camera's settings, and the joined path. The extension rules have two entry points, one
 * for grabber stills and one for preview grabs, because the same format can end differently in
 * each. An empty extension means that no rule names one.
 */
#include "capture_core/still_files.h"

#include <cstdio>

#include "ostrel/camera_enum.h"
#include "ostrel/shared_types.h"

namespace capture {

std::wstring StillFileName(const StillTime& t, int deviceIndex) {
    char name[64];
    // Fixed widths with leading zeros keep the fields apart without separators: month 3 prints as
    // 03 and 7 milliseconds as 007. snprintf cuts the text to the buffer instead of overrunning
    // it.
    std::snprintf(name, sizeof name, "%d%02d%02d%02d%02d%02d%03d_%d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.milliseconds, deviceIndex);
    // Widening character by character is enough, since the format yields only digits, signs and an
    // underscore.
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

namespace {

const wchar_t* TypeExtension(int stillType) {
    switch (stillType) {
        case StillFormat_MJPG: return L".jpg";
        case StillFormat_YUY2:
        case StillFormat_Y8:
        case StillFormat_UYVY:
        case StillFormat_NV12:
        case StillFormat_I420: return L".bmp";
        case StillFormat_BY8:
        case StillFormat_Y16:
        case StillFormat_BY10:
        case StillFormat_Y12: return L".raw";
        default: return L"";
    }
}

}  // namespace

// The order carries the rule: the stereo, IR and RGB texts win outright, the camera-specific cases
// count only when a folder is set, and everything else follows the still type.
std::wstring GrabberExtension(const StillNaming& s) {
    const std::wstring& text = s.fileTypeText;
    if (text == filetype::kStereoBmp || text == filetype::kIrBmp || text == filetype::kRgbBmp) return L".bmp";
    if (text == filetype::kStereoRaw) return L".raw";
    if (s.folderSet) {
        // Without this case the combined frame, which is announced as Y16, would get .raw from its
        // type.
        if (s.camera == CameraWulfenite && s.stillType == StillFormat_Y16 && s.width == 4440 && s.height == 2160) {
            return L".bmp";
        }
        if (text == filetype::kRaw && s.camera == CameraGarnet) return L".raw";
        if (text == filetype::kBmp && s.camera == CameraSpinel) return L".bmp";
    }
    return TypeExtension(s.stillType);
}

std::wstring PreviewGrabExtension(int stillType, bool folderSet) {
    switch (stillType) {
        case StillFormat_MJPG: return L".jpg";
        case StillFormat_YUY2:
        case StillFormat_UYVY: return L".bmp";
        case StillFormat_Y8: return folderSet ? L".bmp" : L"";
        default: return L"";
    }
}

// Always puts a backslash between folder and name. On failure *path keeps its old value.
bool JoinStillPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension,
                   std::wstring* path) {
    std::wstring joined = folder + L"\\" + name + extension;
    // The longest path accepted is 259 characters.
    if (joined.size() >= 260) return false;
    *path = std::move(joined);
    return true;
}

}  // namespace capture
