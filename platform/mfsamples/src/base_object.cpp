/*
 * Keeps the module's counts of live objects and server locks, from which CanUnloadNow answers.
 * Constructors, destructors and LockModule change them with interlocked operations, so threads may
 * do so at once; each lock needs one matching unlock.
 */
#include "ostrel_mfsamples/base_object.h"

namespace ostrel::mfsamples {

namespace {
volatile LONG g_objects = 0;
volatile LONG g_locks = 0;
HMODULE g_module = nullptr;
}  // namespace

BaseObject::BaseObject() { InterlockedIncrement(&g_objects); }
BaseObject::~BaseObject() { InterlockedDecrement(&g_objects); }
LONG BaseObject::ObjectCount() { return g_objects; }

void LockModule(bool lock) {
    if (lock) {
        InterlockedIncrement(&g_locks);
    } else {
        InterlockedDecrement(&g_locks);
    }
}
LONG ModuleLockCount() { return g_locks; }
HRESULT CanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

HMODULE ModuleHandle() { return g_module; }
void SetModuleHandle(HMODULE module) { g_module = module; }

}  // namespace ostrel::mfsamples
