// Self-registration: the COM server keys of every class and the filter mapper entries.
#include <windows.h>
#include <strmif.h>
#include <uuids.h>

#include <vector>

#include "ostrel_dshow/class_factory.h"
#include "ostrel_dshow/com_ptr.h"

namespace ostrel::dshow {

namespace {

bool IsNotFound(HRESULT hr) {
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

HRESULT SetStringValue(HKEY key, const wchar_t* name, const wchar_t* value) {
    DWORD bytes = static_cast<DWORD>((lstrlenW(value) + 1) * sizeof(wchar_t));
    LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
    return HRESULT_FROM_WIN32(rc);
}

void ClsidKeyPath(const CLSID& clsid, wchar_t* out, int capacity) {
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    wsprintfW(out, L"CLSID\\%s", text);
    (void)capacity;
}

// HKCR\CLSID\{clsid} = name; InprocServer32 = module path, ThreadingModel = Both.
HRESULT RegisterServer(const FactoryTemplate& tpl) {
    wchar_t path[MAX_PATH] = {};
    DWORD len = GetModuleFileNameW(ModuleInstance(), path, MAX_PATH);
    if (len == 0 || len >= MAX_PATH) return E_FAIL;
    wchar_t keyPath[64] = {};
    ClsidKeyPath(*tpl.clsid, keyPath, 64);
    HKEY clsidKey = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CLASSES_ROOT, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &clsidKey, nullptr);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    HRESULT hr = SetStringValue(clsidKey, nullptr, tpl.name);
    HKEY serverKey = nullptr;
    if (SUCCEEDED(hr)) {
        rc = RegCreateKeyExW(clsidKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey, nullptr);
        hr = HRESULT_FROM_WIN32(rc);
    }
    if (SUCCEEDED(hr)) hr = SetStringValue(serverKey, nullptr, path);
    if (SUCCEEDED(hr)) hr = SetStringValue(serverKey, L"ThreadingModel", L"Both");
    if (serverKey) RegCloseKey(serverKey);
    RegCloseKey(clsidKey);
    return hr;
}

HRESULT UnregisterServer(const FactoryTemplate& tpl) {
    wchar_t keyPath[64] = {};
    ClsidKeyPath(*tpl.clsid, keyPath, 64);
    HRESULT hr = HRESULT_FROM_WIN32(RegDeleteTreeW(HKEY_CLASSES_ROOT, keyPath));
    if (SUCCEEDED(hr)) hr = HRESULT_FROM_WIN32(RegDeleteKeyW(HKEY_CLASSES_ROOT, keyPath));
    return IsNotFound(hr) ? S_OK : hr;
}

HRESULT RegisterWithMapper(IFilterMapper2* mapper, const FilterSetup& setup) {
    std::vector<REGFILTERPINS> pins(setup.pinCount);
    for (UINT i = 0; i < setup.pinCount; ++i) {
        const PinSetup& p = setup.pins[i];
        REGFILTERPINS& r = pins[i];
        r.strName = const_cast<LPWSTR>(p.name);
        r.bRendered = p.rendered;
        r.bOutput = p.output;
        r.bZero = p.zero;
        r.bMany = p.many;
        r.clsConnectsToFilter = &CLSID_NULL;
        r.strConnectsToPin = nullptr;
        r.nMediaTypes = p.typeCount;
        r.lpMediaType = p.types;
    }
    REGFILTER2 rf = {};
    rf.dwVersion = 1;
    rf.dwMerit = setup.merit;
    rf.cPins = setup.pinCount;
    rf.rgPins = pins.data();
    return mapper->RegisterFilter(*setup.clsid, setup.name, nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf);
}

HRESULT RegisterAll(BOOL doRegister) {
    HRESULT hr = S_OK;
    if (doRegister) {
        for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); ++i) hr = RegisterServer(g_Templates[i]);
        if (FAILED(hr)) return hr;
    }
    ComPtr<IFilterMapper2> mapper;
    hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.PutVoid());
    if (FAILED(hr)) return hr;
    for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); ++i) {
        const FilterSetup* setup = g_Templates[i].setup;
        if (!setup) continue;
        if (doRegister) {
            hr = RegisterWithMapper(mapper.Get(), *setup);
        } else {
            hr = mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup->clsid);
            if (IsNotFound(hr)) hr = S_OK;
        }
    }
    mapper.Reset();
    if (!doRegister) {
        for (int i = 0; i < g_cTemplates && SUCCEEDED(hr); ++i) hr = UnregisterServer(g_Templates[i]);
    }
    return hr;
}

}  // namespace

HRESULT RegisterServers(BOOL doRegister) {
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = RegisterAll(doRegister);
    if (SUCCEEDED(init)) CoUninitialize();
    return hr;
}

}  // namespace ostrel::dshow
