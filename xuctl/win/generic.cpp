// The generic requests of the Soreth and Rutile units: value, range and default.
#include <cstddef>
#include <new>
#include <vector>

#include "internal.h"
#include "layout.h"
#include "xuctl.h"

namespace xuctl {
namespace {

// The byte offsets the portable layout reads are those of the system's description records.
static_assert(sizeof(KSPROPERTY_DESCRIPTION) == kDescriptionProbeSize, "description header");
// DescriptionSize is the field the first query exists to fetch, so its offset is pinned here
// separately from the header's total size.
static_assert(offsetof(KSPROPERTY_DESCRIPTION, DescriptionSize) == kDescriptionSizeOffset, "description size field");
// With the system's layout this is 40 bytes of description plus 16 bytes of one members header, so
// the first member value starts at byte 56.
static_assert(sizeof(KSPROPERTY_DESCRIPTION) + sizeof(KSPROPERTY_MEMBERSHEADER) == kDescriptionMembersOffset,
              "members follow the description and one members header");

// Reads the property description of a range (BASICSUPPORT) or default (DEFAULTVALUES) query:
// first its fixed header to learn the size, then the whole description. The caller checks that
// the members it reads are covered.
bool QueryDescription(const wchar_t* name, Unit unit, int selector, ULONG flags, size_t needed,
                      std::vector<uint8_t>* description, ULONG* returned) {
    // Without a bound unit the query ends here, before either request and without a trace line.
    if (!IsBound()) return false;
    // Only the low byte of the selector goes out: 0x10B asks for control 0x0B, and -1 asks for
    // 0xFF.
    const ULONG id = static_cast<ULONG>(selector) & 0xFF;
    uint8_t header[kDescriptionProbeSize] = {};
    ULONG headerBytes = 0;
    // The buffer is exactly one description header long, so this first request can bring back the
    // size field but no members.
    if (!Request(name, unit, id, flags, header, sizeof(header), &headerBytes)) {
        TraceMessageAlways(L"%s :: Unable to Get the Ksproperty size GetLastError = %d\n", name,
                           static_cast<int>(GetLastError()));
        return false;
    }
    // The size comes from the camera's reply together with the count of bytes that arrived, and it
    // decides the allocation below, so it is checked before it is used.
    const uint32_t size = DescriptionSize(header, headerBytes);
    // The lower bound turns away a description too short for the members the caller wants; the
    // upper bound keeps a bad reply from causing a huge allocation.
    if (size < needed || size > kDescriptionMaxSize) {
        TraceMessageAlways(L"%s :: The description size %u does not hold the control's members\n", name,
                           static_cast<unsigned>(size));
        return false;
    }
    // Running out of memory becomes an ordinary failure here, so the callers see false like for
    // any other failed query.
    try {
        description->assign(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The second request repeats the first with a buffer of the announced size. The count it
    // stores in returned may differ from that size, which is why the callers hand returned, not
    // the vector's size, to the member readers.
    if (!Request(name, unit, id, flags, description->data(), size, returned)) {
        TraceMessageAlways(L"%s :: Unable to Get the min and max UVC control value GetLastError = %d\n", name,
                           static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

// Shared body of both range exports. memberSize is the width of one value on the wire, 1 for
// Soreth and 2 for Rutile; it sets both how large a description is demanded and how the members
// are picked out of it. Answers 1 on success and 0 on any failure.
int QueryRange(const wchar_t* name, Unit unit, size_t memberSize, int selector, BYTE* minimum, BYTE* maximum,
               BYTE* step) {
    // All three outputs are required; a caller that wants only the maximum must still pass the
    // other two.
    if (minimum == nullptr || maximum == nullptr || step == nullptr) return 0;
    std::vector<uint8_t> description;
    ULONG returned = 0;
    if (!QueryDescription(name, unit, selector, kFlagsRange, RangeDescriptionBytes(memberSize), &description,
                          &returned)) {
        return 0;
    }
    // The members are gathered in a local first, so the three outputs change together or not at
    // all.
    ControlRange range;
    if (!ReadRangeMembers(description.data(), returned, memberSize, &range)) {
        TraceMessageAlways(L"%s :: The camera returned %u bytes, too few for the range\n", name,
                           static_cast<unsigned>(returned));
        return 0;
    }
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.step;
    return 1;
}

}  // namespace
}  // namespace xuctl

using namespace xuctl;

// Soreth controls are one byte wide. The catch keeps C++ exceptions, for example from the vector,
// from crossing the C interface.
extern "C" int __cdecl GetVideoControlRange(int selector, BYTE* minimum, BYTE* maximum, BYTE* step) {
    try {
        return QueryRange(L"GetVideoControlRange", Unit::Soreth, 1, selector, minimum, maximum, step);
    } catch (...) {
        return 0;
    }
}

// Rutile controls travel as two bytes, hence the member size of 2, yet the caller still receives
// one byte for each limit.
extern "C" int __cdecl GetVideoControlRangeRutile(int selector, BYTE* minimum, BYTE* maximum, BYTE* step) {
    try {
        return QueryRange(L"GetVideoControlRangeRutile", Unit::Rutile, 2, selector, minimum, maximum, step);
    } catch (...) {
        return 0;
    }
}

// Works like the range query with other flags and a single one-byte member.
// RestoreDefaultValueDovran calls this for each control it visits and relies on 0 meaning that no
// default was obtained.
extern "C" int __cdecl GetVideoControlDefault(int selector, BYTE* value) {
    try {
        if (value == nullptr) return 0;
        const wchar_t* name = L"GetVideoControlDefault";
        std::vector<uint8_t> description;
        ULONG returned = 0;
        if (!QueryDescription(name, Unit::Soreth, selector, kFlagsDefault, DefaultDescriptionBytes(1), &description,
                              &returned)) {
            return 0;
        }
        uint8_t member = 0;
        // The reader gets the count that really arrived, so a short second reply ends in 0 even
        // though the announced size was large enough.
        if (!ReadDefaultMember(description.data(), returned, 1, &member)) {
            TraceMessageAlways(L"%s :: The camera returned %u bytes, too few for the default\n", name,
                               static_cast<unsigned>(returned));
            return 0;
        }
        *value = member;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Reads the current value of a Soreth control with a one-byte GET. The selector is cut to its low
// byte, as in the range and default queries.
extern "C" int __cdecl GetVideoControlRequest(int selector, BYTE* value) {
    try {
        if (value == nullptr) return 0;
        const ULONG id = static_cast<ULONG>(selector) & 0xFF;
        uint8_t cell = 0;
        if (!GetControl(L"GetVideoControlRequest", Unit::Soreth, id, &cell, 1)) return 0;
        TraceMessageAlways(L"GetVideoControlRequest %d for control %d \n", cell, static_cast<int>(id));
        *value = cell;
        return 1;
    } catch (...) {
        return 0;
    }
}

// Reads the current value of a Rutile control. Every plain Rutile getter and GetFlipModeRutile go
// through here, so a change in width or return convention reaches all of them.
extern "C" int __cdecl GetVideoControlRequestRutile(int selector, BYTE* value) {
    try {
        if (value == nullptr) return 0;
        uint8_t cell[2] = {};
        // The request is two bytes long to match the control, but only the low byte in cell[0] is
        // handed on: a reply of 05 00 gives 5.
        if (!GetControl(L"GetVideoControlRequestRutile", Unit::Rutile, static_cast<ULONG>(selector), cell, 2)) return 0;
        TraceMessageAlways(L"GetVideoControlRequestRutile %d for control %d \n", cell[0], selector);
        *value = cell[0];
        return 1;
    } catch (...) {
        return 0;
    }
}

// Counterpart of GetVideoControlRequestRutile with the low byte first: 5 is sent as 05 00. Higher
// bits of the value are dropped, so 0x105 is also sent as 05 00.
extern "C" int __cdecl SetVideoControlRutile(int selector, int value) {
    try {
        // The high byte is always 0: every Rutile value fits in the low byte.
        const uint8_t cell[2] = {static_cast<uint8_t>(value & 0xFF), 0};
        return SetControl(L"SetVideoControlRutile", Unit::Rutile, static_cast<ULONG>(selector), cell, 2) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
