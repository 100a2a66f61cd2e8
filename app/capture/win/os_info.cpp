// The operating-system seam and the two tests the engine makes with it.
#include "capture/os_info.h"

#include <algorithm>
#include <cwctype>

#include "engine_internal.h"
#include "ostrel/os_name_win.h"
#include "ostrel/os_version_win.h"

namespace capture {

namespace {

// Answers questions about the running Windows through an OsInformation object, here built on the
// ostrel reads and handed to the seam as a function, so it is constructed on first use. The two
// tests go through CurrentOsInformation and never name this class.
class SystemOs final : public OsInformation {
public:
    bool Version(DWORD* major, DWORD* minor) override { return ostrel::ReadOsVersion(major, minor); }

    bool OperatingSystemNames(std::vector<std::wstring>* names) override {
        return ostrel::QueryOperatingSystemNames(names, &DebugMessage);
    }
};

}  // namespace

OsInformation& SystemOsInformation() {
    static SystemOs os;
    return os;
}

ostrel::Seam<OsInformation> g_osInformationSeam{&SystemOsInformation};

}  // namespace capture

// A failed read short-circuits to false. Version 6.1 passes, while 6.2 does not.
bool IsWindows7OS() {
    DWORD major = 0, minor = 0;
    return capture::CurrentOsInformation().Version(&major, &minor) && major == 6 && minor == 1;
}

bool IsWindows81OS() {
    return capture::Guarded(L"IsWindows81OS Exception \r\n", false, []() {
        std::vector<std::wstring> names;
        if (!capture::CurrentOsInformation().OperatingSystemNames(&names)) return false;
        for (const std::wstring& name : names) {
            LOG(L" OS Name : %s\r\n %s\r\n", name.c_str(), name.substr(0, 24).c_str());
            std::wstring lower = name;
            // Lowercasing first lets "Microsoft Windows 8.1 Pro" match the lowercase search text;
            // one matching name is enough.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
            if (lower.find(L"windows 8.1") != std::wstring::npos) return true;
        }
        return false;
    });
}
