/*
 * Writes and removes the registry entries through which COM finds an in-process server.
 * Registration puts the friendly name on the class key, then the module's path and threading model
 * on its InprocServer32 subkey; unregistration deletes the whole class tree. The module handle
 * must be set before registering, since with a null handle GetModuleFileNameW gives the
 * executable's path.
 */
#include "ostrel_mfsamples/registration.h"

#include <objbase.h>
#include <strsafe.h>

namespace ostrel::mfsamples {

namespace {

HMODULE g_module = nullptr;

HRESULT ClassKeyName(REFCLSID clsid, wchar_t* name, size_t chars) {
    wchar_t text[40] = {};
    // A braced GUID takes 38 characters plus the terminator; with the prefix, the key name needs
    // 45.
    if (StringFromGUID2(clsid, text, 40) == 0) return E_FAIL;
    return StringCchPrintfW(name, chars, L"CLSID\\%ls", text);
}

HRESULT SetStringValue(HKEY key, const wchar_t* name, const wchar_t* value) {
    // Bytes, terminator included: "Both" gives (4 + 1) * 2 = 10.
    const DWORD bytes = static_cast<DWORD>((lstrlenW(value) + 1) * sizeof(wchar_t));
    const LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
    return HRESULT_FROM_WIN32(rc);
}

HRESULT CreateKeyWithDefault(HKEY parent, const wchar_t* path, const wchar_t* value, HKEY* key) {
    const LONG rc = RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                                    nullptr);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    const HRESULT hr = SetStringValue(*key, nullptr, value);
    // A failed write closes the key here, so callers close it only after success.
    if (FAILED(hr)) {
        RegCloseKey(*key);
        *key = nullptr;
    }
    return hr;
}

}  // namespace

HMODULE ModuleHandle() { return g_module; }
void SetModuleHandle(HMODULE module) { g_module = module; }

HRESULT RegisterInprocServer(REFCLSID clsid, const wchar_t* friendlyName, const wchar_t* threadingModel) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    // A truncated path returns MAX_PATH, so that length must fail too.
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    wchar_t keyName[64] = {};
    HRESULT hr = ClassKeyName(clsid, keyName, 64);
    if (FAILED(hr)) return hr;
    HKEY classKey = nullptr;
    hr = CreateKeyWithDefault(HKEY_CLASSES_ROOT, keyName, friendlyName, &classKey);
    if (FAILED(hr)) return hr;
    HKEY serverKey = nullptr;
    hr = CreateKeyWithDefault(classKey, L"InprocServer32", path, &serverKey);
    if (SUCCEEDED(hr)) {
        hr = SetStringValue(serverKey, L"ThreadingModel", threadingModel);
        RegCloseKey(serverKey);
    }
    RegCloseKey(classKey);
    return hr;
}

HRESULT UnregisterInprocServer(REFCLSID clsid) {
    wchar_t keyName[64] = {};
    const HRESULT hr = ClassKeyName(clsid, keyName, 64);
    if (FAILED(hr)) return hr;
    const LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, keyName);
    // An absent key counts as success, so unregistering twice succeeds.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

}  // namespace ostrel::mfsamples
