// The Windows link: the HID interface's handles, the OVERLAPPED blocks and events (each owned by
// one holder, win/handles_win.h), and the Transport over them. Exposed for the tests that put a
// named pipe in the place of a device.
#pragma once

#include <windows.h>

#include <setupapi.h>

#include <string>

namespace hidctl {
namespace win {

// The handles of the binding (INVALID_HANDLE_VALUE when closed).
bool OpenWriteHandle(const wchar_t* path);
bool OpenReadHandle(const wchar_t* path);
bool OpenFrameReadyHandle(const wchar_t* path);
bool CreateOverlappedEvent();
bool CreateHandshakeEvents();
// Closes everything the binding opened, in the order the release uses.
void CloseBinding();

// The system calls of the waited reads. A test puts a driver of its own in their place (one that
// completes a cancelled read late, as a real driver may: CancelIo only asks); null restores the
// system's.
struct OverlappedReadCalls {
    BOOL(WINAPI* readFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* cancelIo)(HANDLE);
    BOOL(WINAPI* getOverlappedResult)(HANDLE, LPOVERLAPPED, LPDWORD, BOOL);
};
void SetOverlappedReadCalls(const OverlappedReadCalls* calls);

// SetupDiGetDevicePropertyW as looked up at load (null where the system lacks it).
using GetDevicePropertyFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, DWORD, PDWORD, DWORD);
GetDevicePropertyFn LoadedGetDeviceProperty();
// The instance ID of a device's parent: through the configuration manager on Windows XP or when
// the property function is missing, else through the device property.
bool ReadParentId(HDEVINFO set, SP_DEVINFO_DATA& device, GetDevicePropertyFn getProperty, bool windowsXp, std::wstring& parentId);

}  // namespace win
}  // namespace hidctl
