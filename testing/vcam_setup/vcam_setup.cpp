// Prepares a Wine prefix for running Ostrel as a person would see it (scripts/run.sh):
//   vcam_setup servers        registers the product's filter DLLs, the sample grabber and the
//                             platform stand-ins built beside this program
//   vcam_setup camera on|off [TYPE [FORMATS]]
//                             registers (or removes) the virtual camera, posing as the maker's
//                             camera of type TYPE (a slot of the product-ID table; 46, a barcode
//                             camera, when none is given) streaming FORMATS, a list such as
//                             "BY8 1280x720 30;YUY2 640x480 30" (the family's formats when none)
//   vcam_setup microphones N  lists N virtual microphones (none is ever opened), in place of the
//                             ones listed before
//   vcam_setup camera on TYPE FORMATS FOURCC=FILE...
//                             the same, sending the file's bytes as the compressed format's frames
//                             (H264=C:\stream.h264: one access unit a frame)
// Exit code 0 on success, 1 on any failure.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ostrel/camera_enum.h"
#include "ostrel_testing/run_camera.h"

int wmain(int argc, wchar_t** argv) {
    using namespace ostrel::testing;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = E_INVALIDARG;
    if (argc == 2 && wcscmp(argv[1], L"servers") == 0) {
        hr = RegisterRunServers();
    } else if (argc == 3 && wcscmp(argv[1], L"microphones") == 0) {
        hr = RegisterVirtualMicrophones(_wtoi(argv[2]));
    } else if (argc >= 3 && wcscmp(argv[1], L"camera") == 0) {
        VirtualCameraSpec spec = RunCameraSpec();
        std::wstring error;
        const int type = argc >= 4 ? _wtoi(argv[3]) : CameraBarcode;
        bool read = argc < 4 || RunCameraSpecFor(type, argc >= 5 ? argv[4] : L"", &spec, &error);
        for (int i = 5; read && i < argc; ++i) {
            const wchar_t* equals = wcschr(argv[i], L'=');
            read = equals && equals != argv[i] && equals[1] != L'\0';
            if (read) {
                std::string fourcc;
                for (const wchar_t* c = argv[i]; c != equals; ++c) fourcc += static_cast<char>(*c);
                spec.fixtures.emplace_back(fourcc, equals + 1);
            } else {
                error = std::wstring(L"cannot read the fixture \"") + argv[i] + L"\" (FOURCC=FILE)";
            }
        }
        if (!read) {
            fwprintf(stderr, L"vcam_setup: %ls\n", error.c_str());
        } else {
            // One virtual camera at a time, whatever it posed as before: its name is its key.
            UnregisterVirtualCamera(spec);
            hr = wcscmp(argv[2], L"on") == 0 ? RegisterVirtualCamera(spec, BesideProgram(L"vcam.dll").c_str()) : S_OK;
        }
    } else {
        fwprintf(stderr, L"usage: vcam_setup servers | microphones N | camera on|off [TYPE [FORMATS [FOURCC=FILE...]]]\n");
    }
    if (FAILED(hr)) fwprintf(stderr, L"vcam_setup: failed 0x%08lx\n", static_cast<unsigned long>(hr));
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : 1;
}
