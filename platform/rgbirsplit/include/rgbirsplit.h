// rgbirsplit.dll: the colour and IR pictures of an RGB-IR sensor frame (C interface, linked by name).
#pragma once

#ifdef _WIN32
#ifdef RGBIRSPLIT_BUILD
#define RGBIRSPLIT_API __declspec(dllexport)
#else
#define RGBIRSPLIT_API __declspec(dllimport)
#endif
#else
#define RGBIRSPLIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Fills `output` (width x height x 3 bytes) with the frame's colour picture as packed B, G, R.
// `bytesPerSample` is 2 for frames of 16-bit little-endian words holding 10-bit values, 1 for
// 8-bit frames. Nonzero on success; 0 (output untouched) for a null buffer, an unknown sample
// width, or a size that is not even on both sides.
RGBIRSPLIT_API int OV4682_ExtractBGRImage(const unsigned char* sample, unsigned char* output, int bytesPerSample,
                                          int width, int height);
// Fills `output` ((width x height) / 4 bytes) with the 8-bit IR picture of half width and half
// height, from a frame of 16-bit words. Nonzero on success; 0 as above.
RGBIRSPLIT_API int OV4682_ExtractIRImage(const unsigned char* sample, unsigned char* output, int width, int height);

#ifdef __cplusplus
}
#endif
