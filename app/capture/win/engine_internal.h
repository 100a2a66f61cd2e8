// What the engine's Windows files share: the log lines, the one catch-all rule, GUID
// conversions between the portable core and Windows, and the in-process creation of a filter.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <cstring>

#include "ostrel/com_ptr.h"
#include "ostrel/guid.h"
#include "ostrel_dshow/media_type.h"
#include "tracelog.h"
#include "tracelog_guarded.h"

// Normal trace lines (level 1) and detail lines (level 0, dropped by the logging library).
#define LOG(...) DebugMessage(1, __VA_ARGS__)
#define LOG0(...) DebugMessage(0, __VA_ARGS__)

namespace capture {

// Runs body inside the catch-all handler every engine operation has: a fault logs the
// operation's exception line (with GetLastError for the lines that show it) at the given level
// and gives `failed`.
template <class Result, class Body>
Result GuardedAt(int level, const wchar_t* exceptionLine, Result failed, Body body) {
    return ostrel::TracedGuarded(level, exceptionLine, failed, body);
}
template <class Result, class Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    return GuardedAt(1, exceptionLine, failed, body);
}
// Operations whose exception line is detail (level 0).
template <class Result, class Body>
Result GuardedDetail(const wchar_t* exceptionLine, Result failed, Body body) {
    return GuardedAt(0, exceptionLine, failed, body);
}
// Operations without a result.
template <class Body>
void GuardedVoid(const wchar_t* exceptionLine, Body body) {
    ostrel::TracedGuardedVoid(1, exceptionLine, body);
}

static_assert(sizeof(GUID) == sizeof(ostrel::Guid), "the portable GUID has Windows' layout");
inline ostrel::Guid ToPortable(const GUID& g) {
    ostrel::Guid out;
    std::memcpy(&out, &g, sizeof(out));
    return out;
}
inline GUID ToWindows(const ostrel::Guid& g) {
    GUID out;
    std::memcpy(&out, &g, sizeof(out));
    return out;
}

// A filter created in-process for IBaseFilter (as server or handler).
inline HRESULT CreateFilter(const CLSID& clsid, ostrel::ComPtr<IBaseFilter>* filter) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC, IID_IBaseFilter, filter->PutVoid());
}

// A stream configuration's current format, and its capability `index`, each copied into an
// owning media type; false when it cannot be read.
bool CurrentFormatOf(IAMStreamConfig* config, ostrel::dshow::MediaType* type);
bool CapabilityOf(IAMStreamConfig* config, int index, ostrel::dshow::MediaType* type);

// Gives the video window no owner, hides it and releases it. It stays hidden when the graph runs
// (a renderer shows its window at the start of streaming unless told not to).
inline void ReleaseVideoWindow(ostrel::ComPtr<IVideoWindow>& window) {
    if (!window) return;
    window->put_AutoShow(OAFALSE);
    window->put_Owner(0);
    window->put_Visible(OAFALSE);
    window = nullptr;
}

// The first two Rutile product IDs on Windows 8.1 record through the source reader.
bool RutileOnWindows81(const wchar_t* devicePath);

// Bounded wide formatting with Windows' meaning of %s; always terminated.
void Format(wchar_t* out, size_t capacity, const wchar_t* format, ...);

// Milliseconds since `start` on the performance counter, for the timing lines.
double ElapsedMilliseconds(LONGLONG start, LONGLONG countsPerMillisecond);
LONGLONG PerformanceCount();

}  // namespace capture
