/*
 * Writes the trace texts of individual commands. A hook is called at successive points of a
 * command's run, picks the ones it has a text for and ignores the rest. Hooks only read the shared
 * request and reply buffers, so they do not change a command's result. Texts that differ merely in
 * spaces or dashes have separate tables, because merging them would alter the trace output.
 */
#include "core/family_hooks.h"

#include "core/exchange.h"
#include "ostrel/trace.h"

namespace hidctl {
namespace hooks {
namespace {

// The level-1 texts of one frame-storage command at its entry, before and after its wait for
// its turn, and at its return; "%ls" stands for the export's name, null for no text.
struct FrameTexts {
    const wchar_t* entry;
    const wchar_t* beforeWait;
    const wchar_t* afterWait;
    const wchar_t* exit;
};

// The common set: it has no text before the wait, and the others below vary from it.
constexpr FrameTexts kFrameGet = {L"%ls ++\r\n", nullptr, L"%ls WaitForSingleObject after\r\n", L"%ls --\r\n"};

// Maps the point to one of the four texts. A null text and a point without a text both end in a
// null format and trace nothing. Each format must hold exactly one "%ls", since spec.name is the
// only argument passed.
void FrameTrace(const FrameTexts& texts, const CommandSpec& spec, HookPoint point) {
    const wchar_t* format = nullptr;
    switch (point) {
    case HookPoint::Entry: format = texts.entry; break;
    case HookPoint::HandshakeWait: format = texts.beforeWait; break;
    case HookPoint::HandshakePassed: format = texts.afterWait; break;
    case HookPoint::Exit: format = texts.exit; break;
    default: break;
    }
    if (format != nullptr) TraceMessage(1, format, spec.name);
}

// Both return the live shared buffers as const, so what a hook sees depends on the point at which
// it reads them.
const uint8_t* Request() { return g_InputPacketBuffer.bytes; }
const uint8_t* Reply() { return g_OutputPacketBuffer.bytes; }

}  // namespace

void FrameGet(const CommandSpec& spec, HookPoint point, const uint32_t*) { FrameTrace(kFrameGet, spec, point); }

void FrameGetStreamMode(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    FrameTrace(kFrameGet, spec, point);
    // RunCommand reaches AfterExchange whether or not the exchange succeeded, so these two bytes
    // are traced for failed commands too.
    if (point == HookPoint::AfterExchange) {
        TraceMessage(1, L" GetStreamModeMagnetite Output buffer index 3 and 7...0x%x 0x%x \n ", Reply()[3], Reply()[7]);
    }
}

void FrameGetSmile(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // Differs from kFrameGet only in the exit text, which has no space before the dashes.
    static constexpr FrameTexts texts = {L"%ls ++\r\n", nullptr, L"%ls WaitForSingleObject after\r\n", L"%ls--\r\n"};
    FrameTrace(texts, spec, point);
}

void FrameGetStillResolution(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // A tab leads the entry and exit texts, and the exit text ends in three dashes.
    static constexpr FrameTexts texts = {L"\t %ls ++\r\n", nullptr, L"%ls WaitForSingleObject after\r\n", L"\t %ls---\r\n"};
    FrameTrace(texts, spec, point);
}

void FrameGetLimits(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // The one set here that also has a text before the wait, so a command stuck waiting for its
    // turn shows that line without the "after" line.
    static constexpr FrameTexts texts = {L"%ls ++ \r\n", L"%ls WaitForSingleObject before \r\n", L"%ls WaitForSingleObject after\r\n",
                                         L"%ls -- \r\n"};
    FrameTrace(texts, spec, point);
}

void FrameGetByIndex(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // The FrameGetLimits texts without the one before the wait.
    static constexpr FrameTexts texts = {L"%ls ++ \r\n", nullptr, L"%ls WaitForSingleObject after\r\n", L"%ls -- \r\n"};
    FrameTrace(texts, spec, point);
}

void FrameSetWaited(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // No exit text, so the trace does not show when the command returned.
    static constexpr FrameTexts texts = {L"%ls ++\r\n", nullptr, L"%ls WaitForSingleObject after\r\n", nullptr};
    FrameTrace(texts, spec, point);
}

void FrameSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    static constexpr FrameTexts texts = {L"%ls ++\r\n", nullptr, nullptr, nullptr};
    FrameTrace(texts, spec, point);
}

void RequestAfterWrite(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // At this point the request buffer still holds what was sent. Bytes 1 to 8 are shown; byte 0
    // is left out.
    if (point != HookPoint::WritePassed) return;
    const uint8_t* r = Request();
    TraceMessage(1, L"%ls:InputPacketBuffer = 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x \r\n", spec.name, r[1], r[2], r[3], r[4], r[5], r[6],
                 r[7], r[8]);
}

void OrpimentFaceSteps(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // The digit names the step reached: a run that passes Entry, WritePassed and NoReply traces 1,
    // 3, 4, and one whose write fails traces 1, 2. The " d" after the digit is literal text.
    const wchar_t* mark = nullptr;
    switch (point) {
    case HookPoint::Entry: mark = L"1"; break;
    case HookPoint::WriteFailed: mark = L"2"; break;
    case HookPoint::WritePassed: mark = L"3"; break;
    case HookPoint::NoReply: mark = L"4"; break;
    // Returns instead of breaking, so mark is never null at the trace below.
    default: return;
    }
    TraceMessage(1, L"hidctl: %ls: %ls d\r\n", spec.name, mark);
    if (point == HookPoint::WritePassed) TraceMessage(1, L"hidctl: %ls: Write File Passed\r\n", spec.name);
}

void EnstatiteRestoreStatus(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // RunCommand calls ReplyRead only after a successful exchange, so a failed command traces no
    // status.
    if (point != HookPoint::ReplyRead) return;
    TraceMessage(1, L"%ls:g_OutputPacketBuffer[7]  0x%x\r\n", spec.name, Reply()[7]);
    // resultIndex is the byte that ReadReply takes a status result from, so the trace shows the
    // raw value even where the command returns 0 or 1.
    TraceMessage(1, L"%ls:iStatus %d\r\n", spec.name, Reply()[spec.resultIndex]);
}

void BarcodeRedLed(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // Traced after failed exchanges as well, unlike the hooks that wait for ReplyRead.
    if (point != HookPoint::AfterExchange) return;
    TraceMessage(1, L"%ls...\r\n", spec.name);
    TraceMessage(1, L"g_OutputPacketBuffer %d", Reply()[3]);
}

void BarcodeExposureValue(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    if (point != HookPoint::ReplyRead) return;
    // High byte first: 0x01 and 0x2C give 300. The bytes are promoted to int before the shift, so
    // the high one keeps its bits.
    TraceMessage(1, L"%ls ExpValue %d", spec.name, Reply()[3] << 8 | Reply()[4]);
}

// The text carries a fixed name instead of spec.name, so the first parameter stays unnamed. Reply
// bytes 0 to 9 are dumped undecoded.
void BarcodeFirmwareVersion(const CommandSpec&, HookPoint point, const uint32_t*) {
    if (point != HookPoint::ReplyRead) return;
    const uint8_t* r = Reply();
    TraceMessage(1, L"ReadFirmwareVersion:OutputPacketBuffer= 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x 0x%x\r\n", r[0], r[1], r[2], r[3],
                 r[4], r[5], r[6], r[7], r[8], r[9]);
}

void AndesiteGet(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // RunCommand calls Entry and Exit on every run, even when it refuses the arguments, so the two
    // lines stay paired.
    if (point == HookPoint::Entry) TraceMessage(1, L"%ls_USB ++\r\n", spec.name);
    if (point == HookPoint::Exit) TraceMessage(1, L"%ls_USB --\r\n", spec.name);
}

void AndesiteSetEntry(const CommandSpec& spec, HookPoint point, const uint32_t*) {
    // Entry only: no closing line follows, in contrast to AndesiteGet.
    if (point == HookPoint::Entry) TraceMessage(1, L"%ls_USB ++\r\n", spec.name);
}

void GarnetReplyBytes(const CommandSpec&, HookPoint point, const uint32_t*) {
    if (point != HookPoint::AfterExchange) return;
    const uint8_t* r = Reply();
    // Reply bytes 1 to 7 in decimal, whether or not the exchange succeeded.
    TraceMessage(1, L"Output buffer values %d %d %d %d %d %d %d\n", r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
}

}  // namespace hooks
}  // namespace hidctl
