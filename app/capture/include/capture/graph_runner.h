// How the engine runs its graph: by default IMediaControl::Run. Wine's filter graph answers
// S_FALSE when a source refuses to run, where Windows' graph hands the source's failure on; tests
// of the engine's failure rules install a runner that reports the failure the source would.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include "ostrel/seam.h"

namespace capture {

using GraphRunner = HRESULT(IMediaControl* control);
extern ostrel::Seam<GraphRunner> g_graphRunnerSeam;
inline HRESULT RunGraph(IMediaControl* control) { return g_graphRunnerSeam(control); }

// How long the UI thread waits for a graph to stop. A stop that takes longer (a filter that never
// lets its streaming thread go) answers HRESULT_FROM_WIN32(ERROR_TIMEOUT) and runs on by itself.
constexpr DWORD kGraphStopMilliseconds = 5000;
HRESULT StopGraphWithin(IMediaControl* control, DWORD milliseconds);

}  // namespace capture
