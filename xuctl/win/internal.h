// What the export files share: the binding, the node request transport, the trace helper and
// the clock of the protocol's waits.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ks.h>
#include <ksproxy.h>

#include <cstddef>
#include <cstdint>

#include "focus_poll.h"

// The bound extension-unit node (null when nothing is bound) and the node object it came from.
extern IKsControl* g_pKsControl;
extern IUnknown* g_pUnkOuter;

// Formats a wide printf text (cut at 2046 characters) and hands it to the debugger output.
void TraceMessageAlways(const wchar_t* format, ...);

namespace xuctl {

// The extension units of the five families (the property sets of their node requests).
enum class Unit { Soreth, Rutile, Sodalite, Prehnite, Rhyolite };
const GUID& UnitGuid(Unit unit);

// Request flags: kernel-streaming property types with the topology flag.
constexpr ULONG kFlagsGet = KSPROPERTY_TYPE_TOPOLOGY | KSPROPERTY_TYPE_GET;
constexpr ULONG kFlagsSet = KSPROPERTY_TYPE_TOPOLOGY | KSPROPERTY_TYPE_SET;
constexpr ULONG kFlagsRange = KSPROPERTY_TYPE_TOPOLOGY | KSPROPERTY_TYPE_BASICSUPPORT;
constexpr ULONG kFlagsDefault = KSPROPERTY_TYPE_TOPOLOGY | KSPROPERTY_TYPE_DEFAULTVALUES;
static_assert(kFlagsGet == 0x10000001 && kFlagsSet == 0x10000002, "request flags");
static_assert(kFlagsRange == 0x10000200 && kFlagsDefault == 0x10010000, "request flags");

// Index of the bound unit's node in the filter's topology; kept across bindings.
extern ULONG g_nodeId;

bool IsBound();

// One node property request on the bound unit. `caller` names the export in the trace lines;
// `failureFormat` (one %x for the HRESULT) replaces the usual failure line when given.
// A GET's data is valid only when this returns true.
bool Request(const wchar_t* caller, Unit unit, ULONG selector, ULONG flags, void* data, ULONG length,
             ULONG* returned = nullptr, const wchar_t* failureFormat = nullptr);
inline bool GetControl(const wchar_t* caller, Unit unit, ULONG selector, void* data, ULONG length) {
    return Request(caller, unit, selector, kFlagsGet, data, length);
}
inline bool SetControl(const wchar_t* caller, Unit unit, ULONG selector, const void* data, ULONG length) {
    return Request(caller, unit, selector, kFlagsSet, const_cast<void*>(data), length);
}

// The clock of the protocol's waits (the system's unless a test set its own).
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr: the system clock again

}  // namespace xuctl

// L"name" from a macro argument (the export tables below name each export once).
#define XUCTL_WIDEN2(text) L##text
#define XUCTL_WIDEN(text) XUCTL_WIDEN2(text)
#define XUCTL_WNAME(name) XUCTL_WIDEN(#name)
