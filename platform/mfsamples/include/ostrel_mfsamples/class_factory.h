// DllGetClassObject of a library that serves one class, over the common class factory.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

#include "ostrel/com_object.h"

namespace ostrel::mfsamples {

// CLASS_E_CLASSNOTAVAILABLE for any CLSID but `served`, else a new factory over `create`
// queried for riid. The factories and their LockServer count into the module's count.
inline HRESULT ServeClassObject(REFCLSID requested, REFCLSID served, ClassFactory::Creator create, REFIID riid,
                              void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (requested != served) return CLASS_E_CLASSNOTAVAILABLE;
    return ClassFactory::Serve(std::move(create), riid, ppv);
}

}  // namespace ostrel::mfsamples
