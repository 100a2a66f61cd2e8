// The graph's entry in the Running Object Table ("FilterGraph %08x pid %08x"), so graph tools
// can attach to the running preview.
#pragma once

#include <windows.h>

// Registers the graph; HRESULT of the first failing step or of the registration.
HRESULT AddGraphToRot(IUnknown* graph);

namespace capture {
// The registration cookie, 0 when none.
DWORD RotCookie();
void SetRotCookie(DWORD cookie);
// Revokes the registration and clears the cookie.
void RemoveGraphFromRot();
}  // namespace capture
