// Prepares a Wine prefix for running Ostrel as a person would see it (scripts/run.sh):
//   vcam_setup servers <dll>...   registers each DLL's COM servers (DllRegisterServer)
//   vcam_setup camera on|off      registers (or removes) the virtual camera, posing as a barcode
//                                 camera of the maker (camera type 46) with a YUY2 picture
// DLL names are looked up beside this program. Exit code 0 on success, 1 on any failure.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "ostrel_testing/virtual_camera.h"

namespace {

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

bool RegisterServer(const wchar_t* name) {
    const std::wstring path = BesideProgram(name);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        fwprintf(stderr, L"vcam_setup: cannot load %ls (%lu)\n", path.c_str(), GetLastError());
        return false;
    }
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    const HRESULT hr = entry ? entry() : E_NOINTERFACE;
    if (FAILED(hr)) fwprintf(stderr, L"vcam_setup: %ls DllRegisterServer 0x%08lx\n", name, static_cast<unsigned long>(hr));
    return SUCCEEDED(hr);
}

uint16_t HexId(const wchar_t* text) { return static_cast<uint16_t>(wcstoul(text, nullptr, 16)); }

// The camera the run command shows: one of the maker's barcode cameras, whose Extension Unit
// dialog opens whether or not the HID library binds it, previewing YUY2 on the default graph.
ostrel::testing::VirtualCameraSpec RunCamera() {
    ostrel::testing::VirtualCameraSpec spec;
    spec.friendlyName = L"Ostrel Virtual Camera";
    spec.vid = HexId(ostrel::kMakerVendorId);
    spec.pid = HexId(ostrel::kCameraPidTable[CameraBarcode]);
    spec.formats = {{"YUY2", 640, 480, 30}, {"YUY2", 1280, 720, 30}};
    return spec;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: vcam_setup servers <dll>... | camera on|off\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = true;
    if (wcscmp(argv[1], L"servers") == 0) {
        for (int i = 2; i < argc; ++i) ok = RegisterServer(argv[i]) && ok;
    } else if (wcscmp(argv[1], L"camera") == 0 && argc == 3) {
        const ostrel::testing::VirtualCameraSpec spec = RunCamera();
        ostrel::testing::UnregisterVirtualCamera(spec);
        if (wcscmp(argv[2], L"on") == 0) {
            const std::wstring dll = BesideProgram(L"vcam.dll");
            const HRESULT hr = ostrel::testing::RegisterVirtualCamera(spec, dll.c_str());
            if (FAILED(hr)) fwprintf(stderr, L"vcam_setup: camera registration 0x%08lx\n", static_cast<unsigned long>(hr));
            ok = SUCCEEDED(hr);
        }
    } else {
        fwprintf(stderr, L"vcam_setup: unknown command %ls\n", argv[1]);
        ok = false;
    }
    CoUninitialize();
    return ok ? 0 : 1;
}
