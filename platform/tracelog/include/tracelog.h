// The outside logging library's one entry point.
#pragma once

#ifdef _WIN32
#ifdef TRACELOG_BUILD
#define TRACELOG_API __declspec(dllexport)
#else
#define TRACELOG_API __declspec(dllimport)
#endif
#else
#define TRACELOG_API
#endif

// Writes a diagnostic line: level 0 is detail and is dropped, any other level formats the text
// by wide printf rules (cut at 2046 characters) and passes it to the debugger output.
extern "C" TRACELOG_API void DebugMessage(int level, const wchar_t* format, ...);
