/*
 * Publishes a filter graph in the Running Object Table and withdraws it again; one file-wide
 * cookie links the two steps, so a second registration overwrites the first one's cookie.
 */
#include "rot.h"

#include <objbase.h>

#include <cwchar>

#include "ostrel/com_ptr.h"

namespace {
DWORD g_dwRotRegister = 0;
}

HRESULT AddGraphToRot(IUnknown* graph) {
    if (!graph) return E_POINTER;
    ostrel::ComPtr<IRunningObjectTable> table;
    HRESULT hr = GetRunningObjectTable(0, table.Put());
    if (FAILED(hr)) return hr;
    wchar_t name[128] = {};
    swprintf(name, 128, L"FilterGraph %08x pid %08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(graph)),
             static_cast<unsigned>(GetCurrentProcessId()));
    ostrel::ComPtr<IMoniker> moniker;
    hr = CreateItemMoniker(L"!", name, moniker.Put());
    if (FAILED(hr)) return hr;
    DWORD cookie = 0;
    // This flag makes the table hold a strong reference, so the graph cannot be destroyed until
    // RemoveGraphFromRot revokes the entry.
    hr = table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, graph, moniker.Get(), &cookie);
    if (SUCCEEDED(hr)) g_dwRotRegister = cookie;
    return hr;
}

namespace capture {

DWORD RotCookie() { return g_dwRotRegister; }
void SetRotCookie(DWORD cookie) { g_dwRotRegister = cookie; }

void RemoveGraphFromRot() {
    ostrel::ComPtr<IRunningObjectTable> table;
    if (g_dwRotRegister && SUCCEEDED(GetRunningObjectTable(0, table.Put()))) table->Revoke(g_dwRotRegister);
    g_dwRotRegister = 0;
}

}  // namespace capture
