// What the engine asks of the operating system's identity, through one seam: by default the
// version from GetVersionExW and the name from WMI's Win32_OperatingSystem; tests install their
// own answers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ostrel/seam.h"

namespace capture {

class OsInformation {
public:
    virtual ~OsInformation() = default;
    // The version GetVersionExW reports; false when it cannot be read.
    virtual bool Version(DWORD* major, DWORD* minor) = 0;
    // The "Name" of every Win32_OperatingSystem object, in query order; false when the query
    // fails (the default logs the failing step).
    virtual bool OperatingSystemNames(std::vector<std::wstring>* names) = 0;
};

// The system's own answers.
OsInformation& SystemOsInformation();
extern ostrel::Seam<OsInformation> g_osInformationSeam;
// The answers in force.
inline OsInformation& CurrentOsInformation() { return g_osInformationSeam.Current(); }

}  // namespace capture

// Version 6.1.
bool IsWindows7OS();
// The lower-cased WMI name of the system contains "windows 8.1".
bool IsWindows81OS();
