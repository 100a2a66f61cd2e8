/*
 * Turns a CommandDef table entry into a device command. RunCommand checks the arguments, clears
 * and fills the shared g_InputPacketBuffer, runs the exchange the definition names, and lets
 * ReadReply decode g_OutputPacketBuffer into the caller's out-parameters. Commands of the Frame
 * kind go through RunFrameCommand, which wraps the same steps in the handshake events. The
 * definition's optional hook is called at fixed points on the way.
 */
#include "core/engine.h"

#include <cstring>

#include "core/exchange.h"
#include "core/transport.h"
#include "core/waits.h"

namespace hidctl {
namespace {

// condIndex 0 means the field is unconditional. Otherwise the byte at condIndex must equal one of
// condValues: with condIndex 3 and values {1, 2}, the field applies when report[3] is 2 and is
// skipped when it is 0.
bool FieldApplies(const FieldDef& field, const uint8_t* report) {
    if (field.condIndex == 0) return true;
    for (uint8_t i = 0; i < field.condCount; ++i) {
        if (report[field.condIndex] == field.condValues[i]) return true;
    }
    return false;
}

void Call(const CommandDef& def, HookPoint point, const uint32_t* in) {
    if (def.hook != nullptr) def.hook(def, point, in);
}

int RunExchange(const CommandDef& def, const uint32_t* in) {
    switch (def.exchange) {
    case Exchange::Locked: return DataReadWrite();
    case Exchange::Inline: return DirectReadWrite(def, in);
    case Exchange::WriteOnly: return DirectWrite(def, in);
    case Exchange::Frame:
    case Exchange::None: break;
    }
    return 0;
}

// The frame-storage camera's commands wait until no preview-frame request is in flight and hold
// GrabFrameEvent reset over their exchange, so the frame-request thread keeps out meanwhile.
int RunFrameCommand(const CommandDef& def, const uint32_t* in, void* const* out) {
    Transport* transport = CurrentTransport();
    if (transport == nullptr || !transport->HandshakeEventsExist()) return 0;
    Call(def, HookPoint::HandshakeWait, in);
    // A failed wait returns before GrabFrame is touched, so there is nothing to restore on this
    // path.
    if (!transport->WaitHandshake(HandshakeEvent::OtherHidCall, ReplyWaitMs())) return 0;
    Call(def, HookPoint::HandshakeWaited, in);
    transport->SignalHandshake(HandshakeEvent::GrabFrame, false);
    ClearRequest(g_InputPacketBuffer, def.group, def.sub);
    FillRequest(def, in, g_InputPacketBuffer);
    int result = 0;
    const int exchanged = DataReadWrite();
    Call(def, HookPoint::AfterExchange, in);
    if (exchanged == 1) {
        result = ReadReply(def, g_OutputPacketBuffer, out);
        Call(def, HookPoint::ReplyRead, in);
    }
    // Reached after a failed exchange too. A return added between the reset above and this line
    // would leave GrabFrame reset.
    transport->SignalHandshake(HandshakeEvent::GrabFrame, true);
    return result;
}

}  // namespace

// Only the low byte of the pin number counts, and unlisted pins give 0x00. The output and input
// tables share no pin: pin 3 gives 0x18 here but 0x00 in GpioInputPinByte.
uint8_t GpioPinByte(uint32_t pin) {
    switch (pin & 0xFF) {
    case 0: case 4: return 0x14;
    case 3: return 0x18;
    case 7: return 0x15;
    case 8: return 0x01;
    case 9: return 0x02;
    default: return 0x00;
    }
}

uint8_t GpioInputPinByte(uint32_t pin) {
    switch (pin & 0xFF) {
    case 1: case 5: return 0x13;
    case 2: return 0x21;
    case 6: return 0x16;
    case 10: return 0x01;
    case 11: return 0x02;
    default: return 0x00;
    }
}

bool ValueAccepted(const CommandDef& def, const uint32_t* in) {
    switch (def.check) {
    case ValueCheck::None: return true;
    case ValueCheck::QFactor: {
        // Only the low byte is judged: 266 becomes 10 and passes, 97 is refused.
        const uint32_t q = in[0] & 0xFF;
        return q >= 10 && q <= 96;
    }
    // Here the whole 32-bit value is judged: 1 passes, 2 to 9 are refused, and a negative int seen
    // as unsigned lies far above the upper bound.
    case ValueCheck::StereoExposure: return in[0] == 1 || (in[0] >= 10 && in[0] <= 1000000);
    }
    return false;
}

// Must run before FillRequest: it removes the previous command's bytes, so positions no field
// writes go out as 0 and conditions do not see old values.
void ClearRequest(PacketBuffer& request, uint8_t group, uint8_t sub) {
    std::memset(request.bytes, 0, sizeof(request.bytes));
    request.bytes[kPacketGroupIndex] = group;
    request.bytes[kPacketSubCommandIndex] = sub;
}

void FillRequest(const CommandDef& def, const uint32_t* in, PacketBuffer& request) {
    uint8_t* r = request.bytes;
    size_t arg = 0;
    for (uint8_t i = 0; i < def.inCount; ++i) {
        const FieldDef& f = def.in[i];
        // An argument is consumed even if its field is then skipped, so the later arguments stay
        // aligned with their fields; a Const field consumes none. The extra bits are OR-ed in:
        // argument 0x05 with extra 0x80 gives 0x85.
        const uint32_t v = f.type == FieldType::Const ? f.extra : (in[arg++] | f.extra);
        // The condition reads the request as built so far, so the field that supplies the tested
        // byte must come earlier in def.in.
        if (!FieldApplies(f, r)) continue;
        uint8_t* p = r + f.offset;
        switch (f.type) {
        case FieldType::U8:
        case FieldType::Const: p[0] = static_cast<uint8_t>(v); break;
        case FieldType::GpioOut: p[0] = GpioPinByte(v); break;
        case FieldType::GpioIn: p[0] = GpioInputPinByte(v); break;
        // 0x1234 is stored as 0x12, 0x34 here and as 0x34, 0x12 by U16Le.
        case FieldType::U16: p[0] = static_cast<uint8_t>(v >> 8); p[1] = static_cast<uint8_t>(v); break;
        case FieldType::U16Le: p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); break;
        case FieldType::U32:
            p[0] = static_cast<uint8_t>(v >> 24);
            p[1] = static_cast<uint8_t>(v >> 16);
            p[2] = static_cast<uint8_t>(v >> 8);
            p[3] = static_cast<uint8_t>(v);
            break;
        }
    }
}

int ReadReply(const CommandDef& def, const PacketBuffer& reply, void* const* out) {
    const uint8_t* r = reply.bytes;
    // needIndex 0 means no such check. On a mismatch the command gives 0 with the out-parameters
    // untouched.
    if (def.needIndex != 0 && r[def.needIndex] != def.needValue) return 0;
    for (uint8_t i = 0; i < def.outCount; ++i) {
        const FieldDef& f = def.out[i];
        // A skipped field leaves its out-parameter unwritten but still owns slot i in out, unlike
        // the request side, which counts arguments separately.
        if (!FieldApplies(f, r)) continue;
        const uint8_t* p = r + f.offset;
        uint32_t v = 0;
        switch (f.type) {
        case FieldType::U16: v = static_cast<uint32_t>(p[0]) << 8 | p[1]; break;
        case FieldType::U16Le: v = static_cast<uint32_t>(p[1]) << 8 | p[0]; break;
        case FieldType::U32:
            v = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
            break;
        default: v = p[0]; break;
        }
        // The width in the report and the width of the out-parameter are independent, so out[i]
        // must point to an object of the type outType names. One reply byte 0xFF read into a U32
        // gives 255; four such bytes read into an I32 give -1.
        switch (f.outType) {
        case OutType::U8: *static_cast<uint8_t*>(out[i]) = static_cast<uint8_t>(v); break;
        case OutType::U16: *static_cast<uint16_t*>(out[i]) = static_cast<uint16_t>(v); break;
        case OutType::U32: *static_cast<uint32_t*>(out[i]) = v; break;
        case OutType::I32: *static_cast<int32_t*>(out[i]) = static_cast<int32_t>(v); break;
        }
    }
    // A result byte of 5 comes back as 1 under NonZero and as 5 under Status; One ignores the
    // reply bytes.
    switch (def.result) {
    case ResultKind::One: return 1;
    case ResultKind::NonZero: return r[def.resultIndex] != 0 ? 1 : 0;
    case ResultKind::Status: return r[def.resultIndex];
    }
    return 0;
}

int RunCommand(const CommandDef& def, const uint32_t* in, void* const* out) {
    Call(def, HookPoint::Entry, in);
    int result = 0;
    if (!ValueAccepted(def, in)) {
        // refused before anything is sent; no error code
    } else if (def.exchange == Exchange::Frame) {
        result = RunFrameCommand(def, in, out);
    } else {
        ClearRequest(g_InputPacketBuffer, def.group, def.sub);
        Call(def, HookPoint::RequestCleared, in);
        FillRequest(def, in, g_InputPacketBuffer);
        const int exchanged = RunExchange(def, in);
        Call(def, HookPoint::AfterExchange, in);
        if (exchanged == 1) {
            // A write-only command has no reply, and g_OutputPacketBuffer would still hold an
            // earlier command's bytes, so success is simply 1.
            result = def.exchange == Exchange::WriteOnly ? 1 : ReadReply(def, g_OutputPacketBuffer, out);
            Call(def, HookPoint::ReplyRead, in);
        }
    }
    // Runs for refused and failed commands as well, so a hook sees Exit for each Entry.
    Call(def, HookPoint::Exit, in);
    return result;
}

}  // namespace hidctl
