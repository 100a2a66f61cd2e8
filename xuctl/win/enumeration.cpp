// Listing of the machine's Rhyolite cameras without binding them. The caller has initialised COM.
#include <string>

#include "device_ids.h"
#include "device_walk.h"
#include "internal.h"
#include "ostrel/trace.h"
#include "xuctl.h"

using namespace xuctl;

namespace {

// Counts the Rhyolite cameras; false when the walk could not list the devices.
bool CountRhyoliteDevices(unsigned* count) {
    unsigned matches = 0;
    HRESULT created = S_OK;
    const WalkStatus status = WalkVideoInputDevices(
        [&](WalkedDevice& device) {
            if (IsDeviceAvail(device.path, kRhyoliteProductId) == 1) ++matches;
        },
        &created);
    // The last-error value is reset only when the enumerator could not be created; the other
    // outcomes leave it as it is.
    if (status == WalkStatus::NoEnumerator) SetLastError(0);
    *count = matches;
    return status == WalkStatus::Completed;
}

}  // namespace

extern "C" int __cdecl IsDeviceAvail(wchar_t* devicePath, const wchar_t* productId) {
    try {
        return IsMakerDevice(devicePath, kMaxDevicePath, productId) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int __cdecl GetDevicesCount(UINT* count) {
    try {
        unsigned matches = 0;
        const bool listed = CountRhyoliteDevices(&matches);
        // The count wraps at 256: 257 cameras are reported as 1, while 256 give 0 and the answer
        // 0. A null pointer is accepted when only the yes or no matters.
        if (count != nullptr) *count = matches % 256;
        return listed && matches % 256 != 0 ? 1 : 0;
    } catch (...) {
        OutputDebugStringW(L"Exception EnumerateVideoDevices....\r\n");
        return 0;
    }
}

extern "C" int __cdecl GetDevicePaths(wchar_t* paths[]) {
    try {
        if (paths == nullptr) return 0;
        UINT count = 0;
        if (GetDevicesCount(&count) == 0) return 0;
        TraceMessage(1, L"Num of Tolvek DEvices are %d\r\n", static_cast<int>(count));
        // A camera plugged in between the two walks must not overrun the caller's list.
        UINT copied = 0;
        const WalkStatus status = WalkVideoInputDevices([&](WalkedDevice& device) {
            // The limit is tested before paths[copied] is read. With a count of 2, a third camera
            // is skipped and the list is never indexed at 2.
            if (copied >= count || IsDeviceAvail(device.path, kRhyoliteProductId) != 1) return;
            // A null entry does not advance `copied`, so every later camera meets the same entry
            // and is skipped too. Each buffer must hold kMaxDevicePath characters.
            if (paths[copied] == nullptr) return;
            CopyBounded(paths[copied], kMaxDevicePath, device.path);
            OutputDebugStringW(paths[copied]);
            ++copied;
        });
        // A walk that ended early answers 0, although some buffers may already have been filled.
        return status == WalkStatus::Completed && copied != 0 ? 1 : 0;
    } catch (...) {
        OutputDebugStringW(L"Exception EnumerateVideoDevices....\r\n");
        return 0;
    }
}

extern "C" int __cdecl GetDeviceName(wchar_t* name) {
    try {
        if (name == nullptr) return 0;
        UINT count = 0;
        if (GetDevicesCount(&count) == 0) return 0;
        TraceMessage(1, L"Num of Tolvek Devices are %d\r\n", static_cast<int>(count));
        bool copied = false;
        const WalkStatus status = WalkVideoInputDevices([&](WalkedDevice& device) {
            if (IsDeviceAvail(device.path, kRhyoliteProductId) != 1) return;
            wchar_t friendlyName[kMaxDevicePath];
            // The name is read into a local buffer first, so a camera without a friendly name does
            // not erase one already copied.
            if (!ReadTextProperty(device.bag, L"FriendlyName", friendlyName, kMaxDevicePath)) return;
            // With several cameras the last one visited wins, as each copy overwrites the one
            // before. The caller's buffer must hold kMaxDevicePath characters.
            CopyBounded(name, kMaxDevicePath, friendlyName);
            OutputDebugStringW(name);
            copied = true;
        });
        return status == WalkStatus::Completed && copied ? 1 : 0;
    } catch (...) {
        OutputDebugStringW(L"Exception EnumerateVideoDevices....\r\n");
        return 0;
    }
}
