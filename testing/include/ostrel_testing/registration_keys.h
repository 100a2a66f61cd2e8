// What a server's registration leaves under HKEY_CLASSES_ROOT, for the tests that check it.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <uuids.h>

#include <string>

namespace ostrel::testing {

// {XXXXXXXX-XXXX-...} as the registry spells it.
inline std::wstring GuidText(const GUID& guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

// A string value of a key under HKEY_CLASSES_ROOT (value null: the key's default); false when
// there is none.
inline bool ReadClassesRootString(const std::wstring& key, const wchar_t* value, std::wstring* out) {
    wchar_t buffer[MAX_PATH] = {};
    DWORD bytes = sizeof(buffer);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
        return false;
    }
    *out = buffer;
    return true;
}

inline bool ClassesRootKeyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// The filter mapper's key of a filter registered in the legacy DirectShow filter category.
inline std::wstring FilterInstanceKey(const GUID& clsid) {
    return L"CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + L"\\Instance\\" + GuidText(clsid);
}

}  // namespace ostrel::testing
