// The USB IDs that identify the maker's cameras: configuration shared by the application's
// camera identification and the camera-control libraries. Four upper-case hex digits each.
#pragma once

namespace ostrel {

constexpr int kCameraTypeCount = 51;

// Vendor IDs accepted with any listed product ID; slot 0 is the maker's own.
inline constexpr const wchar_t* kCameraVidTable[3] = {L"2E7C", L"04B4", L"1BCF"};
inline constexpr const wchar_t* kMakerVendorId = kCameraVidTable[0];

// Product ID of each camera type (slot = type). Slots 26 and 31 hold two further product IDs of
// the camera family of type 23 and identify as type 23.
inline constexpr const wchar_t* kCameraPidTable[kCameraTypeCount] = {
    L"C000", L"C001", L"C002", L"C003", L"C004", L"C005", L"C006", L"C007", L"C008", L"C009",
    L"C00A", L"C00B", L"C00C", L"C00D", L"C00E", L"C00F", L"C010", L"C011", L"C012", L"C013",
    L"C014", L"C015", L"C016", L"C017", L"C018", L"C019", L"C01A", L"C01B", L"C01C", L"C01D",
    L"C01E", L"C01F", L"C020", L"C021", L"C022", L"C023", L"C024", L"C025", L"C026", L"C027",
    L"C028", L"C029", L"C02A", L"C02B", L"C02C", L"C02D", L"C02E", L"C02F", L"C030", L"C031",
    L"C032",
};

}  // namespace ostrel
