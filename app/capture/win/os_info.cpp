// The operating-system seam and the two tests the engine makes with it.
#include "capture/os_info.h"

#include <wbemidl.h>

#include <algorithm>
#include <atomic>
#include <cwctype>

#include "engine_internal.h"
#include "ostrel/os_version_win.h"

namespace capture {

namespace {

class SystemOs final : public OsInformation {
public:
    bool Version(DWORD* major, DWORD* minor) override { return ostrel::ReadOsVersion(major, minor); }

    bool OperatingSystemNames(std::vector<std::wstring>* names) override {
        ostrel::ComPtr<IWbemLocator> locator;
        HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                      locator.PutVoid());
        if (FAILED(hr)) {
            LOG(L"Failed to create IWbemLocator object. \r\n");
            return false;
        }
        ostrel::ComPtr<IWbemServices> services;
        BSTR space = SysAllocString(L"ROOT\\CIMV2");
        hr = locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
        SysFreeString(space);
        if (FAILED(hr)) {
            LOG(L"ConnectServer Failed 0x%x \r\n", hr);
            return false;
        }
        hr = CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
        if (FAILED(hr)) {
            LOG(L"Failed to set proxy blanket 0x%x\r\n", hr);
            return false;
        }
        ostrel::ComPtr<IEnumWbemClassObject> objects;
        BSTR language = SysAllocString(L"WQL");
        BSTR query = SysAllocString(L"SELECT * FROM Win32_OperatingSystem");
        hr = services->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                 objects.Put());
        SysFreeString(language);
        SysFreeString(query);
        if (FAILED(hr)) {
            LOG(L"Query for operating system name failed 0x%x \r\n", hr);
            return false;
        }
        for (;;) {
            ostrel::ComPtr<IWbemClassObject> object;
            ULONG returned = 0;
            if (objects->Next(static_cast<long>(WBEM_INFINITE), 1, object.Put(), &returned) != S_OK || returned == 0) break;
            VARIANT name;
            VariantInit(&name);
            hr = object->Get(L"Name", 0, &name, nullptr, nullptr);
            if (FAILED(hr)) {
                LOG(L" OS Name failed 0x%x \r\n", hr);
                return false;
            }
            if (name.vt == VT_BSTR && name.bstrVal) names->push_back(name.bstrVal);
            VariantClear(&name);
        }
        return true;
    }
};

std::atomic<OsInformation*> g_pOsInformation{nullptr};

}  // namespace

OsInformation& CurrentOsInformation() {
    OsInformation* info = g_pOsInformation.load();
    return info ? *info : SystemOsInformation();
}

OsInformation& SystemOsInformation() {
    static SystemOs os;
    return os;
}

OsInformation* SetOsInformation(OsInformation* info) { return g_pOsInformation.exchange(info); }

}  // namespace capture

bool IsWindows7OS() {
    DWORD major = 0, minor = 0;
    return capture::CurrentOsInformation().Version(&major, &minor) && major == 6 && minor == 1;
}

bool IsWindows81OS() {
    return capture::Guarded(L"IsWindows81OS Exception \r\n", false, []() {
        std::vector<std::wstring> names;
        if (!capture::CurrentOsInformation().OperatingSystemNames(&names)) return false;
        for (const std::wstring& name : names) {
            LOG(L" OS Name : %s\r\n %s\r\n", name.c_str(), name.substr(0, 24).c_str());
            std::wstring lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
            if (lower.find(L"windows 8.1") != std::wstring::npos) return true;
        }
        return false;
    });
}
