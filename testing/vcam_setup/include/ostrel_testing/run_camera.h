// What a Wine prefix needs to show Ostrel as a person would see it (the run command and the
// shell's tests on the virtual camera): the product's filter DLLs, the sample grabber and the
// platform stand-ins registered, and the virtual camera posing as one of the maker's cameras.
#pragma once

#include <windows.h>

#include <string>

#include "ostrel_testing/virtual_camera.h"

namespace ostrel::testing {

// One of the maker's barcode cameras (camera type 46): its Extension Unit dialog opens whether or
// not the HID library binds it, and it previews YUY2 on the capture engine's default graph.
VirtualCameraSpec RunCameraSpec();

// The camera posing as the maker's camera of type `cameraType` (a slot of the product-ID table),
// offering `formats` in the camera's text form ("BY8 1280x720 30;YUY2 640x480 30"); an empty
// list gives the formats the type's family streams. False when the type or a format is unknown.
bool RunCameraSpecFor(int cameraType, const std::wstring& formats, VirtualCameraSpec* spec, std::wstring* error);

// A file beside this program.
std::wstring BesideProgram(const wchar_t* name);

// Runs DllRegisterServer of each of the DLLs an installer would register (the product's filters,
// the grabber) and of the stand-ins, those of them that are built beside this program. S_OK, or
// the first failure (the others are still registered).
HRESULT RegisterRunServers();

}  // namespace ostrel::testing
