// The module handle of a Media Foundation library and the COM server key of an in-process
// class: HKEY_CLASSES_ROOT\CLSID\{clsid} with the friendly name, InprocServer32 = this module's
// path and its threading model.
#pragma once

#include <windows.h>

namespace ostrel::mfsamples {

// The library's own handle, kept by DllMain; the registration names its file.
HMODULE ModuleHandle();
void SetModuleHandle(HMODULE module);

// Registry failures come back as HRESULTs of their Win32 codes; a module path of MAX_PATH
// characters or more gives E_FAIL.
HRESULT RegisterInprocServer(REFCLSID clsid, const wchar_t* friendlyName, const wchar_t* threadingModel);
// Deletes the class's whole key; a key that is not there is no error.
HRESULT UnregisterInprocServer(REFCLSID clsid);

}  // namespace ostrel::mfsamples
