#include "core/hooks.h"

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

}  // namespace hooks
}  // namespace hidctl
