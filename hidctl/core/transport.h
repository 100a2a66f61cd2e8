// What the command exchanges need of the device: the one seam between the portable protocol
// and the operating system. The Windows link implements it over the HID interface's handles
// (overlapped CreateFile/WriteFile/ReadFile); tests put a simulated camera behind it.
#pragma once

#include <cstdint>

namespace hidctl {

enum class ReadOutcome : uint8_t {
    Completed,   // a report of `bytes` bytes arrived (bytes may be 0: an empty reply)
    Failed,      // the read or its overlapped result failed
    TimedOut,    // nothing within the wait; the read was cancelled and its end awaited
    WaitFailed,  // the wait itself failed; the read was cancelled and its end awaited
};

struct ReadResult {
    ReadOutcome outcome;
    uint32_t bytes;
    bool cancelSucceeded;  // TimedOut / WaitFailed: CancelIo reported success
    uint32_t cancelError;  // GetLastError() right after a successful CancelIo
};

// The two named events of the frame-storage camera's handshake.
enum class HandshakeEvent : uint8_t { GrabFrame, OtherHidCall };

class Transport {
public:
    virtual ~Transport() = default;

    // The write handle of the command interface is open.
    virtual bool CommandChannelOpen() = 0;
    // Overlapped write of one 65-byte report on the write handle, waited for at most waitMs;
    // true when the overlapped result reports success.
    virtual bool WriteOverlapped(const uint8_t* report, uint32_t waitMs) = 0;
    // Blocking write of one 65-byte report without an OVERLAPPED; on failure the system's code
    // is left as the thread's last error.
    virtual bool WriteBlocking(const uint8_t* report) = 0;
    // Overlapped read of one 65-byte reply on the read handle, waited for at most waitMs. A read
    // that is cancelled has ended before this returns: nothing writes into `report` later.
    virtual ReadResult ReadReply(uint8_t* report, uint32_t waitMs) = 0;

    // The frame-ready interface of a two-interface camera: its own buffer, OVERLAPPED and event.
    virtual bool FrameReadyOpen() = 0;
    virtual ReadResult ReadFrameReady(uint8_t* report, uint32_t waitMs) = 0;

    // The frame-storage handshake events; false from Wait when the event does not exist or was
    // not signalled within waitMs.
    virtual bool HandshakeEventsExist() = 0;
    virtual bool WaitHandshake(HandshakeEvent event, uint32_t waitMs) = 0;
    virtual void SignalHandshake(HandshakeEvent event, bool signalled) = 0;
};

// The transport the exchanges use; null means no device (every exchange fails as unbound).
Transport* CurrentTransport();
void SetTransport(Transport* transport);

}  // namespace hidctl
