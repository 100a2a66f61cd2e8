// The Windows link: binding to the camera's HID interface (SetupAPI and the configuration
// manager), its release, and the Transport over the interface's handles.
#include "win/link_win.h"

#include <cfgmgr32.h>
#include <objbase.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/exchange.h"
#include "core/search.h"
#include "core/transport.h"
#include "hidctl.h"
#include "ostrel/shared_types.h"
#include "ostrel/trace.h"
#include "win/handles_win.h"

namespace hidctl {
namespace win {
namespace {

// Binds one camera's HID interface to a set of process-wide handles and carries reports over them.
// InitExtensionUnit gives SearchAndBind a list of the present interfaces and a sink; the sink's
// openings fill the globals below. The transport, installed when the module loads, has no state of
// its own and reads those same globals, so it follows each new binding. Reads are overlapped and
// bounded by a wait, and commands share one OVERLAPPED block, which allows one command transfer at
// a time. DeinitExtensionUnit closes the handles, then deletes the lock and gives back one COM
// initialisation.
const GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
const DEVPROPKEY kDeviceParentKey = {{0x4340A6C5, 0x93FA, 0x4706, {0x97, 0x2C, 0x7B, 0x64, 0x80, 0x08, 0xA5, 0xA7}}, 8};
// Reads and writes ask for this full size, so a report pointer handed to the transport must
// address at least kPacketBufferSize bytes.
constexpr DWORD kReportBytes = static_cast<DWORD>(kPacketBufferSize);
#ifndef _WIN64
// SetupAPI checks cbSize and refuses a record of another size. A changed structure packing would
// break these calls at run time, so it is stopped here: the detail header is a 4-byte cbSize plus
// one 2-byte character, 6 in all, without padding.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 28, "the 32-bit interface-data record");
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 6, "the 32-bit interface-detail header");
#endif

// The binding: process-wide, one at a time.
UniqueFile g_WriteHandle;
UniqueFile g_ReadHandle;
UniqueFile g_FrameReadyHandle;
// The one OVERLAPPED block (with its event) of every command write and read. The name is the
// one the rest of the suite knows it by, although it is a record, not a pointer.
OverlappedRecord g_lpOverlapped;
OverlappedRecord g_FrameReadyOverlapped;  // the frame-ready read's own block and event
// The handshake events are separate from the OVERLAPPED events: no transfer signals them, only
// SignalHandshake does within this process.
UniqueEvent g_GrabFrameEvent;
UniqueEvent g_OtherHidCallEvent;
// Counts the successful CoInitializeEx calls of InitExtensionUnit, each of which needs its own
// CoUninitialize. Two initialisations and two releases go 1, 2, 1, 0; a further release leaves COM
// alone.
int g_comInitialisations = 0;

// Looked up by name, because a direct import would keep the module from loading on a system
// without the function. GetModuleHandleW takes no reference; the direct SetupAPI calls in this
// module keep the library loaded. Null sends ReadParentId to the configuration manager.
const GetDevicePropertyFn fn_SetupDiGetDevicePropertyW = [] {
    HMODULE setupapi = GetModuleHandleW(L"Setupapi.dll");
    return setupapi != nullptr ? reinterpret_cast<GetDevicePropertyFn>(reinterpret_cast<void*>(GetProcAddress(setupapi, "SetupDiGetDevicePropertyW")))
                               : nullptr;
}();

// Shares reading and writing, since the binding opens a path for writing and again for reading;
// without the sharing flags the second open would be refused.
HANDLE OpenInterface(const wchar_t* path, DWORD access, DWORD flags) {
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}

// FILE_FLAG_OVERLAPPED is what lets WaitedRead give up after a time; a synchronous handle would
// block inside ReadFile.
constexpr DWORD kReadFlags = FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL;

const OverlappedReadCalls kSystemReadCalls = {ReadFile, CancelIo, GetOverlappedResult};
const OverlappedReadCalls* g_readCalls = &kSystemReadCalls;

// One overlapped read of a report, waited for. A read that does not complete in time is
// cancelled, and its end is awaited, so that it cannot write into the report afterwards.
ReadResult WaitedRead(const UniqueFile& file, OverlappedRecord& record, uint8_t* report, uint32_t waitMs) {
    ReadResult result{ReadOutcome::Failed, 0, false, 0};
    // Without an event there is nothing to wait on, so a read is not even started. The result
    // stays Failed with 0 bytes.
    if (!file.IsOpen() || !record.HasEvent()) return result;
    const HANDLE handle = file.Get();
    OVERLAPPED* overlapped = record.ForTransfer();
    const OverlappedReadCalls& calls = *g_readCalls;
    DWORD bytes = 0;
    // Success at once and ERROR_IO_PENDING both lead to the wait. ReadFile resets the event when
    // it starts, so a signal left by the previous transfer cannot end this wait early.
    if (!calls.readFile(handle, report, kReportBytes, &bytes, overlapped) && GetLastError() != ERROR_IO_PENDING) return result;
    const DWORD wait = WaitForSingleObject(record.Event(), waitMs);
    if (wait == WAIT_OBJECT_0) {
        // The signal says only that the read ended; this call tells whether it succeeded and how
        // many bytes came. A read that ended in error remains Failed.
        if (calls.getOverlappedResult(handle, overlapped, &bytes, TRUE)) {
            result.outcome = ReadOutcome::Completed;
            result.bytes = bytes;
        }
        return result;
    }
    // Saved before the cancel, because the calls that follow change the thread's error code.
    const DWORD before = GetLastError();
    result.outcome = wait == WAIT_TIMEOUT ? ReadOutcome::TimedOut : ReadOutcome::WaitFailed;
    // CancelIo reaches only requests issued by the calling thread, which holds here because the
    // same call started the read. The error is taken right after it and means something only when
    // cancelSucceeded is false.
    result.cancelSucceeded = calls.cancelIo(handle) != FALSE;
    result.cancelError = GetLastError();
    // TRUE makes this wait for the driver to let go of the buffer and the block. A report that
    // arrives between the time-out and the cancel is dropped: the outcome stays TimedOut and the
    // byte count stays 0.
    calls.getOverlappedResult(handle, overlapped, &bytes, TRUE);  // ends with ERROR_OPERATION_ABORTED
    SetLastError(before);  // a time-out sets no error code of its own
    return result;
}

class Win32Transport : public Transport {
public:
    bool CommandChannelOpen() override { return g_WriteHandle.IsOpen(); }

    bool WriteOverlapped(const uint8_t* report, uint32_t waitMs) override {
        // Uses the block that ReadReply uses too, so the write has to be over before the reply is
        // read. The last call below waits for its end, and its result, not that of the event wait,
        // decides the return value.
        OVERLAPPED* overlapped = g_lpOverlapped.ForTransfer();
        DWORD written = 0;
        if (!WriteFile(g_WriteHandle.Get(), report, kReportBytes, &written, overlapped) && GetLastError() != ERROR_IO_PENDING) {
            return false;
        }
        if (g_lpOverlapped.HasEvent()) WaitForSingleObject(g_lpOverlapped.Event(), waitMs);
        return GetOverlappedResult(g_WriteHandle.Get(), overlapped, &written, TRUE) != FALSE;
    }

    bool WriteBlocking(const uint8_t* report) override {
        DWORD written = 0;
        // A null OVERLAPPED is allowed because OpenWriteHandle opens the handle without
        // FILE_FLAG_OVERLAPPED.
        return WriteFile(g_WriteHandle.Get(), report, kReportBytes, &written, nullptr) != FALSE;
    }

    ReadResult ReadReply(uint8_t* report, uint32_t waitMs) override {
        return WaitedRead(g_ReadHandle, g_lpOverlapped, report, waitMs);
    }

    bool FrameReadyOpen() override { return g_FrameReadyHandle.IsOpen(); }

    // Has a block and event of its own, so waiting for a frame does not disturb a command exchange
    // on g_lpOverlapped.
    ReadResult ReadFrameReady(uint8_t* report, uint32_t waitMs) override {
        return WaitedRead(g_FrameReadyHandle, g_FrameReadyOverlapped, report, waitMs);
    }

    bool HandshakeEventsExist() override { return g_GrabFrameEvent.IsOpen() && g_OtherHidCallEvent.IsOpen(); }

    bool WaitHandshake(HandshakeEvent event, uint32_t waitMs) override {
        const UniqueEvent& e = event == HandshakeEvent::GrabFrame ? g_GrabFrameEvent : g_OtherHidCallEvent;
        // The events are manual-reset, so a successful wait does not consume the signal; it lasts
        // until SignalHandshake clears it. A missing event, a time-out and a failed wait all give
        // false.
        return e.IsOpen() && WaitForSingleObject(e.Get(), waitMs) == WAIT_OBJECT_0;
    }

    void SignalHandshake(HandshakeEvent event, bool signalled) override {
        const UniqueEvent& e = event == HandshakeEvent::GrabFrame ? g_GrabFrameEvent : g_OtherHidCallEvent;
        if (!e.IsOpen()) return;
        const HANDLE h = e.Get();
        if (signalled) {
            SetEvent(h);
        } else {
            ResetEvent(h);
        }
    }
};

Win32Transport g_transport;
// Runs during static initialisation, before an export can be called. g_transport stands above it
// because objects of one source file are constructed in order.
const bool g_transportInstalled = [] {
    SetTransport(&g_transport);
    return true;
}();

// The present HID interfaces, through SetupAPI.
class SetupApiInterfaces : public HidInterfaceList {
public:
    // A failed query leaves m_set invalid, and HardwareId then answers End at the first index, so
    // the list looks empty.
    SetupApiInterfaces(bool windowsXp) : m_windowsXp(windowsXp) {
        m_set = SetupDiGetClassDevsW(&kHidInterfaceClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    }
    ~SetupApiInterfaces() override {
        if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
    }
    SetupApiInterfaces(const SetupApiInterfaces&) = delete;
    SetupApiInterfaces& operator=(const SetupApiInterfaces&) = delete;

    // Fills m_interface and m_device for this index. DevicePath and ParentId ignore their index
    // argument and work on these records, so they must follow the HardwareId call for the same
    // interface.
    Step HardwareId(uint32_t index, std::wstring& id) override {
        if (m_set == INVALID_HANDLE_VALUE) return Step::End;
        m_interface = {};
        m_interface.cbSize = sizeof(m_interface);
        if (!SetupDiEnumDeviceInterfaces(m_set, nullptr, &kHidInterfaceClass, index, &m_interface)) return Step::End;
        m_device = {};
        m_device.cbSize = sizeof(m_device);
        SetupDiEnumDeviceInfo(m_set, index, &m_device);
        id.clear();
        DWORD size = 0;
        // Asks for the size alone. The call fails by design for want of a buffer, so its return
        // value is not looked at, just the byte count.
        SetupDiGetDeviceRegistryPropertyW(m_set, &m_device, SPDRP_HARDWAREID, nullptr, nullptr, 0, &size);
        if (size == 0) return Step::Ok;  // no hardware ID: matches nothing
        std::vector<wchar_t> buffer;
        // The size is in bytes and the buffer in characters: 100 bytes give 50 + 2 = 52
        // characters. The two extra zeros end the string even if the stored value has no
        // terminator.
        if (!Allocate(buffer, size / sizeof(wchar_t) + 2)) return Step::AllocationFailed;
        if (SetupDiGetDeviceRegistryPropertyW(m_set, &m_device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<PBYTE>(buffer.data()),
                                              size, nullptr)) {
            id = buffer.data();  // the first, most specific ID of the list
        }
        return Step::Ok;
    }

    Step DevicePath(uint32_t, std::wstring& path) override {
        DWORD size = 0;
        // As with the hardware ID, the first call only obtains the size. A size smaller than the
        // fixed header means it gave none.
        SetupDiGetDeviceInterfaceDetailW(m_set, &m_interface, nullptr, 0, &size, nullptr);
        std::vector<BYTE> buffer;
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || !Allocate(buffer, size + sizeof(wchar_t))) return Step::AllocationFailed;
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // This is the size of the fixed header, not of the buffer; SetupAPI uses it to recognise
        // the structure's layout.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(m_set, &m_interface, detail, size, nullptr, nullptr)) return Step::AllocationFailed;
        path = detail->DevicePath;
        return Step::Ok;
    }

    bool ParentId(uint32_t, std::wstring& id) override {
        return ReadParentId(m_set, m_device, fn_SetupDiGetDevicePropertyW, m_windowsXp, id);
    }

private:
    template <class T>
    static bool Allocate(std::vector<T>& buffer, size_t count) {
        // Turns exhausted memory into a result the search can act on. Other exceptions travel on
        // to the handler in InitExtensionUnit.
        try {
            buffer.assign(count, T{});
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool m_windowsXp;
    HDEVINFO m_set = INVALID_HANDLE_VALUE;
    SP_DEVICE_INTERFACE_DATA m_interface = {};
    SP_DEVINFO_DATA m_device = {};
};

class Win32Sink : public BindingSink {
public:
    bool OpenCommandHandles(const std::wstring& path) override {
        // The two command handles are separate opens because they need different flags: writing is
        // synchronous, reading overlapped.
        if (!OpenWriteHandle(path.c_str())) {
            TraceMessage(1, L"hidctl: InitExtensionUnit: g_WriteHandle INVALID_HANDLE_VALUE Error Status = %d\r\n", static_cast<int>(GetLastError()));
            return false;
        }
        TraceMessage(1, L"hidctl: InitExtensionUnit: Write Handle Set ");
        if (!OpenReadHandle(path.c_str())) {
            TraceMessage(1, L"hidctl: InitExtensionUnit: g_ReadHandle INVALID_HANDLE_VALUE Error Status = %d\r\n", static_cast<int>(GetLastError()));
            return false;
        }
        return true;
    }
    // The win:: prefix matters in these three members: an unqualified call would find the member
    // of the same name and recurse without end.
    bool OpenFrameReadyHandle(const std::wstring& path) override { return win::OpenFrameReadyHandle(path.c_str()); }
    bool CreateOverlappedEvent() override { return win::CreateOverlappedEvent(); }
    bool CreateHandshakeEvents() override { return win::CreateHandshakeEvents(); }
};

bool IsWindowsXp() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // When the version cannot be read the answer is no, and the device property is used if the
    // function was found.
    if (!GetVersionExW(&version)) return false;
#pragma GCC diagnostic pop
    // Version 5.1 alone counts; 5.2 and 6.0 do not.
    return version.dwMajorVersion == 5 && version.dwMinorVersion == 1;
}

}  // namespace

// Each opening closes what the binding held in that place first.
bool OpenWriteHandle(const wchar_t* path) {
    g_WriteHandle.Reset();
    g_WriteHandle.Reset(OpenInterface(path, GENERIC_WRITE, 0));
    return g_WriteHandle.IsOpen();
}

bool OpenReadHandle(const wchar_t* path) {
    g_ReadHandle.Reset();
    g_ReadHandle.Reset(OpenInterface(path, GENERIC_READ, kReadFlags));
    return g_ReadHandle.IsOpen();
}

bool OpenFrameReadyHandle(const wchar_t* path) {
    // The handle goes before its event is closed. If the new event cannot be made, the handle
    // stays open, FrameReadyOpen says true, and a read returns Failed at once.
    g_FrameReadyHandle.Reset();
    g_FrameReadyOverlapped.Close();
    g_FrameReadyHandle.Reset(OpenInterface(path, GENERIC_READ, kReadFlags));
    if (!g_FrameReadyHandle.IsOpen()) return false;
    return g_FrameReadyOverlapped.Renew();
}

bool CreateOverlappedEvent() { return g_lpOverlapped.Renew(); }

// Keeps the pointer, not a copy: the caller's table must live until another one, or null, is set.
void SetOverlappedReadCalls(const OverlappedReadCalls* calls) { g_readCalls = calls != nullptr ? calls : &kSystemReadCalls; }

bool CreateHandshakeEvents() {
    // Both old handles are closed first, because a named event lives as long as some handle to it.
    // If another holder keeps it alive, CreateEventW opens the existing event and ignores the
    // initial state; otherwise the new one starts signalled, and a first handshake wait passes at
    // once.
    g_GrabFrameEvent.Reset();
    g_OtherHidCallEvent.Reset();
    g_GrabFrameEvent.Reset(CreateEventW(nullptr, TRUE, TRUE, L"GrabFrameEvent"));
    g_OtherHidCallEvent.Reset(CreateEventW(nullptr, TRUE, TRUE, L"OtherHidCallEvent"));
    return g_GrabFrameEvent.IsOpen() && g_OtherHidCallEvent.IsOpen();
}

// Each file handle is closed before the OVERLAPPED block its reads use. Also called when nothing
// is bound, as DeinitExtensionUnit makes no check.
void CloseBinding() {
    g_WriteHandle.Reset();
    g_ReadHandle.Reset();
    g_lpOverlapped.Close();
    g_OtherHidCallEvent.Reset();
    g_GrabFrameEvent.Reset();
    g_FrameReadyHandle.Reset();
    g_FrameReadyOverlapped.Close();
}

GetDevicePropertyFn LoadedGetDeviceProperty() { return fn_SetupDiGetDevicePropertyW; }

bool ReadParentId(HDEVINFO set, SP_DEVINFO_DATA& device, GetDevicePropertyFn getProperty, bool windowsXp, std::wstring& parentId) {
    wchar_t buffer[kMaxDevicePath] = {};
    if (windowsXp || getProperty == nullptr) {
        // Without the device property (Windows XP, or a system that lacks the function) the
        // configuration manager gives the parent.
        DEVINST parent = 0;
        CONFIGRET status = CM_Get_Parent(&parent, device.DevInst, 0);
        if (status != CR_SUCCESS) {
            TraceMessage(0, L"CM_Get_Parent :: Failed status = %d GetLastError() = %d\r\n", static_cast<int>(status), static_cast<int>(GetLastError()));
            return false;
        }
        // This length is in characters, while the property call in the other branch takes
        // sizeof(buffer), in bytes.
        status = CM_Get_Device_IDW(parent, buffer, kMaxDevicePath, 0);
        if (status != CR_SUCCESS) {
            TraceMessage(0, L"CM_Get_Device_ID :: Failed status = %d GetLastError() = %d\r\n", static_cast<int>(status), static_cast<int>(GetLastError()));
            return false;
        }
        TraceMessage(0, L"CM_Get_Device_ID: InstanceID %s\r\n", buffer);
    } else {
        DEVPROPTYPE type = 0;
        DWORD required = 0;
        if (!getProperty(set, &device, &kDeviceParentKey, &type, reinterpret_cast<PBYTE>(buffer), sizeof(buffer), &required, 0)) {
            TraceMessage(0, L"fn_SetupDiGetDevicePropertyW :: Failed GetLastError() = %d\r\n", static_cast<int>(GetLastError()));
            return false;
        }
        TraceMessage(0, L"Parent Property value: %s\r\n", buffer);
    }
    // Ends the string even when the value fills the whole buffer. parentId is assigned only on
    // success, so a failed call leaves the caller's string alone.
    buffer[kMaxDevicePath - 1] = L'\0';
    parentId = buffer;
    return true;
}

}  // namespace win
}  // namespace hidctl

using namespace hidctl;

extern "C" int HIDCTL_CALL InitExtensionUnit(wchar_t* videoDevicePath) {
    try {
        // Counted even if the search then finds no camera, so a failed initialisation also needs a
        // DeinitExtensionUnit to balance COM.
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) ++win::g_comInitialisations;
        CreateHidLock();
        DebugText(L"Sending String : ");
        DebugText(videoDevicePath);
        // The device list and the sink live for this call only; the handles opened through the
        // sink stay in the globals until CloseBinding.
        win::SetupApiInterfaces interfaces(win::IsWindowsXp());
        win::Win32Sink sink;
        return SearchAndBind(videoDevicePath, interfaces, sink);
    } catch (...) {
        SetLastError(InitException);
        DebugText(L"Exception InitExtensionUnit...\r\n");
        return 0;
    }
}

extern "C" int HIDCTL_CALL DeinitExtensionUnit(void) {
    win::CloseBinding();
    DeleteHidLock();
    if (win::g_comInitialisations > 0) {
        --win::g_comInitialisations;
        CoUninitialize();
    }
    return 1;
}
