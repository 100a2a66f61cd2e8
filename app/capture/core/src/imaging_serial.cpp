/*
 * Cuts identifying text out of Windows device paths by fixed offsets from a marker. Text is
 * upper-cased before each search or comparison, so letter case does not matter and the markers
 * must be upper case.
 */
#include "capture_core/imaging_serial.h"

#include <algorithm>
#include <cwctype>

namespace capture {

namespace {

std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

// At most `count` characters starting `skip` past the marker; empty without the marker or when
// the text ends before them.
std::wstring CutBehind(const std::wstring& upper, const wchar_t* marker, size_t skip, size_t count) {
    const size_t at = upper.find(marker);
    if (at == std::wstring::npos || at + skip >= upper.size()) return L"";
    return upper.substr(at + skip, count);
}

}  // namespace

// The skip counts from the marker's own start, so 6 passes "MI_", two digits and a separator:
// "mi_00#7&1a2b3c4d&0" gives "7&1A2B3C4D".
std::wstring GetImagingInstanceTag(const std::wstring& devicePath) { return CutBehind(Upper(devicePath), L"MI_", 6, 10); }

bool ImagingTagsMatch(const std::wstring& selectedTag, const std::wstring& interfaceTag) {
    return !selectedTag.empty() && Upper(selectedTag) == Upper(interfaceTag);
}

ImagingSerial SerialFromParentId(const std::wstring& parentId) {
    ImagingSerial serial;
    const std::wstring upper = Upper(parentId);
    // From here found is true even if no text follows the ID. An ampersand replaces the text with
    // "00" and records its one-based position: "6&2A" gives position 2.
    if (upper.find(L"PID_") == std::wstring::npos) return serial;
    serial.found = true;
    serial.text = CutBehind(upper, L"PID_", 9, 10);
    const size_t ampersand = serial.text.find(L'&');
    if (ampersand != std::wstring::npos) {
        serial.ampersandPosition = static_cast<int>(ampersand) + 1;
        serial.text = L"00";
    }
    return serial;
}

}  // namespace capture
