/*
 * Moves one request to the device and, except for write-only commands, one reply back through the
 * bound Transport. The locked and preview exchanges share OverlappedExchange on separate buffer
 * pairs; the inline and write-only ones share BlockingWrite. Callers fill the request buffer
 * before the call and read the reply buffer after a result of 1.
 */
#include "core/exchange.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "core/transport.h"
#include "core/waits.h"
#include "ostrel/last_error.h"
#include "ostrel/trace.h"

namespace hidctl {

PacketBuffer g_InputPacketBuffer;
PacketBuffer g_OutputPacketBuffer;
PacketBuffer g_PreviewInputPacketBuffer;
PacketBuffer g_PreviewOutputPacketBuffer;

namespace {

// Not owned: SetTransport replaces the pointer without deleting anything. Null is treated like a
// closed channel and gives DeviceNotOpen.
Transport* g_transport = nullptr;
// Held by pointer so that the lock can be absent, which DataReadWrite tests for.
std::unique_ptr<std::recursive_mutex> g_HidLock;

void CallHook(const CommandDef& def, HookPoint point, const uint32_t* in) {
    if (def.hook != nullptr) def.hook(def, point, in);
}

void PassedText(const CommandDef& def) {
    switch (def.passText) {
    case PassText::Colon: TraceMessage(1, L"%ls:Write File Passed\r\n", def.name); break;
    case PassText::DoubleColon: TraceMessage(1, L"%ls::Write File Passed\r\n", def.name); break;
    case PassText::Bare: DebugText(L"Write File Passed\r\n"); break;
    case PassText::None: break;
    }
}

// The blocking write of the inline and write-only exchanges. A failure without a system code
// becomes WriteFailed; a system code is left standing.
bool BlockingWrite(Transport* transport, const CommandDef& def, const uint32_t* in) {
    if (transport == nullptr || !transport->CommandChannelOpen()) {
        CallHook(def, HookPoint::NotOpen, in);
        ostrel::SetLastErrorCode(DeviceNotOpen);
        return false;
    }
    CallHook(def, HookPoint::BeforeWrite, in);
    if (!transport->WriteBlocking(g_InputPacketBuffer.bytes)) {
        // The hook runs before the error code is looked at, so it still sees the code as the write
        // left it.
        CallHook(def, HookPoint::WriteFailed, in);
        // A failure that already carries a system code keeps it and writes no text, whatever
        // failText says.
        if (ostrel::GetLastErrorCode() == 0) {
            ostrel::SetLastErrorCode(WriteFailed);
            if (def.failText) DebugText(L"Write File Failed\r\n");
        }
        return false;
    }
    PassedText(def);
    CallHook(def, HookPoint::Written, in);
    return true;
}

// Clears the reply and reads it; a reply counts when it arrived with at least one byte.
ReadResult ReadInto(Transport* transport, PacketBuffer& reply) {
    // Without the clearing, a short or missing reply would leave bytes of an earlier command in
    // the buffer.
    std::memset(reply.bytes, 0, sizeof(reply.bytes));
    return transport->ReadReply(reply.bytes, ReplyWaitMs());
}

// A read that completes with 0 bytes counts as no reply, and no error code is set for it here.
bool ReplyArrived(const ReadResult& read) { return read.outcome == ReadOutcome::Completed && read.bytes != 0; }

// The overlapped write and waited read of the locked and preview exchanges.
int OverlappedExchange(PacketBuffer& request, PacketBuffer& reply, bool preview) {
    Transport* transport = g_transport;
    if (transport == nullptr || !transport->CommandChannelOpen()) {
        ostrel::SetLastErrorCode(DeviceNotOpen);
        return 0;
    }
    if (!transport->WriteOverlapped(request.bytes, ReplyWaitMs())) {
        // Unlike BlockingWrite, this replaces whatever code the failed write left.
        ostrel::SetLastErrorCode(WriteFailed);
        if (!preview) DebugText(L"Write File Failed\r\n");
        return 0;
    }
    const ReadResult read = ReadInto(transport, reply);
    // The preview exchange takes the same path but traces neither write failures nor timeouts.
    if (!preview && read.outcome == ReadOutcome::TimedOut) {
        TraceMessage(1, L"DataReadWrite: WaitForSingleObject WAIT_TIMEOUT\r\n");
    } else if (!preview && read.outcome == ReadOutcome::WaitFailed) {
        TraceMessage(1, L"DataReadWrite:CancelIo***\r\n");
        if (read.cancelSucceeded) TraceMessage(1, L"DataReadWrite:CancelIo GetLastError() = %d\r\n", static_cast<int>(read.cancelError));
    }
    return ReplyArrived(read) ? 1 : 0;
}

}  // namespace

Transport* CurrentTransport() { return g_transport; }
void SetTransport(Transport* transport) { g_transport = transport; }

void CreateHidLock() {
    // A second call keeps the existing mutex, so a lock that is currently held is not replaced.
    if (!g_HidLock) g_HidLock = std::make_unique<std::recursive_mutex>();
}
void DeleteHidLock() { g_HidLock.reset(); }
bool HidLockExists() { return g_HidLock != nullptr; }
// The lock must exist: CreateHidLock comes first, and HidLockExists tells whether it has.
void EnterHidLock() { g_HidLock->lock(); }
void LeaveHidLock() { g_HidLock->unlock(); }

int DataReadWrite() {
    if (!g_HidLock) return 0;
    // Held over both the write and the read, so another locked exchange cannot slip in between a
    // request and its reply. The guard releases it on return.
    std::lock_guard<std::recursive_mutex> guard(*g_HidLock);
    return OverlappedExchange(g_InputPacketBuffer, g_OutputPacketBuffer, false);
}

int previewDataReadWrite() { return OverlappedExchange(g_PreviewInputPacketBuffer, g_PreviewOutputPacketBuffer, true); }

int DirectReadWrite(const CommandDef& def, const uint32_t* in) {
    Transport* transport = g_transport;
    if (!BlockingWrite(transport, def, in)) return 0;
    const ReadResult read = ReadInto(transport, g_OutputPacketBuffer);
    const bool cancelled = read.outcome == ReadOutcome::TimedOut || read.outcome == ReadOutcome::WaitFailed;
    // ReadCompleted also fires for an empty reply, although the function then returns 0. A timeout
    // or failed wait fires NoReply instead.
    if (read.outcome == ReadOutcome::Completed) CallHook(def, HookPoint::ReadCompleted, in);
    if (cancelled) CallHook(def, HookPoint::NoReply, in);
    if (cancelled && read.cancelSucceeded) {
        TraceMessage(def.cancelTraceLevel, L"%ls:CancelIo GetLastError() = %d\r\n", def.name, static_cast<int>(read.cancelError));
    }
    return ReplyArrived(read) ? 1 : 0;
}

int DirectWrite(const CommandDef& def, const uint32_t* in) { return BlockingWrite(g_transport, def, in) ? 1 : 0; }

// The text is passed as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void DebugText(const wchar_t* text) { TraceMessage(1, L"%ls", text); }

}  // namespace hidctl
