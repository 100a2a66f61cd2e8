#include "core/hooks.h"

#include "core/exchange.h"
#include "ostrel/trace.h"

namespace hidctl {
namespace hooks {

// Step marks on the debugger output: entry, request cleared, not bound, before and after a
// failed write.
void XenotimeGetFlip(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    const wchar_t* mark = nullptr;
    switch (point) {
    case HookPoint::Entry: mark = L"1"; break;
    case HookPoint::RequestCleared: mark = L"2"; break;
    case HookPoint::NotOpen: mark = L"11"; break;
    case HookPoint::BeforeWrite: mark = L"3"; break;
    case HookPoint::WriteFailed: mark = L"4"; break;
    default: return;
    }
    TraceMessage(1, L"%ls::%ls\r\n", spec.name, mark);
}

void XenotimeSetFlip(const CommandSpec&, HookPoint point, const uint32_t* in) {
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

void Mark(const CommandSpec& spec, HookPoint point, const FrameMarks& marks) {
    const wchar_t* text = nullptr;
    switch (point) {
    case HookPoint::Entry: text = marks.entry; break;
    case HookPoint::HandshakeWaited: text = marks.waited; break;
    case HookPoint::Exit: text = marks.exit; break;
    default: return;
    }
    if (text != nullptr) TraceMessage(1, text, spec.name);
}

constexpr FrameMarks kGetMarks = {L"%ls ++\r\n", L"%ls WaitForSingleObject after\r\n", L"%ls --\r\n"};

}  // namespace

void FrameGet(const CommandSpec& spec, HookPoint point, const uint32_t*) { Mark(spec, point, kGetMarks); }

void FrameGetStreamMode(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, kGetMarks);
    if (point == HookPoint::AfterExchange) {
        TraceMessage(1, L" GetStreamModeMagnetite Output buffer index 3 and 7...0x%x 0x%x \n ", g_OutputPacketBuffer.bytes[3],
                     g_OutputPacketBuffer.bytes[7]);
    }
}

void FrameGetSmile(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, {kGetMarks.entry, kGetMarks.waited, L"%ls--\r\n"});
}

void FrameGetStillResolution(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, {L"\t %ls ++\r\n", kGetMarks.waited, L"\t %ls---\r\n"});
}

void FrameLimits(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    if (point == HookPoint::HandshakeWait) TraceMessage(1, L"%ls WaitForSingleObject before \r\n", spec.name);
    Mark(spec, point, {L"%ls ++ \r\n", nullptr, L"%ls -- \r\n"});
}

void FrameByIndex(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, {L"%ls ++ \r\n", nullptr, L"%ls -- \r\n"});
}

void FrameSetWaited(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, {kGetMarks.entry, kGetMarks.waited, nullptr});
}

void FrameSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    Mark(spec, point, {kGetMarks.entry, nullptr, nullptr});
}

}  // namespace hooks
}  // namespace hidctl
