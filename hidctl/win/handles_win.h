// The link's handles: files (the HID interface, closed value INVALID_HANDLE_VALUE), events
// (closed value null), and an OVERLAPPED block that owns its event.
#pragma once

#include <windows.h>

#include "core/unique_handle.h"

namespace hidctl {
namespace win {

struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Closed() { return INVALID_HANDLE_VALUE; }
    static bool IsOpen(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};

struct EventHandleTraits {
    using Handle = HANDLE;
    static Handle Closed() { return nullptr; }
    static bool IsOpen(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueEvent = UniqueHandle<EventHandleTraits>;

// The OVERLAPPED block of a series of transfers and the event it carries (manual-reset,
// unnamed); the block never outlives its event nor points at a closed one.
class OverlappedRecord {
public:
    OverlappedRecord() = default;
    OverlappedRecord(const OverlappedRecord&) = delete;
    OverlappedRecord& operator=(const OverlappedRecord&) = delete;

    // Closes the event it had and clears the block, then gives it a new unsignalled event.
    // False when the system made none (the block then carries none).
    bool Renew() {
        Close();
        m_event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_block.hEvent = m_event.Get();
        return m_event.IsOpen();
    }
    // Closes the event and clears the block.
    void Close() {
        m_block = {};
        m_event.Reset();
    }
    // The block for the next transfer, its offsets cleared.
    OVERLAPPED* ForTransfer() {
        m_block.Offset = 0;
        m_block.OffsetHigh = 0;
        return &m_block;
    }
    bool HasEvent() const { return m_event.IsOpen(); }
    HANDLE Event() const { return m_event.Get(); }

private:
    OVERLAPPED m_block = {};
    UniqueEvent m_event;
};

}  // namespace win
}  // namespace hidctl
