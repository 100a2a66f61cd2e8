#include "ostrel_testing/run_camera.h"

#include <cwchar>

#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"

namespace ostrel::testing {

namespace {

const wchar_t* const kRunServers[] = {
    L"mosaic8ds.dll", L"mosaic10ds.dll", L"mosaic8mf.dll", L"mosaic10mf.dll", L"irsplitds.dll", L"avgrabds.dll",
    L"weaveds.dll",   L"dualds.dll",     L"irviewds.dll",  L"rgbviewds.dll",  L"mono8ds.dll",   L"mono16ds.dll",
    L"camgrabds.dll", L"standins.dll",
};

uint16_t HexId(const wchar_t* text) { return static_cast<uint16_t>(wcstoul(text, nullptr, 16)); }

HRESULT RegisterServer(const std::wstring& path) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    return entry ? entry() : E_NOINTERFACE;
}

}  // namespace

VirtualCameraSpec RunCameraSpec() {
    VirtualCameraSpec spec;
    spec.friendlyName = L"Ostrel Virtual Camera";
    spec.vid = HexId(kMakerVendorId);
    spec.pid = HexId(kCameraPidTable[CameraBarcode]);
    spec.formats = {{"YUY2", 640, 480, 30}, {"YUY2", 1280, 720, 30}};
    return spec;
}

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

HRESULT RegisterRunServers() {
    HRESULT result = S_OK;
    for (const wchar_t* name : kRunServers) {
        const std::wstring path = BesideProgram(name);
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        const HRESULT hr = RegisterServer(path);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

}  // namespace ostrel::testing
