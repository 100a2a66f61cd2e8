// The still colour correction of the RGB-IR camera's stills (the 10-bit Bayer page's matrix in
// 16.16 fixed point), and the Bayer camera test of the shell's selected camera.
#pragma once

#include <windows.h>

// enable nonzero: the matrix becomes the still matrix and still correction is on; zero: the
// default matrix is loaded and still correction is off (the last error is then 0).
void InitColorCorrection(float* matrix, int enable);
// Corrects a picture of 3-byte B, G, R pixels in place; 1, or 0 (last error
// ERROR_COMPRESSION_DISABLED) for a null buffer. Streaming thread; reads the matrix without a lock.
int ApplyColorCorrection(BYTE* buffer, int width, int height);
// Whether still correction is on (the still writer corrects only then).
int IsStillColorCorrectionOn();
// The shell's selected camera (g_eSelectedCamera) is one of the two Bayer cameras (3 or 8).
int IsBayerCameraSelected();
