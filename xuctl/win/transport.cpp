/*
 * Turns a unit, selector and flags into a kernel-streaming node request and sends it through the
 * one global control pointer, g_pKsControl. UnitGuid supplies the property set and g_nodeId the
 * node; both globals are read at call time, so they must describe the same device before Request
 * runs. Failures are traced and reported as false. A replaceable clock is kept here too.
 */
#include "internal.h"

#include <cstdarg>

#include "ostrel/trace.h"
#include "ostrel_sdk/missing_declarations.h"

IKsControl* g_pKsControl = nullptr;
IUnknown* g_pUnkOuter = nullptr;

void TraceMessageAlways(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ostrel::TraceV(format, args);
    va_end(args);
}

namespace xuctl {

// 16 bytes of GUID, 4 of Id, 4 of Flags, 4 of NodeId and 4 of Reserved; Request passes this size
// to the driver.
static_assert(sizeof(KSP_NODE) == 32, "a node request is 32 bytes on both architectures");

namespace {

// {A8E5782B-36E6-4FA1-87F8-83E32B323124}
constexpr GUID XU_GUID_SORETH = {0xA8E5782B, 0x36E6, 0x4FA1, {0x87, 0xF8, 0x83, 0xE3, 0x2B, 0x32, 0x31, 0x24}};
// {5A3C9E71-2B84-4F06-9D1A-7E53C0B8F264}
constexpr GUID XU_GUID_RUTILE = {0x5A3C9E71, 0x2B84, 0x4F06, {0x9D, 0x1A, 0x7E, 0x53, 0xC0, 0xB8, 0xF2, 0x64}};
// {A917C75D-4119-11DA-AE0E-000D56AC7B4C}
constexpr GUID XU_GUID_SODALITE = {0xA917C75D, 0x4119, 0x11DA, {0xAE, 0x0E, 0x00, 0x0D, 0x56, 0xAC, 0x7B, 0x4C}};
// {0FB885C3-68C2-4547-90F7-8F47579D95FC}
constexpr GUID XU_GUID_PREHNITE = {0x0FB885C3, 0x68C2, 0x4547, {0x90, 0xF7, 0x8F, 0x47, 0x57, 0x9D, 0x95, 0xFC}};
// {63610682-5070-49AB-B8CC-B3855E8D221D}
constexpr GUID XU_GUID_RHYOLITE = {0x63610682, 0x5070, 0x49AB, {0xB8, 0xCC, 0xB3, 0x85, 0x5E, 0x8D, 0x22, 0x1D}};

class SystemClock : public Clock {
public:
    // Milliseconds since boot, so fit for measuring intervals but not for wall-clock time.
    uint64_t NowMs() override { return GetTickCount64(); }
    void SleepMs(uint32_t ms) override { Sleep(ms); }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;

}  // namespace

ULONG g_nodeId = 0;

const GUID& UnitGuid(Unit unit) {
    switch (unit) {
        case Unit::Soreth: return XU_GUID_SORETH;
        case Unit::Rutile: return XU_GUID_RUTILE;
        case Unit::Sodalite: return XU_GUID_SODALITE;
        case Unit::Prehnite: return XU_GUID_PREHNITE;
        case Unit::Rhyolite: return XU_GUID_RHYOLITE;
    }
    // Reached only by a value outside the cases above, which is treated as Soreth.
    return XU_GUID_SORETH;
}

bool IsBound() { return g_pKsControl != nullptr; }

// When nothing is bound, *returned keeps its old value; after a driver call it is overwritten even
// on failure. A short transfer still returns true, so callers that need the full length must
// compare *returned with it.
bool Request(const wchar_t* caller, Unit unit, ULONG selector, ULONG flags, void* data, ULONG length,
             ULONG* returned, const wchar_t* failureFormat) {
    KSP_NODE request = {};
    request.Property.Set = UnitGuid(unit);
    request.Property.Id = selector;
    request.Property.Flags = flags;
    request.NodeId = g_nodeId;
    request.Reserved = 0;
    if (g_pKsControl == nullptr) {
        TraceMessageAlways(L"%s :: g_pKsControl is invalid %x\n", caller, static_cast<unsigned>(E_FAIL));
        return false;
    }
    ULONG count = 0;
    const HRESULT hr =
        g_pKsControl->KsProperty(reinterpret_cast<PKSPROPERTY>(&request), sizeof(request), data, length, &count);
    if (returned != nullptr) *returned = count;
    if (FAILED(hr)) {
        // A custom format receives only the HRESULT, so it must hold a single unsigned conversion
        // and no %s for the caller.
        if (failureFormat != nullptr) {
            TraceMessageAlways(failureFormat, static_cast<unsigned>(hr));
        } else {
            TraceMessageAlways(L"%s:: Unable to obtain extension unit %x\n", caller, static_cast<unsigned>(hr));
        }
        return false;
    }
    return true;
}

Clock& CurrentClock() { return *g_clock; }
// The clock is borrowed and must outlive its use; null restores the system clock, so g_clock is
// never null.
void SetClock(Clock* clock) { g_clock = clock != nullptr ? clock : &g_systemClock; }

}  // namespace xuctl
