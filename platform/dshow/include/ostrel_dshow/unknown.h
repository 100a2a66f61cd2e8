// The filter layer's COM object base (common's aggregatable object, under the names the class
// tables use), the module handle, and the locks the filters share.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ostrel/com_object.h"

namespace ostrel::dshow {

using ostrel::INonDelegatingUnknown;
// What a class table's creation function hands out: an aggregatable object with the creator's
// reference on its inner unknown.
using CUnknown = ostrel::AggregatableUnknown;

// The module (DLL or program) the layer is linked into; set by DllEntryPoint.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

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
