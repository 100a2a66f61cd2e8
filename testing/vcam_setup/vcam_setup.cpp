// Prepares a Wine prefix for running Ostrel as a person would see it (scripts/run.sh):
//   vcam_setup servers        registers the product's filter DLLs, the sample grabber and the
//                             platform stand-ins built beside this program
//   vcam_setup camera on|off  registers (or removes) the virtual camera, posing as a barcode
//                             camera of the maker (camera type 46) with a YUY2 picture
// Exit code 0 on success, 1 on any failure.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ostrel_testing/run_camera.h"

int wmain(int argc, wchar_t** argv) {
    using namespace ostrel::testing;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = E_INVALIDARG;
    if (argc == 2 && wcscmp(argv[1], L"servers") == 0) {
        hr = RegisterRunServers();
    } else if (argc == 3 && wcscmp(argv[1], L"camera") == 0) {
        const VirtualCameraSpec spec = RunCameraSpec();
        UnregisterVirtualCamera(spec);
        hr = wcscmp(argv[2], L"on") == 0 ? RegisterVirtualCamera(spec, BesideProgram(L"vcam.dll").c_str()) : S_OK;
    } else {
        fwprintf(stderr, L"usage: vcam_setup servers | camera on|off\n");
    }
    if (FAILED(hr)) fwprintf(stderr, L"vcam_setup: failed 0x%08lx\n", static_cast<unsigned long>(hr));
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}
