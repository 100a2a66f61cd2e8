// COM object base with aggregation, the module's count of live objects, and the locks the
// filters share.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace ostrel::dshow {

// The inner, non-delegating IUnknown of an aggregatable object. Its vtable has the layout of
// IUnknown, so a pointer to it can stand as the object's own IUnknown when not aggregated.
struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

// The module (DLL or program) the layer is linked into; set by DllEntryPoint.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// Live objects of this module (DllCanUnloadNow); every CUnknown counts itself.
LONG ModuleObjectCount();
LONG ModuleLockCount();
void ModuleLock(bool lock);

class CUnknown : public INonDelegatingUnknown {
public:
    // outer: the controlling unknown when aggregated, else null.
    CUnknown(const wchar_t* name, IUnknown* outer);
    virtual ~CUnknown();
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

    IUnknown* GetOwner() const { return m_pOuter; }
    const wchar_t* ObjectName() const { return m_pName; }

protected:
    volatile LONG m_cRef = 0;

private:
    const wchar_t* m_pName;
    IUnknown* m_pOuter;  // not counted: the outer object owns us
};

// Hands out iface with a reference added (the object's QueryInterface helper).
HRESULT GetInterface(IUnknown* iface, void** ppv);

// The IUnknown methods of a class derived from CUnknown: all go through the owner.
#define OSTREL_DECLARE_IUNKNOWN                                                                     \
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOwner()->QueryInterface(riid, ppv); } \
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }                       \
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }

class CCritSec {
public:
    CCritSec() { InitializeCriticalSection(&m_cs); }
    ~CCritSec() { DeleteCriticalSection(&m_cs); }
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }
    CRITICAL_SECTION* Native() { return &m_cs; }

private:
    CRITICAL_SECTION m_cs;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec* cs) : m_cs(cs) { m_cs->Lock(); }
    ~CAutoLock() { m_cs->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* m_cs;
};

}  // namespace ostrel::dshow
