#include "ostrel_dshow/unknown.h"

namespace ostrel::dshow {

namespace {
volatile LONG g_objects = 0;
volatile LONG g_locks = 0;
HINSTANCE g_hInstance = nullptr;
}  // namespace

HINSTANCE ModuleInstance() { return g_hInstance; }
void SetModuleInstance(HINSTANCE instance) { g_hInstance = instance; }

LONG ModuleObjectCount() { return g_objects; }
LONG ModuleLockCount() { return g_locks; }
void ModuleLock(bool lock) {
    if (lock) {
        InterlockedIncrement(&g_locks);
    } else {
        InterlockedDecrement(&g_locks);
    }
}

CUnknown::CUnknown(const wchar_t* name, IUnknown* outer)
    : m_pName(name),
      m_pOuter(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))) {
    InterlockedIncrement(&g_objects);
}

CUnknown::~CUnknown() { InterlockedDecrement(&g_objects); }

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
        // The inner unknown: an aggregating object keeps it to reach our interfaces.
        return GetInterface(reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this)), ppv);
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG CUnknown::NonDelegatingRelease() {
    LONG ref = InterlockedDecrement(&m_cRef);
    if (ref == 0) {
        // Guards against a re-entrant Release from the destructor's own clean-up.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(ref);
}

HRESULT GetInterface(IUnknown* iface, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = iface;
    iface->AddRef();
    return S_OK;
}

}  // namespace ostrel::dshow
