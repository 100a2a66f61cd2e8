// The selected camera's serial text: the device's instance tag (behind "MI_" in its path) matched
// against the imaging interfaces' own, then the serial cut out of the matching device's parent
// instance ID (behind "PID_"). Every cut is bounded by the text it reads.
#pragma once

#include <string>

namespace capture {

// The (at most 10) characters that start 6 after "MI_" in the upper-cased path (behind the tag,
// its two digits and one separator); empty when the path has no "MI_" or ends before them.
std::wstring GetImagingInstanceTag(const std::wstring& devicePath);

// Whether an interface's tag is the selected device's: equal without regard to case, and never
// for an empty tag (devices without "MI_" share no serial through it).
bool ImagingTagsMatch(const std::wstring& selectedTag, const std::wstring& interfaceTag);

struct ImagingSerial {
    bool found = false;           // the parent ID has a "PID_" part
    std::wstring text;            // the serial text ("00" for an ID Windows made up)
    int ampersandPosition = 0;    // 1-based position of the '&' that marks such an ID, 0 without
};
// The serial of a parent instance ID: the (at most 10) characters that start 9 after "PID_"
// (behind it, the four product-ID digits and the backslash), upper-cased; "00" when they hold '&'.
ImagingSerial SerialFromParentId(const std::wstring& parentId);

}  // namespace capture
