/*
 * Walks the HID interfaces by index and binds the one, or for some cameras the two, that belong to
 * the chosen video device. An interface must pass FindMatchDevice by its hardware ID, and then its
 * parent's instance fragment must equal the fragment taken from the video path. The sink opens the
 * handles and creates the events, handles first. A mismatch moves on to the next interface,
 * whereas a failed sink call or the end of the list ends the search with 0.
 */
#include "core/search.h"

#include <cwchar>

#include "core/device_match.h"
#include "core/exchange.h"
#include "ostrel/trace.h"

namespace hidctl {
namespace {

wchar_t g_VideoInstanceFragment[kIdBufferChars];
wchar_t g_HidInstanceFragment[kIdBufferChars];

// Copies an ID into a writable buffer of 260 characters, cut at 259.
void CopyId(const std::wstring& id, wchar_t (&buffer)[kIdBufferChars]) {
    const size_t n = id.size() < kIdBufferChars - 1 ? id.size() : kIdBufferChars - 1;
    std::wmemcpy(buffer, id.data(), n);
    buffer[n] = L'\0';
}

void NotFound() { DebugText(L"DeviceConnect: Device not found \r\n"); }

}  // namespace

int SearchAndBind(wchar_t* videoPath, HidInterfaceList& interfaces, BindingSink& sink) {
    g_VideoInstanceFragment[0] = L'\0';
    g_HidInstanceFragment[0] = L'\0';
    // The searches for MI_ below are case-sensitive, so the path has to be upper-cased first.
    UpperCaseInPlace(videoPath);
    if (std::wcsstr(videoPath, L"MI_") != nullptr) {
        InstanceFragment(videoPath, g_VideoInstanceFragment, kIdBufferChars);
        DebugText(L"ImagingDevice USB InstanceID = ");
        DebugText(g_VideoInstanceFragment);
    }
    // Decided once from the video path; it selects between binding at the first match and
    // collecting two interfaces.
    const bool twoInterfaces = IsRealgarCAM(videoPath) == 1;

    bool overlappedEventCreated = false;
    int interfacesOpened = 0;
    std::wstring text;
    wchar_t hardwareId[kIdBufferChars];
    wchar_t parentId[kIdBufferChars];
    for (uint32_t index = 0;; ++index) {
        const HidInterfaceList::Step step = interfaces.HardwareId(index, text);
        // The end of the list and a failed allocation both stop here, also when just one of two
        // interfaces was opened.
        if (step != HidInterfaceList::Step::Ok) return 0;
        CopyId(text, hardwareId);
        TraceMessage(1, L"DLL VID & PID = %ls \r\n", hardwareId);
        if (FindMatchDevice(hardwareId) != 1) {
            NotFound();
            continue;
        }
        std::wstring devicePath;
        // Unlike an unreadable parent, an unreadable path ends the whole search.
        if (interfaces.DevicePath(index, devicePath) != HidInterfaceList::Step::Ok) return 0;

        // Nothing of the interface tested before may decide for this one: an interface whose
        // parent cannot be read is passed over.
        parentId[0] = L'\0';
        g_HidInstanceFragment[0] = L'\0';
        if (!interfaces.ParentId(index, text)) {
            NotFound();
            continue;
        }
        CopyId(text, parentId);
        // If either test fails the HID fragment stays empty, and it then equals the video fragment
        // only if that is empty too.
        if (FindMatchDevice(parentId) == 1 && std::wcsstr(parentId, L"MI_") != nullptr) {
            InstanceFragment(parentId, g_HidInstanceFragment, kIdBufferChars);
            DebugText(L"DLL InstanceID = ");
            DebugText(g_HidInstanceFragment);
        }

        if (!twoInterfaces) {
            if (std::wcscmp(g_HidInstanceFragment, g_VideoInstanceFragment) != 0) {
                NotFound();
                continue;
            }
            DebugText(L"\r\nDevice Found \r\n");
            // A handle that cannot be opened ends the binding: the camera is not controllable.
            if (!sink.OpenCommandHandles(devicePath)) return 0;
            if (!sink.CreateOverlappedEvent()) return 0;
            if (!sink.CreateHandshakeEvents()) return 0;
            return 1;
        }

        // Passed over without the not-found text, unlike the other mismatches.
        if (FindEndpointBound(parentId) != 1) continue;
        if (std::wcscmp(g_HidInstanceFragment, g_VideoInstanceFragment) != 0) {
            NotFound();
            continue;
        }
        DebugText(L"\r\nDevice Found \r\n");
        TraceMessage(1, L"\ng_MI Value :  %ls \r\n", g_MI);
        if (std::wcscmp(g_MI, L"MI_02") == 0) {
            ++interfacesOpened;
            TraceMessage(1, L"Into g_MI Value :  %ls \r\n", g_MI);
            if (!sink.OpenCommandHandles(devicePath)) return 0;
            // The two interfaces may be listed in either order, so whichever comes first creates
            // the event and the flag keeps the other from creating it again.
            if (!overlappedEventCreated) {
                if (!sink.CreateOverlappedEvent()) return 0;
                overlappedEventCreated = true;
            }
            TraceMessage(1, L"hidctl: InitExtensionUnit g_lpOverlapped invoked \r\n");
            if (!sink.CreateHandshakeEvents()) return 0;
        } else if (std::wcscmp(g_MI, L"MI_03") == 0) {
            ++interfacesOpened;
            if (!sink.OpenFrameReadyHandle(devicePath)) return 0;
            if (!overlappedEventCreated) {
                if (!sink.CreateOverlappedEvent()) return 0;
                overlappedEventCreated = true;
            }
        }
        // Success needs both: after MI_02 alone the count is 1 and the walk goes on.
        if (interfacesOpened == 2) return 1;
    }
}

}  // namespace hidctl
