/*
 * Decides from the text of a device ID or path whether it belongs to a supported camera. CopyAfter
 * cuts out the four characters behind "VID_" and "PID_", and these are compared with the maker's
 * vendor ID and the product ID table. FindMatchDevice and IsRealgarCAM leave their extracts in the
 * shared g_extrctd_vid and g_extrctd_pid, so a call to one overwrites what the other left;
 * IsDeviceAvail uses local buffers instead. The tag searches are case-sensitive, so the text has
 * to be upper-cased before them.
 */
#include "core/device_match.h"

#include <cwchar>
#include <cwctype>

#include "core/exchange.h"
#include "ostrel/camera_ids.h"
#include "ostrel/trace.h"

namespace hidctl {

wchar_t g_extrctd_vid[kIdFieldChars];
wchar_t g_extrctd_pid[kIdFieldChars];
wchar_t g_MI[kIdFieldChars];

namespace {

// Equal only when both strings end together: "12AB" matches "12ab", while "12A" against "12AB"
// leaves the loop with one side at its end and gives false.
bool SameId(const wchar_t* a, const wchar_t* b) {
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
        if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    }
    return *a == *b;
}

}  // namespace

void UpperCaseInPlace(wchar_t* text) {
    for (; *text != L'\0'; ++text) *text = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*text)));
}

bool CopyAfter(const wchar_t* text, const wchar_t* tag, size_t count, wchar_t* out, size_t outChars) {
    out[0] = L'\0';
    const wchar_t* at = std::wcsstr(text, tag);
    if (at == nullptr) return false;
    const wchar_t* from = at + std::wcslen(tag);
    size_t n = 0;
    // The test n + 1 < outChars keeps a place for the terminator: with outChars 10, a count of 4
    // copies up to four characters and a count of 20 at most nine. outChars must be at least 1,
    // since out[0] is written before anything else.
    while (n < count && n + 1 < outChars && from[n] != L'\0') {
        out[n] = from[n];
        ++n;
    }
    out[n] = L'\0';
    return true;
}

void InstanceFragment(const wchar_t* upperId, wchar_t* out, size_t outChars) {
    out[0] = L'\0';
    const wchar_t* mi = std::wcsstr(upperId, L"MI_");
    if (mi == nullptr) return;
    // Skip "MI_", the two digits and the separator, each only while the string lasts.
    const wchar_t* from = mi;
    // For "MI_03\6&1A2B3C4D&0&0000" this steps over "MI_03\", and the copy below gives
    // "6&1A2B3C4D".
    for (int i = 0; i < 6 && *from != L'\0'; ++i) ++from;
    size_t n = 0;
    while (n < kInstanceFragmentChars && n + 1 < outChars && from[n] != L'\0') {
        out[n] = from[n];
        ++n;
    }
    out[n] = L'\0';
}

bool IsMakerVendorId(const wchar_t* vid) { return SameId(vid, ostrel::kMakerVendorId); }

// cameraType is used directly as the table index, so it must be a valid slot.
bool ProductIdIs(const wchar_t* pid, int cameraType) { return SameId(pid, ostrel::kCameraPidTable[cameraType]); }

bool IsSupportedProductId(const wchar_t* pid, bool* onlyMi03) {
    // The camera types that the extension-unit library serves (17, 23 with its two further
    // product IDs in slots 26 and 31, 35, 36, 40, 44) and type 37 are not controlled here.
    static const int kTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 18, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30,
                                 32, 33, 34, 38, 39, 41, 42, 43, 45, 46, 47, 48, 49, 50};
    // Adding or removing a type means changing this count too, or the build stops.
    static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == 42, "42 supported product IDs");
    for (int type : kTypes) {
        if (ProductIdIs(pid, type)) {
            *onlyMi03 = type == kCameraBarcode;
            return true;
        }
    }
    *onlyMi03 = false;
    return false;
}

int FindMatchDevice(wchar_t* id) {
    DebugText(L"FindMatchDevice ++\r\n");
    UpperCaseInPlace(id);
    // Cleared for every ID, so an ID without "VID_" or "PID_" is never judged by the characters
    // of the ID tested before it.
    CopyAfter(id, L"VID_", 4, g_extrctd_vid, kIdFieldChars);
    CopyAfter(id, L"PID_", 4, g_extrctd_pid, kIdFieldChars);
    if (!IsMakerVendorId(g_extrctd_vid)) {
        DebugText(L"FindMatchDevice --\r\n");
        return 0;
    }
    bool onlyMi03 = false;
    if (!IsSupportedProductId(g_extrctd_pid, &onlyMi03)) {
        DebugText(L"FindMatchDevice --\r\n");
        return 0;
    }
    // For types other than kCameraBarcode the vendor and product IDs settle the match; that one
    // must also carry the tag of interface 03.
    if (!onlyMi03) return 1;
    const wchar_t* mi = std::wcsstr(id, L"MI_");
    TraceMessage(1, L"g_mi_substr = %ls\r\n", mi != nullptr ? mi : L"(null)");
    if (mi == nullptr) return 0;
    CopyAfter(mi, L"", 5, g_MI, kIdFieldChars);
    if (std::wcscmp(g_MI, L"MI_03") == 0) {
        TraceMessage(1, L"Into g_MI Value :  %ls \r\n", g_MI);
        return 1;
    }
    DebugText(L"FindMatchDevice --\r\n");
    return 0;
}

int IsRealgarCAM(const wchar_t* upperPath) {
    DebugText(L"IsRealgarCAM ++\r\n");
    // The path is const and is not upper-cased here: a lower-case "vid_" would leave the extract
    // empty.
    CopyAfter(upperPath, L"VID_", 4, g_extrctd_vid, kIdFieldChars);
    CopyAfter(upperPath, L"PID_", 4, g_extrctd_pid, kIdFieldChars);
    if (IsMakerVendorId(g_extrctd_vid) &&
        (ProductIdIs(g_extrctd_pid, kCameraMirel) || ProductIdIs(g_extrctd_pid, kCameraMagnetite))) {
        return 1;
    }
    DebugText(L"IsRealgarCAM --\r\n");
    return 0;
}

int FindEndpointBound(wchar_t* id) {
    UpperCaseInPlace(id);
    // Cleared first, so a return of 0 leaves no tag from an earlier ID behind.
    g_MI[0] = L'\0';
    const wchar_t* mi = std::wcsstr(id, L"MI_");
    if (mi == nullptr) return 0;
    CopyAfter(mi, L"", 5, g_MI, kIdFieldChars);
    return 1;
}

int IsDeviceAvail(wchar_t* path) {
    wchar_t vid[kIdFieldChars];
    wchar_t pid[kIdFieldChars];
    DebugText(L"IsDeviceAvail...1\r\n");
    UpperCaseInPlace(path);
    // CopyAfter terminates the buffer even when the tag is missing, so vid and pid can be compared
    // below in either case; its return value only steers the trace.
    if (CopyAfter(path, L"VID_", 4, vid, kIdFieldChars)) DebugText(L"IsDeviceAvail...2\r\n");
    DebugText(L"IsDeviceAvail...3\r\n");
    if (CopyAfter(path, L"PID_", 4, pid, kIdFieldChars)) DebugText(L"IsDeviceAvail...4\r\n");
    DebugText(L"IsDeviceAvail...5\r\n");
    if (IsMakerVendorId(vid) && ProductIdIs(pid, kCameraSpinel)) {
        DebugText(L"IsDeviceAvail...6\r\n");
        return 1;
    }
    DebugText(L"IsDeviceAvail...7\r\n");
    return 0;
}

}  // namespace hidctl
