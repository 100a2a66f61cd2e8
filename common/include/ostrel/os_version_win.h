// The running system's version number, as GetVersionExW reports it (the version the program is
// made to see, manifest rules included): false when the call fails.
#pragma once

#include <windows.h>

namespace ostrel {

inline bool ReadOsVersion(DWORD* major, DWORD* minor) {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    *major = info.dwMajorVersion;
    *minor = info.dwMinorVersion;
    return true;
}

}  // namespace ostrel
