/*
 * Writes the trace texts that single commands add around their exchange; each hook is handed the
 * command's definition and the point its run has reached. A hook picks out the points it knows and
 * stays silent at the others. Fixed marks come from small tables searched by MarkAt or from a
 * FrameMarks triple passed to Mark, while the hooks that show data read the shared request and
 * reply buffers directly. Those buffers are reused by later exchanges, so such a hook has to run
 * before the next one refills them.
 */
#include "core/hooks.h"

#include <cstddef>

#include "core/exchange.h"
#include "ostrel/trace.h"

namespace hidctl {
namespace hooks {

namespace {

// The mark a command writes at a point of its steps, if any.
struct StepMark {
    HookPoint point;
    const wchar_t* mark;
};

// The array is taken by reference so that N is deduced: a table can gain rows without a separate
// count to keep in step.
template <size_t N>
const wchar_t* MarkAt(HookPoint point, const StepMark (&marks)[N]) {
    for (const StepMark& m : marks) {
        if (m.point == point) return m.mark;
    }
    // Null means that the table has no text for this point; callers must test for it before they
    // pass the mark to a %ls.
    return nullptr;
}

}  // namespace

// Step marks on the debugger output: entry, request cleared, not bound, before and after a
// failed write.
void XenotimeGetFlip(const CommandDef& def, HookPoint point, const uint32_t*) {
    // The marks are labels and not a running count: NotOpen gives 11, while the later WriteFailed
    // gives 4.
    static const StepMark kMarks[] = {{HookPoint::Entry, L"1"}, {HookPoint::RequestCleared, L"2"}, {HookPoint::NotOpen, L"11"},
                                      {HookPoint::BeforeWrite, L"3"}, {HookPoint::WriteFailed, L"4"}};
    if (const wchar_t* mark = MarkAt(point, kMarks)) TraceMessage(1, L"%ls::%ls\r\n", def.name, mark);
}

// The text shows the second input before the first: in = {1, 3} prints iFlipType 3 and iFlipMode=
// 1. At Entry, in must hold two values; at other points it is not touched.
void XenotimeSetFlip(const CommandDef&, HookPoint point, const uint32_t* in) {
    if (point != HookPoint::Entry) return;
    TraceMessage(1, L"iFlipType %d\r\n iFlipMode= %d\r\n", static_cast<int>(in[1]), static_cast<int>(in[0]));
}

namespace {

// The level-1 marks of a frame-storage command; a null text is not written.
struct FrameMarks {
    const wchar_t* entry;
    const wchar_t* waited;
    const wchar_t* exit;
};

// The chosen text is itself the format string, so a mark that is not null must hold exactly one
// %ls, which def.name fills.
void Mark(const CommandDef& def, HookPoint point, const FrameMarks& marks) {
    const wchar_t* text = nullptr;
    switch (point) {
    case HookPoint::Entry: text = marks.entry; break;
    case HookPoint::HandshakeWaited: text = marks.waited; break;
    case HookPoint::Exit: text = marks.exit; break;
    // Other points end here in silence, so the frame hooks can forward every point unfiltered and
    // handle extra ones themselves.
    default: return;
    }
    if (text != nullptr) TraceMessage(1, text, def.name);
}

constexpr FrameMarks kGetMarks = {L"%ls ++\r\n", L"%ls WaitForSingleObject after\r\n", L"%ls --\r\n"};

}  // namespace

void FrameGet(const CommandDef& def, HookPoint point, const uint32_t*) { Mark(def, point, kGetMarks); }

void FrameGetStreamMode(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, kGetMarks);
    // Mark ignores AfterExchange, so this is the one line written at that point.
    if (point == HookPoint::AfterExchange) {
        TraceMessage(1, L" GetStreamModeMagnetite Output buffer index 3 and 7...0x%x 0x%x \n ", g_OutputPacketBuffer.bytes[3],
                     g_OutputPacketBuffer.bytes[7]);
    }
}

void FrameGetSmile(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, {kGetMarks.entry, kGetMarks.waited, L"%ls--\r\n"});
}

// The tabs and the three dashes are part of the output; falling back to kGetMarks would change the
// trace.
void FrameGetStillResolution(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, {L"\t %ls ++\r\n", kGetMarks.waited, L"\t %ls---\r\n"});
}

void FrameLimits(const CommandDef& def, HookPoint point, const uint32_t*) {
    // HandshakeWait is a different point from HandshakeWaited: this line is written by the hook
    // itself, and the null second mark keeps the other point silent.
    if (point == HookPoint::HandshakeWait) TraceMessage(1, L"%ls WaitForSingleObject before \r\n", def.name);
    Mark(def, point, {L"%ls ++ \r\n", nullptr, L"%ls -- \r\n"});
}

void FrameByIndex(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, {L"%ls ++ \r\n", nullptr, L"%ls -- \r\n"});
}

void FrameSetWaited(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, {kGetMarks.entry, kGetMarks.waited, nullptr});
}

void FrameSetEntry(const CommandDef& def, HookPoint point, const uint32_t*) {
    Mark(def, point, {kGetMarks.entry, nullptr, nullptr});
}

void InputTrace(const CommandDef& def, HookPoint point, const uint32_t*) {
    // Waiting for Written means that the bytes shown are those of a request that has gone out.
    if (point != HookPoint::Written) return;
    const uint8_t* r = g_InputPacketBuffer.bytes;
    TraceMessage(1, L"%ls:InputPacketBuffer = 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x \r\n", def.name, r[1], r[2], r[3], r[4], r[5], r[6],
                 r[7], r[8]);
}

void OrpimentFace(const CommandDef& def, HookPoint point, const uint32_t*) {
    static const StepMark kMarks[] = {{HookPoint::Entry, L"1"}, {HookPoint::WriteFailed, L"2"}, {HookPoint::Written, L"3"}, {HookPoint::NoReply, L"4"}};
    const wchar_t* mark = MarkAt(point, kMarks);
    if (mark == nullptr) return;
    TraceMessage(1, L"hidctl: %ls: %ls d\r\n", def.name, mark);
    // A written request thus gives two lines, mark 3 and then this one; the other marks give one.
    if (point == HookPoint::Written) TraceMessage(1, L"hidctl: %ls: Write File Passed\r\n", def.name);
}

void EnstatiteRestore(const CommandDef& def, HookPoint point, const uint32_t*) {
    if (point != HookPoint::ReadCompleted) return;
    // The reply was cleared before the read: an empty reply leaves the status 0.
    const uint8_t status = g_OutputPacketBuffer.bytes[7];
    TraceMessage(1, L"%ls:g_OutputPacketBuffer[7]  0x%x\r\n", def.name, status);
    // The same byte again in decimal: a status of 0x10 shows as 0x10 above and as 16 here.
    TraceMessage(1, L"%ls:iStatus %d\r\n", def.name, status);
}

void BarcodeRedLed(const CommandDef& def, HookPoint point, const uint32_t*) {
    if (point != HookPoint::AfterExchange) return;
    TraceMessage(1, L"%ls...\r\n", def.name);
    TraceMessage(1, L"g_OutputPacketBuffer %d", g_OutputPacketBuffer.bytes[3]);
}

void BarcodeExposure(const CommandDef& def, HookPoint point, const uint32_t*) {
    if (point != HookPoint::ReplyRead) return;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    // High byte first: reply bytes 0x01 and 0x2C give 256 + 44 = 300. The bytes widen to int
    // before the shift, so no bits are lost.
    TraceMessage(1, L"%ls ExpValue %d", def.name, r[3] << 8 | r[4]);
}

// The prefix is a fixed text, so def is not needed and the line does not follow the command's
// name.
void BarcodeFirmware(const CommandDef&, HookPoint point, const uint32_t*) {
    if (point == HookPoint::ReplyRead) TraceReplyHead(L"ReadFirmwareVersion");
}

void AndesiteUsb(const CommandDef& def, HookPoint point, const uint32_t*) {
    if (point == HookPoint::Entry) TraceMessage(1, L"%ls_USB ++\r\n", def.name);
    if (point == HookPoint::Exit) TraceMessage(1, L"%ls_USB --\r\n", def.name);
}

void AndesiteUsbEntry(const CommandDef& def, HookPoint point, const uint32_t*) {
    if (point == HookPoint::Entry) TraceMessage(1, L"%ls_USB ++\r\n", def.name);
}

void GarnetBrightness(const CommandDef&, HookPoint point, const uint32_t*) {
    if (point != HookPoint::AfterExchange) return;
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    TraceMessage(1, L"Output buffer values %d %d %d %d %d %d %d\n", r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
}

// Also called directly by ReadMCUFirmwareVersion, which has no hook. It reads whatever reply the
// shared buffer holds, so call it after the exchange and before the next.
void TraceReplyHead(const wchar_t* prefix) {
    const uint8_t* r = g_OutputPacketBuffer.bytes;
    TraceMessage(1, L"%ls:OutputPacketBuffer= 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x\r\n", prefix, r[0], r[1], r[2], r[3], r[4],
                 r[5], r[6], r[7], r[8], r[9]);
}

}  // namespace hooks
}  // namespace hidctl
