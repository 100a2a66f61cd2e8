#include "ostrel/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ostrel {
namespace {

#ifdef _WIN32
// A trace never changes the thread's last-error code: callers trace between setting a code and
// returning it.
void DebuggerSink(const wchar_t* text) {
    const DWORD lastError = GetLastError();
    OutputDebugStringW(text);
    SetLastError(lastError);
}
TraceSink g_sink = DebuggerSink;
#else
TraceSink g_sink = nullptr;
#endif

}  // namespace

size_t FormatWide(wchar_t* out, size_t capacity, const wchar_t* format, va_list args) {
    if (capacity == 0) return 0;
    out[0] = L'\0';
    if (format == nullptr) return 0;
    const size_t limit = capacity - 1;
#ifdef _WIN32
    // _vsnwprintf keeps the Windows meaning of %s (a wide string); it writes at most `limit`
    // characters and leaves the buffer unterminated when the text is longer.
    int n = _vsnwprintf(out, limit, format, args);
    out[limit] = L'\0';
    if (n < 0 || static_cast<size_t>(n) > limit) return wcslen(out);
    out[n] = L'\0';
    return static_cast<size_t>(n);
#else
    // glibc's vswprintf gives no guarantee about the buffer when the text does not fit, so
    // format the whole text into a memory stream and cut it here.
    wchar_t* text = nullptr;
    size_t length = 0;
    FILE* stream = open_wmemstream(&text, &length);
    if (stream == nullptr) return 0;
    va_list copy;
    va_copy(copy, args);
    vfwprintf(stream, format, copy);
    va_end(copy);
    fclose(stream);
    size_t len = length > limit ? limit : length;
    if (text != nullptr) wmemcpy(out, text, len);
    out[len] = L'\0';
    free(text);
    return len;
#endif
}

void SetTraceSink(TraceSink sink) { g_sink = sink; }

void TraceV(const wchar_t* format, va_list args) {
    TraceSink sink = g_sink;
    if (sink == nullptr) return;
    wchar_t buffer[kTraceBufferChars];
    FormatWide(buffer, kTraceBufferChars, format, args);
    sink(buffer);
}

}  // namespace ostrel

extern "C" void TraceMessage(int level, const wchar_t* format, ...) {
    if (level == 0) return;
    va_list args;
    va_start(args, format);
    ostrel::TraceV(format, args);
    va_end(args);
}
