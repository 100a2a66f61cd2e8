// The walk over the present HID interfaces that binds the library to the camera of the chosen
// video device. Portable: the interface list and the opening of handles are supplied by the
// Windows link (SetupAPI) or by tests.
#pragma once

#include <cstdint>
#include <string>

namespace hidctl {

class HidInterfaceList {
public:
    enum class Step { Ok, End, AllocationFailed };
    virtual ~HidInterfaceList() = default;
    // The first string of the interface's hardware-ID list; End when no interface has this index.
    virtual Step HardwareId(uint32_t index, std::wstring& id) = 0;
    // The device path that the handles open.
    virtual Step DevicePath(uint32_t index, std::wstring& path) = 0;
    // The instance ID of the interface's parent device; false when it cannot be read.
    virtual bool ParentId(uint32_t index, std::wstring& id) = 0;
};

class BindingSink {
public:
    virtual ~BindingSink() = default;
    // Opens the write handle and then the read handle of the command interface.
    virtual bool OpenCommandHandles(const std::wstring& path) = 0;
    virtual bool OpenFrameReadyHandle(const std::wstring& path) = 0;
    // The event of the exchanges' OVERLAPPED block; called once per binding.
    virtual bool CreateOverlappedEvent() = 0;
    virtual bool CreateHandshakeEvents() = 0;
};

// Upper-cases the video path in place, walks the interfaces and opens what belongs to the video
// device. 1 when a camera was bound; 0 otherwise (what was opened stays open until the release).
int SearchAndBind(wchar_t* videoPath, HidInterfaceList& interfaces, BindingSink& sink);

}  // namespace hidctl
