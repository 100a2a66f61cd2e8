/*
 * Checks whether a device path names a known camera, matching both a vendor and a product entry
 * from shared tables.
 */
#include "capture_core/path_predicates.h"

#include <cwchar>

#include "ostrel/camera_ids.h"

namespace capture {

void UpperCaseInPlace(wchar_t* text) {
    for (; text && *text; ++text) {
        if (*text >= L'a' && *text <= L'z') *text = static_cast<wchar_t>(*text - L'a' + L'A');
    }
}

// Upper-cases the caller's buffer, which stays changed even when the answer is false. Product
// slots out of range are skipped rather than ending the search.
bool PathNamesCameraSlot(wchar_t* path, int vendorSlot, std::initializer_list<int> productSlots) {
    if (!path || vendorSlot < 0 || vendorSlot >= 3) return false;
    UpperCaseInPlace(path);
    if (!std::wcsstr(path, ostrel::kCameraVidTable[vendorSlot])) return false;
    for (int slot : productSlots) {
        if (slot >= 0 && slot < ostrel::kCameraTypeCount && std::wcsstr(path, ostrel::kCameraPidTable[slot])) return true;
    }
    return false;
}

}  // namespace capture
