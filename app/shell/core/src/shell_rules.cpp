/*
 * Stateless rules for per-camera defaults and dialog routing, the flag that follows an ROI mode
 * read, and bounded wide-string copies.
 */
#include "shell/shell_rules.h"

namespace shell {

bool IsFitToWindowDefaultFor(int type) {
    // The range test comes first because the default case answers true; without it -1 would count
    // as fitted.
    if (type < CameraOlivine || type > CameraSpinel) return false;
    switch (type) {
    case CameraPeridot:
    case CameraGalena:
    case CameraNephrite:
    case CameraMirel:
    case CameraSodalite:
    case CameraStereo2:
    case 26:  // product IDs that identify as the Rutile family: never a selected type
    case 31:
        return false;
    default:
        return true;
    }
}

bool IsExtensionUnitFamily(int type) {
    switch (type) {
    case CameraDovran:
    case CameraRutile:
    case CameraMarcasite:
    case CameraCinnabar:
    case CameraPrehnite:
    case CameraRhyolite:
        return true;
    default:
        return false;
    }
}

// With HID bound the family types are refused and other types with a dialog open it. Unbound it is
// the reverse, except that CameraBarcode, outside the family, opens its dialog either way.
ExtensionUnitRoute RouteExtensionUnit(int type, bool hidBound, bool hasDialog) {
    if (hidBound) {
        if (hasDialog && !IsExtensionUnitFamily(type)) return ExtensionUnitRoute::Dialog;
        return ExtensionUnitRoute::NotSupportedLogged;
    }
    if (hasDialog && (IsExtensionUnitFamily(type) || type == CameraBarcode)) return ExtensionUnitRoute::Dialog;
    return ExtensionUnitRoute::NotSupported;
}

int RoiFlagAfterRead(int mode, int flag, bool zeroClears) {
    if (mode == 2) return 1;
    if (mode == 1 || mode == 3 || (zeroClears && mode == 0)) return 0;
    return flag;
}

size_t CopyBounded(wchar_t* destination, size_t capacity, const wchar_t* source) {
    if (!destination || capacity == 0) return 0;
    size_t n = 0;
    // A null source still ends as an empty string. The n + 1 keeps a slot for the terminator:
    // capacity 5 takes 4 characters of abcdefg.
    if (source)
        while (n + 1 < capacity && source[n]) {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = L'\0';
    return n;
}

size_t CopyLowerBounded(wchar_t* destination, size_t capacity, const wchar_t* source) {
    const size_t n = CopyBounded(destination, capacity, source);
    // A null destination gives n = 0, so it is never touched here.
    for (size_t i = 0; i < n; ++i)
        if (destination[i] >= L'A' && destination[i] <= L'Z') destination[i] = static_cast<wchar_t>(destination[i] - L'A' + L'a');
    return n;
}

}  // namespace shell
