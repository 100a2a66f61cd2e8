// The operating system's names as WMI's Win32_OperatingSystem objects give them, for the modules
// that decide by the system's name. COM must be initialised on the calling thread. Each failing
// step is written to `log` (level 1) and ends the query with false.
#pragma once

#include <windows.h>
#include <wbemidl.h>

#include <string>
#include <vector>

#include "ostrel/com_ptr.h"

namespace ostrel {

// A printf-style sink. It is called without a null check, so callers must pass a real function.
typedef void (*OsNameLogFn)(int level, const wchar_t* format, ...);

// Appends to `names` without clearing it, so a caller that reuses a vector keeps its old entries,
// and a false result can still leave names added before the failure.
inline bool QueryOperatingSystemNames(std::vector<std::wstring>* names, OsNameLogFn log) {
    ComPtr<IWbemLocator> locator;
    HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  locator.PutVoid());
    if (FAILED(hr)) {
        log(1, L"Failed to create IWbemLocator object. \r\n");
        return false;
    }
    ComPtr<IWbemServices> services;
    // WMI's methods take BSTRs, which a plain literal is not. Each is freed straight after its
    // call, before the result is checked, so the early returns don't leak it.
    BSTR space = SysAllocString(L"ROOT\\CIMV2");
    hr = locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
    SysFreeString(space);
    if (FAILED(hr)) {
        log(1, L"ConnectServer Failed 0x%x \r\n", hr);
        return false;
    }
    // Sets the security of calls through this proxy, so it must come before the query: WMI needs
    // the impersonation level to act as the caller.
    hr = CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) {
        log(1, L"Failed to set proxy blanket 0x%x\r\n", hr);
        return false;
    }
    ComPtr<IEnumWbemClassObject> objects;
    BSTR language = SysAllocString(L"WQL");
    BSTR query = SysAllocString(L"SELECT * FROM Win32_OperatingSystem");
    // With WBEM_FLAG_RETURN_IMMEDIATELY the call returns before the results are ready; the waiting
    // happens in Next below.
    hr = services->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                             objects.Put());
    SysFreeString(language);
    SysFreeString(query);
    if (FAILED(hr)) {
        log(1, L"Query for operating system name failed 0x%x \r\n", hr);
        return false;
    }
    for (;;) {
        // Declared inside the loop so that each object is released before the next one is fetched.
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        if (objects->Next(static_cast<long>(WBEM_INFINITE), 1, object.Put(), &returned) != S_OK || returned == 0) break;
        VARIANT name;
        VariantInit(&name);
        hr = object->Get(L"Name", 0, &name, nullptr, nullptr);
        if (FAILED(hr)) {
            log(1, L" OS Name failed 0x%x \r\n", hr, GetLastError());
            return false;
        }
        // The string is copied into the vector before VariantClear frees the BSTR. A NULL name is
        // skipped, so true doesn't promise that anything was added.
        if (name.vt == VT_BSTR && name.bstrVal) names->push_back(name.bstrVal);
        VariantClear(&name);
    }
    return true;
}

}  // namespace ostrel
