// USB identities of the cameras this library controls, and the device tests on a DevicePath.
// Portable: wide strings only, no Windows header.
#pragma once

#include <cstddef>
#include <string>

namespace xuctl {

// Four upper-case hexadecimal characters each. The maker's vendor ID and the product IDs are
// the same configuration values as the application's camera table.
extern const wchar_t* const kMakerVendorId;
extern const wchar_t* const kDovranVendorId;   // the Dovran module sits behind a bridge of its own vendor
extern const wchar_t* const kDovranProductId;
extern const wchar_t* const kRutileProductIds[3];
extern const wchar_t* const kMarcasiteProductId;
extern const wchar_t* const kCinnabarProductId;
extern const wchar_t* const kPrehniteProductId;
extern const wchar_t* const kRhyoliteProductId;

// The device tests of the five binding exports.
enum class DeviceTest { Kyanite, Rutile, Sodalite, Prehnite, Rhyolite };
const wchar_t* DeviceTestName(DeviceTest test);  // "IsKyaniteDevice", ...

// Upper-cases ASCII letters in place, up to the terminating NUL or `capacity` characters.
void UpperCaseInPlace(wchar_t* text, size_t capacity);

// The (at most) four characters after `tag` ("VID_", "PID_"); empty when the tag is missing.
std::wstring CutId(const wchar_t* path, const wchar_t* tag);

// Upper-cases the path in place (at most `capacity` characters) and tests its IDs.
bool PassesDeviceTest(DeviceTest test, wchar_t* path, size_t capacity);

// The maker's vendor ID and the given product ID (compared without regard to case); upper-cases
// the path in place.
bool IsMakerDevice(wchar_t* path, size_t capacity, const wchar_t* productId);

}  // namespace xuctl

namespace xuctl {

// Copies `source` into destination[capacity], cut where it does not fit and always terminated.
// Returns false when the text had to be cut (or an argument was missing).
bool CopyBounded(wchar_t* destination, size_t capacity, const wchar_t* source);

}  // namespace xuctl
