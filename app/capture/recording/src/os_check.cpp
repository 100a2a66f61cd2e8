// The system check: raw recordings of more sizes are possible on Windows 10 and 11, known by the
// system's name as WMI gives it.
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "capture/os_info.h"
#include "capture/video_recording.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "tracelog.h"

using namespace recording;

namespace UIVideoRecording {

// Windows 11 counts as well. "Microsoft Windows 11 Pro" is lowered and contains "windows 11", so
// it gives 1; "Windows 8.1" gives 0. A failed query also gives 0, which leaves the caller with the
// rules for older systems.
int IsWindow10OS() {
    return Guarded(L"UIVideoRecording::IsWindow10OS Exception\r\n", 0, [] {
        std::vector<std::wstring> names;
        if (!capture::CurrentOsInformation().OperatingSystemNames(&names)) return 0;
        for (const std::wstring& name : names) {
            DebugMessage(1, L" OS Name : %s\r\n %s\r\n", name.c_str(), name.substr(0, 24).c_str());
            std::wstring lower = name;
            for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
            // One matching name is enough; the names after it are not looked at.
            if (lower.find(L"windows 10") != std::wstring::npos || lower.find(L"windows 11") != std::wstring::npos)
                return 1;
        }
        return 0;
    });
}

}  // namespace UIVideoRecording

int IsResolutionSupported(int width, int height) {
    return Guarded(L"SourceReader::IsResolutionSupported Exception\r\n", 0, [&] {
        // The system is asked again at each call; nothing is cached here.
        const bool windows10 = UIVideoRecording::IsWindow10OS() != 0;
        // The namespace selects the three-argument rule, not this function.
        const int supported = recording::IsResolutionSupported(width, height, windows10) ? 1 : 0;
        DebugMessage(1, L"IsResolutionSupported success No of Res supported %d\r\n", SupportedRawSizeCount(windows10));
        return supported;
    });
}
