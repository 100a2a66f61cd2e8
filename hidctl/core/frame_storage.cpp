// The frame-storage camera's protocol: the event handshake of its commands, the preview-frame
// request on the preview report pair, the still grab with its resend, and the frame-ready read.
#include "core/frame_storage.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/engine.h"
#include "core/exchange.h"
#include "core/last_error.h"
#include "core/transport.h"
#include "core/waits.h"
#include "hidctl.h"
#include "ostrel/trace.h"
#include "spec_decls_gen.h"

namespace hidctl {
namespace {

constexpr auto kStillResendDelay = std::chrono::milliseconds(30);

void CallHook(const CommandSpec& spec, HookPoint point, const uint32_t* in) {
    if (spec.hook != nullptr) spec.hook(spec, point, in);
}

// The transport when both handshake events exist (a binding), else null.
Transport* HandshakeTransport() {
    Transport* transport = CurrentTransport();
    return transport != nullptr && transport->HandshakeEventsExist() ? transport : nullptr;
}

// Holds the link lock for a scope; the lock is recursive, so the locked exchange inside may
// take it again on the same thread.
class HidLockScope {
public:
    HidLockScope() { EnterHidLock(); }
    ~HidLockScope() { LeaveHidLock(); }
    HidLockScope(const HidLockScope&) = delete;
    HidLockScope& operator=(const HidLockScope&) = delete;
};

// Fill, locked exchange and reply of one command, with GrabFrameEvent held reset throughout.
int ExchangeHoldingGrabFrame(Transport* transport, const CommandSpec& spec, const uint32_t* in, void* const* out) {
    transport->SignalHandshake(HandshakeEvent::GrabFrame, false);
    ClearRequest(g_InputPacketBuffer, spec.group, spec.sub);
    FillRequest(spec, in, g_InputPacketBuffer);
    const int exchanged = DataReadWrite();
    CallHook(spec, HookPoint::AfterExchange, in);
    int result = 0;
    if (exchanged == 1) {
        result = ReadReply(spec, g_OutputPacketBuffer, out);
        CallHook(spec, HookPoint::ReplyRead, in);
    }
    transport->SignalHandshake(HandshakeEvent::GrabFrame, true);
    return result;
}

}  // namespace

int RunFrameStorageCommand(const CommandSpec& spec, const uint32_t* in, void* const* out) {
    Transport* transport = HandshakeTransport();
    if (transport == nullptr) return 0;
    CallHook(spec, HookPoint::HandshakeWait, in);
    if (!transport->WaitHandshake(HandshakeEvent::OtherHidCall, ReplyWaitMs())) return 0;
    CallHook(spec, HookPoint::HandshakePassed, in);
    return ExchangeHoldingGrabFrame(transport, spec, in, out);
}

}  // namespace hidctl

using namespace hidctl;

// Asks for one preview frame. Holds the lock over its whole exchange and waits for the other
// commands of the family to finish; OtherHidCallEvent stays reset meanwhile, so no new one
// starts. Its request and reply travel in the preview pair, apart from the common reports.
extern "C" int HIDCTL_CALL GrabPreviewFrameMagnetite(int value) {
    const CommandSpec& spec = kSpec_GrabPreviewFrameMagnetite;
    Transport* transport = HandshakeTransport();
    if (transport == nullptr || !HidLockExists()) return 0;  // nothing bound
    HidLockScope lock;
    if (!transport->WaitHandshake(HandshakeEvent::GrabFrame, ReplyWaitMs())) return 0;
    transport->SignalHandshake(HandshakeEvent::OtherHidCall, false);
    const uint32_t in[] = {static_cast<uint32_t>(value)};
    ClearRequest(g_PreviewInputPacketBuffer, spec.group, spec.sub);
    FillRequest(spec, in, g_PreviewInputPacketBuffer);
    const int result = previewDataReadWrite() == 1 ? ReadReply(spec, g_PreviewOutputPacketBuffer, nullptr) : 0;
    transport->SignalHandshake(HandshakeEvent::OtherHidCall, true);
    return result;
}

// Asks for a still frame under the lock; with the resend flag the same request goes out once
// more 30 ms later, still under the lock, and only the first reply counts.
extern "C" int HIDCTL_CALL GrabStillFrame(int value1, int value2, int value3, int resend) {
    const CommandSpec& spec = kSpec_GrabStillFrame;
    if (!HidLockExists()) return 0;  // nothing bound
    HidLockScope lock;
    int result = 0;
    Transport* transport = HandshakeTransport();
    if (transport != nullptr && transport->WaitHandshake(HandshakeEvent::OtherHidCall, ReplyWaitMs())) {
        const uint32_t in[] = {static_cast<uint32_t>(value1), static_cast<uint32_t>(value2), static_cast<uint32_t>(value3)};
        result = ExchangeHoldingGrabFrame(transport, spec, in, nullptr);
        if (result == 0) TraceMessage(0, L"   GrabStillFrame Status Failed ...... \r\n");
    }
    if (resend != 0) {
        // The run-time's sleep may clear the thread's error code; the caller's stays.
        const uint32_t error = GetLastErrorCode();
        std::this_thread::sleep_for(kStillResendDelay);
        SetLastErrorCode(error);
        GrabStillFrame(value1, value2, value3, 0);
    }
    return result;
}

// One report from the frame-ready interface, read into a buffer of its own with the interface's
// own OVERLAPPED and event, so it can run on the frame-request thread while a command exchange
// is in flight on another. The caller's buffer is written only when a report arrived.
extern "C" int HIDCTL_CALL GetFrameReadyStatus(unsigned char* report) {
    Transport* transport = CurrentTransport();
    if (transport == nullptr || !transport->FrameReadyOpen()) return 0;
    PacketBuffer frameReady{};
    const ReadResult read = transport->ReadFrameReady(frameReady.bytes, ReplyWaitMs());
    if (read.outcome != ReadOutcome::Completed || read.bytes == 0) return 0;
    std::memcpy(report, frameReady.bytes, sizeof(frameReady.bytes));
    return 1;
}
