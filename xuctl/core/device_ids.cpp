/*
 * Recognises cameras by the vendor and product IDs inside a device path. PassesDeviceTest and
 * IsMakerDevice work the same way: upper-case the caller's buffer in place, take a bounded copy,
 * cut both IDs out with CutId and compare them with entries of the application's camera tables. A
 * non-null path is therefore rewritten even when the answer is false. CopyBounded stands apart and
 * copies text into fixed buffers.
 */
#include "device_ids.h"

#include <cwchar>

#include "ostrel/camera_ids.h"

namespace xuctl {

// The IDs come from the table the application identifies cameras with, by camera type.
const wchar_t* const kMakerVendorId = ostrel::kMakerVendorId;
// The index is the camera type, so reordering the application's table silently changes which
// camera is meant here.
const wchar_t* const kDovranVendorId = ostrel::kCameraVidTable[1];
const wchar_t* const kDovranProductId = ostrel::kCameraPidTable[17];
const wchar_t* const kRutileProductIds[3] = {ostrel::kCameraPidTable[23], ostrel::kCameraPidTable[26],
                                             ostrel::kCameraPidTable[31]};
const wchar_t* const kMarcasiteProductId = ostrel::kCameraPidTable[35];
const wchar_t* const kCinnabarProductId = ostrel::kCameraPidTable[36];
const wchar_t* const kPrehniteProductId = ostrel::kCameraPidTable[40];
const wchar_t* const kRhyoliteProductId = ostrel::kCameraPidTable[44];

namespace {

wchar_t UpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

std::wstring Upper(const wchar_t* text) {
    // A null pointer becomes an empty string, because building a std::wstring from null is
    // undefined.
    std::wstring result = text != nullptr ? text : L"";
    for (wchar_t& c : result) c = UpperAscii(c);
    return result;
}

bool ProductIn(const std::wstring& product, std::initializer_list<const wchar_t*> ids) {
    for (const wchar_t* id : ids) {
        // A path without a product ID must not match, even if a table entry were empty.
        if (!product.empty() && product == Upper(id)) return true;
    }
    return false;
}

}  // namespace

const wchar_t* DeviceTestName(DeviceTest test) {
    switch (test) {
        case DeviceTest::Kyanite: return L"IsKyaniteDevice";
        case DeviceTest::Rutile: return L"IsRutile_USBDevice";
        case DeviceTest::Sodalite: return L"IsSodalite_USBDeviceAvail";
        case DeviceTest::Prehnite: return L"IsPrehnite_USBDevice";
        case DeviceTest::Rhyolite: return L"IsRhyolite_USBDeviceAvail";
    }
    return L"";
}

void UpperCaseInPlace(wchar_t* text, size_t capacity) {
    if (text == nullptr) return;
    for (size_t i = 0; i < capacity && text[i] != L'\0'; ++i) text[i] = UpperAscii(text[i]);
}

std::wstring CutId(const wchar_t* path, const wchar_t* tag) {
    if (path == nullptr || tag == nullptr) return std::wstring();
    const std::wstring upperPath = Upper(path);
    const size_t at = upperPath.find(Upper(tag));
    if (at == std::wstring::npos) return std::wstring();
    // The result comes from the upper-cased copy: in "usb#vid_2e7c&pid_c02c" the tag VID_ is found
    // at 4, and substr(8, 4) gives "2E7C". A path that ends early gives fewer characters.
    return upperPath.substr(at + wcslen(tag), 4);
}

bool PassesDeviceTest(DeviceTest test, wchar_t* path, size_t capacity) {
    if (path == nullptr) return false;
    UpperCaseInPlace(path, capacity);
    // The buffer may hold no NUL within capacity, and CutId needs a terminated string.
    const std::wstring bounded(path, wcsnlen(path, capacity));
    const std::wstring vendor = CutId(bounded.c_str(), L"VID_");
    const std::wstring product = CutId(bounded.c_str(), L"PID_");
    if (vendor.empty()) return false;
    switch (test) {
        case DeviceTest::Kyanite:
            // The vendor ID is compared as stored, so its table entry must be upper case;
            // ProductIn folds the product entry itself.
            return vendor == kDovranVendorId && ProductIn(product, {kDovranProductId});
        case DeviceTest::Rutile:
            return vendor == kMakerVendorId &&
                   ProductIn(product, {kRutileProductIds[0], kRutileProductIds[1], kRutileProductIds[2]});
        case DeviceTest::Sodalite:
            return vendor == kMakerVendorId && ProductIn(product, {kMarcasiteProductId, kCinnabarProductId});
        case DeviceTest::Prehnite:
            return vendor == kMakerVendorId && ProductIn(product, {kPrehniteProductId});
        case DeviceTest::Rhyolite:
            return vendor == kMakerVendorId && ProductIn(product, {kRhyoliteProductId});
    }
    return false;
}

bool IsMakerDevice(wchar_t* path, size_t capacity, const wchar_t* productId) {
    if (path == nullptr || productId == nullptr) return false;
    UpperCaseInPlace(path, capacity);
    const std::wstring bounded(path, wcsnlen(path, capacity));
    const std::wstring vendor = CutId(bounded.c_str(), L"VID_");
    const std::wstring product = CutId(bounded.c_str(), L"PID_");
    return !vendor.empty() && vendor == kMakerVendorId && !product.empty() && product == Upper(productId);
}

}  // namespace xuctl

namespace xuctl {

bool CopyBounded(wchar_t* destination, size_t capacity, const wchar_t* source) {
    if (destination == nullptr || capacity == 0) return false;
    // Terminated before the source check, so a null source leaves an empty string.
    destination[0] = L'\0';
    if (source == nullptr) return false;
    size_t i = 0;
    for (; i + 1 < capacity && source[i] != L'\0'; ++i) destination[i] = source[i];
    destination[i] = L'\0';
    // With capacity 4, "ABC" fits and source[3] is NUL; "ABCD" stops at the same index on 'D',
    // giving "ABC" and false.
    return source[i] == L'\0';
}

}  // namespace xuctl
