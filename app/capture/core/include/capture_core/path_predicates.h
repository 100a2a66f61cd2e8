// Model tests on a device path, in the manner the whole suite uses: the path is upper-cased in
// place, then the vendor ID text and each product ID text are searched anywhere in it.
#pragma once

#include <initializer_list>

namespace capture {

// Upper-cases the ASCII letters of the text in place.
void UpperCaseInPlace(wchar_t* text);
// True when the vendor ID of the slot and the product ID of one of the camera-type slots (the
// shared ID table) occur in the path.
bool PathNamesCameraSlot(wchar_t* path, int vendorSlot, std::initializer_list<int> productSlots);

}  // namespace capture
