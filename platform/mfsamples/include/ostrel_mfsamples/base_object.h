// The small in-process server layer of our Media Foundation libraries: a base that counts the
// module's live objects, the module's server locks and handle, and DllCanUnloadNow's answer.
// Static: every library that links it keeps its own counts.
#pragma once

#include <windows.h>

namespace ostrel::mfsamples {

class BaseObject {
public:
    BaseObject();
    // Virtual, so an object handed out outside COM can be deleted through its base.
    virtual ~BaseObject();
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;

    static LONG ObjectCount();
};

void LockModule(bool lock);
LONG ModuleLockCount();
// S_FALSE while objects or server locks exist, else S_OK.
HRESULT CanUnloadNow();

HMODULE ModuleHandle();
void SetModuleHandle(HMODULE module);

}  // namespace ostrel::mfsamples
