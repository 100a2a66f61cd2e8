// The Help side's text rules: the version text of a fixed file version, and the user manual's
// path for a camera type. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

// "a.b.c.d" from the two 32-bit version words (high and low 16 bits of each, most significant
// word first), bounded by capacity (terminator included).
void FormatFileVersion(uint32_t mostSignificant, uint32_t leastSignificant, wchar_t* out, size_t capacity);

// The string of the program's string table that holds a camera type's manual (a text that starts
// with a backslash, appended to the Windows directory); 0 for a type without a manual.
int ManualStringFor(int cameraType);

// The longest path the shell is handed: Windows' path length less the terminator.
constexpr size_t kMaxManualPath = 259;

// windowsDirectory followed by manualText into out; false (out empty) when the whole would be
// longer than kMaxManualPath characters or out cannot hold it.
bool JoinManualPath(const wchar_t* windowsDirectory, const wchar_t* manualText, wchar_t* out, size_t capacity);

}  // namespace shell
