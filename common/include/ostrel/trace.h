// The trace helper every library carries (each module links its own copy).
//
// TraceMessage(level, format, ...): level 0 does nothing at all; any other level formats the
// text by wide printf rules, cut at 2046 characters and always terminated, and hands it to the
// debugger output. Each call formats into a buffer of its own, so it may be called from several
// threads at once. Portable code passes wide strings as %ls, which both C runtimes read alike.
#pragma once

#include <cstdarg>
#include <cstddef>

// Windows' event-tracing API exports a function of the same name from advapi32; a module whose
// link line names advapi32 before this library would call that one (another signature, and a
// crash for a level other than 0). The linker symbol therefore carries a name of its own.
extern "C" void TraceMessage(int level, const wchar_t* format, ...) __asm__("ostrel_TraceMessage");

namespace ostrel {

constexpr size_t kTraceBufferChars = 2047;  // 2046 characters of text and the terminating NUL

// Formats into out[capacity] (capacity >= 1), cutting what does not fit; always terminated.
// Returns the number of characters written.
size_t FormatWide(wchar_t* out, size_t capacity, const wchar_t* format, va_list args);

// Formats one line into a buffer of its own and hands it to the trace sink, whatever the level:
// the body of TraceMessage and of the other libraries' trace helpers.
void TraceV(const wchar_t* format, va_list args);

// Where formatted trace text goes: the debugger output on Windows, nowhere natively unless a
// sink is set. Tests set one to see the text.
typedef void (*TraceSink)(const wchar_t* text);
void SetTraceSink(TraceSink sink);

}  // namespace ostrel
