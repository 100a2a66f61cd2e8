// Which HID interfaces belong to the maker's cameras, and to which video device: the ID rules
// of the search. Portable; every extraction from an ID stops at the string's end.
#pragma once

#include <cstddef>

namespace hidctl {

constexpr size_t kIdFieldChars = 10;        // the vendor, product and interface-tag buffers
constexpr size_t kInstanceFragmentChars = 10;
constexpr size_t kIdBufferChars = 260;      // IDs and paths, terminating NUL included

// Camera types whose product IDs the library knows.
constexpr int kCameraMirel = 9;
constexpr int kCameraMagnetite = 21;
constexpr int kCameraBarcode = 46;
constexpr int kCameraSpinel = 50;

// The characters of the ID under test, NUL-terminated (cleared before every test).
extern wchar_t g_extrctd_vid[kIdFieldChars];
extern wchar_t g_extrctd_pid[kIdFieldChars];
extern wchar_t g_MI[kIdFieldChars];

void UpperCaseInPlace(wchar_t* text);
// Copies up to `count` characters that follow the first `tag` in `text` into out (capacity
// outChars, always terminated); an empty result when the tag is missing. Returns whether the
// tag was found.
bool CopyAfter(const wchar_t* text, const wchar_t* tag, size_t count, wchar_t* out, size_t outChars);
// The instance fragment of an upper-cased ID: the 10 characters from six after its first "MI_"
// (behind the tag, the two interface digits and one separator), cut at the string's end; empty
// without "MI_".
void InstanceFragment(const wchar_t* upperId, wchar_t* out, size_t outChars);

// Whether the product ID (four characters) belongs to a camera the library controls, and whether
// it does so only on interface MI_03.
bool IsSupportedProductId(const wchar_t* pid, bool* onlyMi03);
bool IsMakerVendorId(const wchar_t* vid);
bool ProductIdIs(const wchar_t* pid, int cameraType);

// 1 when the HID hardware ID or instance ID (upper-cased in place) names a supported camera.
int FindMatchDevice(wchar_t* id);
// 1 when the upper-cased video path is a two-interface camera (Mirel, Magnetite).
int IsRealgarCAM(const wchar_t* upperPath);
// 1 when the ID (upper-cased in place) holds "MI_"; g_MI then holds the tag and its digits.
int FindEndpointBound(wchar_t* id);
// 1 when the video path (upper-cased in place) is the Spinel camera's.
int IsDeviceAvail(wchar_t* path);

}  // namespace hidctl
