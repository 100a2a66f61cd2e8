// The frame-storage camera's preview and still grabs and its frame-ready read: the commands of
// its family that step outside the table's handshake.
//
// Two threads meet here: the frame-request thread (frame-ready read, preview grab) and the UI
// thread (every other command). The preview grab has its own report pair and holds
// OtherHidCallEvent reset over its exchange; the other commands hold GrabFrameEvent reset over
// theirs; the frame-ready read has its own buffer and event and touches neither.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "core/engine.h"
#include "core/exchange.h"
#include "core/transport.h"
#include "core/waits.h"
#include "hidctl.h"
#include "ostrel/last_error.h"
#include "ostrel/trace.h"
#include "command_defs_gen.h"

using namespace hidctl;

namespace {

constexpr uint8_t kFrameStorageGroup = 0x95;
constexpr uint8_t kStatusIndex = 7;

// The frame-request thread's report: never shared with a command exchange.
PacketBuffer g_FrameReadyPacketBuffer;

int StillRequest(Transport* transport, uint32_t first, uint32_t second, uint32_t third) {
    if (!transport->WaitHandshake(HandshakeEvent::OtherHidCall, ReplyWaitMs())) return 0;
    transport->SignalHandshake(HandshakeEvent::GrabFrame, false);
    ClearRequest(g_InputPacketBuffer, kFrameStorageGroup, kDef_GrabStillFrame.sub);
    g_InputPacketBuffer.bytes[3] = static_cast<uint8_t>(first);
    g_InputPacketBuffer.bytes[4] = static_cast<uint8_t>(second);
    g_InputPacketBuffer.bytes[5] = static_cast<uint8_t>(third);
    const int result = DataReadWrite() == 1 ? g_OutputPacketBuffer.bytes[kStatusIndex] : 0;
    if (result == 0) TraceMessage(0, L"   GrabStillFrame Status Failed ...... \r\n");
    transport->SignalHandshake(HandshakeEvent::GrabFrame, true);
    return result;
}

}  // namespace

extern "C" int HIDCTL_CALL GrabPreviewFrameMagnetite(int value) {
    Transport* transport = CurrentTransport();
    if (!HidLockExists() || transport == nullptr || !transport->HandshakeEventsExist()) return 0;
    EnterHidLock();
    int result = 0;
    if (transport->WaitHandshake(HandshakeEvent::GrabFrame, ReplyWaitMs())) {
        transport->SignalHandshake(HandshakeEvent::OtherHidCall, false);
        ClearRequest(g_PreviewInputPacketBuffer, kFrameStorageGroup, kDef_GrabPreviewFrameMagnetite.sub);
        g_PreviewInputPacketBuffer.bytes[3] = static_cast<uint8_t>(value);
        if (previewDataReadWrite() == 1) result = g_PreviewOutputPacketBuffer.bytes[kStatusIndex];
        transport->SignalHandshake(HandshakeEvent::OtherHidCall, true);
    }
    LeaveHidLock();
    return result;
}

extern "C" int HIDCTL_CALL GrabStillFrame(int first, int second, int third, int resend) {
    Transport* transport = CurrentTransport();
    if (!HidLockExists() || transport == nullptr || !transport->HandshakeEventsExist()) return 0;
    EnterHidLock();
    const int result = StillRequest(transport, static_cast<uint32_t>(first), static_cast<uint32_t>(second), static_cast<uint32_t>(third));
    if (resend != 0) {
        // The camera may miss the first request: it is sent once more, whatever its outcome.
        // The run-time's sleep may clear the thread's error code; the caller's stays.
        const uint32_t error = ostrel::GetLastErrorCode();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ostrel::SetLastErrorCode(error);
        StillRequest(transport, static_cast<uint32_t>(first), static_cast<uint32_t>(second), static_cast<uint32_t>(third));
    }
    LeaveHidLock();
    return result;
}

extern "C" int HIDCTL_CALL GetFrameReadyStatus(unsigned char* report) {
    Transport* transport = CurrentTransport();
    if (transport == nullptr || !transport->FrameReadyOpen()) return 0;
    const ReadResult read = transport->ReadFrameReady(g_FrameReadyPacketBuffer.bytes, ReplyWaitMs());
    if (read.outcome != ReadOutcome::Completed || read.bytes == 0) return 0;
    std::memcpy(report, g_FrameReadyPacketBuffer.bytes, sizeof(g_FrameReadyPacketBuffer.bytes));
    return 1;
}
