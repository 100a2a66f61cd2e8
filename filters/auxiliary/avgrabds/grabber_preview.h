// The Direct3D preview renderer of avgrabds: the renderer class mfgrab draws with, compiled in,
// one per loaded library. Set up by InitializePreviewForavgrabds; nothing in avgrabds draws
// through it.
#pragma once

#include <windows.h>

class CRenderVideoFrame;

namespace ostrel::aux {

// Releases what an earlier set-up made, creates the device for window and gives the renderer a
// YUY2 type of width x height with the pixel aspect ratio of that size.
HRESULT InitializeGrabberPreview(HWND window, int width, int height);

// The library's renderer (tests read its state).
CRenderVideoFrame& GrabberPreviewRenderer();

}  // namespace ostrel::aux
